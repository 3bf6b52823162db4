# Sourced by the benchmarks: a command run inside a fresh cgroup v1 memory
# group of a given size, as a container or a batch scheduler's slot runs a
# job, with the group's peak read back. The group is made inside the
# caller's own memory group, so it stays under whatever limit that has.
# Needs root and cgroup v1's memory controller at /sys/fs/cgroup/memory.
#
#   group_run MB TIMEOUT_S CMD...   runs CMD (in the current folder) in a
#       group of MB megabytes, killed after TIMEOUT_S; sets GROUP_STATUS (137
#       when the group killed it for memory, or the timeout did),
#       GROUP_PEAK_MB and GROUP_SECONDS. Standard output and error go to
#       $GROUP_LOG (default /dev/null).
#   group_problem                   prints why no group can be made, if so.

GROUP_V1=/sys/fs/cgroup/memory
GROUP_CANNOT_MOVE=96  # the shell's status when the group refuses it

group_own() { awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3; exit }' /proc/self/cgroup; }

group_problem() {
  local own
  own=$(group_own)
  [ -n "$own" ] || { echo "no cgroup v1 memory hierarchy in /proc/self/cgroup"; return; }
  [ -d "$GROUP_V1$own" ] || { echo "the memory group $own is not visible under $GROUP_V1"; return; }
  [ "$(id -u)" = 0 ] || echo "making a memory group needs root"
}

GROUP_RUNS=0

# Removes a group once what ran in it is gone: a process killed at its time
# limit may still be ending, and a group with a task in it cannot go.
group_remove() {
  local tries=0
  while [ -s "$1/cgroup.procs" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  until rmdir "$1" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 200 ] || { echo "cannot remove the memory group $1" >&2; return 1; }
    sleep 0.1
  done
}

group_run() {
  local mb=$1 limit=$2 group start end
  shift 2
  GROUP_RUNS=$((GROUP_RUNS + 1))
  group="$GROUP_V1$(group_own)/dv-bench-group-$$-$GROUP_RUNS"
  mkdir "$group" || return 1
  echo "${mb}M" >"$group/memory.limit_in_bytes" || { rmdir "$group"; return 1; }
  # With swap on, a group past its limit would swap instead of being killed.
  [ ! -e "$group/memory.memsw.limit_in_bytes" ] || echo "${mb}M" >"$group/memory.memsw.limit_in_bytes"
  start=$(date +%s.%N)
  GROUP_STATUS=0
  # (The shell's own word for a command it saw killed goes with the rest.)
  {
    (
      echo "$BASHPID" >"$group/cgroup.procs" || exit "$GROUP_CANNOT_MOVE"
      exec timeout -s KILL "$limit" "$@" >"${GROUP_LOG:-/dev/null}" 2>&1 </dev/null
    ) || GROUP_STATUS=$?
  } 2>/dev/null
  end=$(date +%s.%N)
  GROUP_PEAK_MB=$(($(cat "$group/memory.max_usage_in_bytes") >> 20))
  GROUP_SECONDS=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  group_remove "$group"
  [ "$GROUP_STATUS" != "$GROUP_CANNOT_MOVE" ]
}
