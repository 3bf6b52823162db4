# Loaded by gdb (tools/bench/writers.sh): runs one conversion and reports
# what its writer alone costs, apart from reading and analysing the pages.
# The time is the job thread's CPU time inside the writer adapter's page
# calls and inside its final write; the peak is the process's peak resident
# size from the writer's first page on (the kernel's count is reset there,
# so the reading before it does not show).
import gdb

state = {"page_ns": 0, "finish_ns": 0, "pages": 0, "first": True, "start_mb": 0, "peak_kb": 0}


def status_kb(key):
    with open("/proc/%d/status" % gdb.selected_inferior().pid) as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1])
    return 0


def thread_cpu_ns():
    pid, lwp, _ = gdb.selected_thread().ptid
    with open("/proc/%d/task/%d/schedstat" % (pid, lwp)) as f:
        return int(f.read().split()[0])


class Returned(gdb.FinishBreakpoint):
    def __init__(self, frame, key, start):
        super().__init__(frame, internal=True)
        self.key, self.start = key, start

    def stop(self):
        state[self.key] += thread_cpu_ns() - self.start
        state["peak_kb"] = max(state["peak_kb"], status_kb("VmHWM"))
        return False

    def out_of_scope(self):
        pass


class Entered(gdb.Breakpoint):
    def __init__(self, location, key):
        super().__init__(location, internal=True)
        self.key = key

    def stop(self):
        if state["first"]:
            state["first"] = False
            state["start_mb"] = status_kb("VmRSS") >> 10
            with open("/proc/%d/clear_refs" % gdb.selected_inferior().pid, "w") as f:
                f.write("5")
        if self.key == "page_ns":
            state["pages"] += 1
        Returned(gdb.newest_frame(), self.key, thread_cpu_ns())
        return False


def report(event):
    print("WRITER %d %.3f %.3f %d %d" % (state["pages"], state["page_ns"] / 1e9, state["finish_ns"] / 1e9,
                                         state["start_mb"], state["peak_kb"] >> 10), flush=True)


gdb.execute("set pagination off")
gdb.execute("set print thread-events off")
# Every writer adapter's page call and final write (the adapters are the
# IJobWriter classes beside each writer).
locations = {"page_ns": [], "finish_ns": []}
for pattern, key in (("Adapter::writePage(", "page_ns"), ("Adapter<.*>::writePage(", "page_ns"),
                     ("Adapter::finish(", "finish_ns"), ("Adapter<.*>::finish(", "finish_ns")):
    known = set(b.number for b in gdb.breakpoints())
    gdb.execute("rbreak " + pattern, to_string=True)
    for b in gdb.breakpoints():
        if b.number not in known:
            locations[key].append(b.location)
            b.delete()
for key, found in locations.items():
    for location in found:
        Entered(location, key)
gdb.events.exited.connect(report)
gdb.execute("run")
