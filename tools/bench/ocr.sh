#!/usr/bin/env bash
# OCR speed and memory:
#   - a 10-page scanned document rasterised at 288 dpi, recognised by our
#     pass and by the tesseract command on the same rasters;
#   - 60 scanned US Letter pages (the two ruled-table scans of the fixtures,
#     30 times each) converted to .docx with the default readers: wall time
#     and peak memory, beside one reader's peak and beside `ocrmypdf` of the
#     same file in the same run (the readers a job gets are bounded by the
#     memory available; the peak must stay well under what the machine has);
#   - 60 text-dense scanned pages (a two-column article drawn at 300 dpi,
#     tools/bench/make_dense_scans.py) recognised to text on three CPUs of
#     the affinity mask (taskset -c 0-2; target: peak under 700 MB) and with
#     the default readers on every CPU (target: peak under 1.2 GB, finishing
#     before ocrmypdf of the same file in the same run);
#   - 20 text-dense scanned pages converted to .docx inside a memory group
#     of 260 MB on three CPUs, as a container or a batch scheduler's slot
#     runs a job (the machine's MemAvailable is far larger than the group):
#     the default readers must fit the group, where a job that overruns it
#     is killed (exit 137), beside --jobs 1; exit status, readers started,
#     the group's peak (memory.max_usage_in_bytes) and wall time of each.
#     Needs root and cgroup v1's memory controller at /sys/fs/cgroup/memory;
#     the part fails, saying so, where it cannot make the group.
# Env: DV_BENCH_SKIP ("pass", "job60", "dense60", "slot20": parts to leave
# out).
# Other builds on the machine make the times noisy: repeat a run and give
# the load it ran under.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
bash tools/build release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
skip=${DV_BENCH_SKIP:-}
skipped() { [[ " $skip " == *" $1 "* ]]; }
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$PWD/resources}

if ! skipped pass; then
  /usr/bin/python3 tools/fixtures/make_ocr_fixtures.py "$work/fixtures" "$work"
  pdftoppm -r 288 -gray -jpeg "$work/scan_10pages.pdf" "$work/page"
  for f in "$work"/page-*.jpg; do convert "$f" -density 72 -units PixelsPerInch "$f"; done
  build/bin/dv_bench_ocr "$PWD/resources" "$work"/page-*.jpg
fi

# run LABEL CMD...: wall time and peak resident size of CMD, in $work/run.
run() {
  local label=$1
  shift
  rm -rf "$work/run" && mkdir -p "$work/run"
  (cd "$work/run" && /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >"$work/run.log" 2>&1 </dev/null) ||
    { echo "$label: failed: $(tail -2 "$work/run.log")"; return; }
  read -r secs kib < "$work/time.txt"
  printf '%-44s %8.2f s %8d MB peak\n' "$label" "$secs" $((kib / 1024))
}

if ! skipped job60; then
  pages=()
  for _ in $(seq 1 30); do pages+=(tests/fixtures/textloss/scan_tables.pdf tests/fixtures/ocr/scan_tables_eng.pdf); done
  qpdf --empty --pages "${pages[@]}" -- "$work/scan60.pdf"
  echo "-- 60 scanned Letter pages, OCR to .docx ($(nproc) cores, $(awk '/MemAvailable/ { printf "%d", $2 / 1024 }' /proc/meminfo) MB available, load $(cut -d' ' -f1 /proc/loadavg))"
  run "docuvane (default readers)" "$src/build/bin/docuvane" convert --quiet --ocr eng --to docx --out . "$work/scan60.pdf"
  run "ocrmypdf -l eng --force-ocr --sidecar" ocrmypdf -q -l eng --force-ocr --sidecar side.txt "$work/scan60.pdf" out.pdf
  run "docuvane --jobs 1 (peak of one reader)" "$src/build/bin/docuvane" convert --quiet --jobs 1 --ocr eng --to docx \
    --out . "$work/scan60.pdf"
fi

if ! skipped dense60; then
  /usr/bin/python3 tools/bench/make_dense_scans.py "$work/dense60.pdf" 60
  cpus=$(taskset -c 0-2 nproc)
  echo "-- 60 text-dense scanned pages, OCR to .txt ($(nproc) CPUs, $(awk '/MemAvailable/ { printf "%d", $2 / 1024 }' /proc/meminfo) MB available, load $(cut -d' ' -f1 /proc/loadavg))"
  run "docuvane on CPUs 0-2 ($cpus; target < 700 MB)" taskset -c 0-2 "$src/build/bin/docuvane" convert --quiet --ocr eng \
    --to txt --out . "$work/dense60.pdf"
  run "docuvane (default readers; target < 1.2 GB)" "$src/build/bin/docuvane" convert --quiet --ocr eng --to txt --out . \
    "$work/dense60.pdf"
  run "ocrmypdf -l eng --force-ocr --sidecar" ocrmypdf -q -l eng --force-ocr --sidecar side.txt "$work/dense60.pdf" out.pdf
  run "docuvane --jobs 1 (peak of one reader)" "$src/build/bin/docuvane" convert --quiet --jobs 1 --ocr eng --to txt \
    --out . "$work/dense60.pdf"
fi

if ! skipped slot20; then
  slot_mb=260  # the slot in which three readers were killed for memory
  cannot_move=96  # the job's shell's status when the slot refuses it
  v1mem=/sys/fs/cgroup/memory
  slot_fail() { echo "slot20: $*; leave the part out with DV_BENCH_SKIP=slot20" >&2; exit 1; }
  # The slot is made inside the bench's own memory group, so it stays under
  # whatever limit the bench itself runs in.
  own=$(awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3; exit }' /proc/self/cgroup)
  [ -n "$own" ] || slot_fail "no cgroup v1 memory hierarchy in /proc/self/cgroup (a unified-only system is not handled)"
  [ -d "$v1mem$own" ] || slot_fail "the bench's memory group $own is not visible under $v1mem"
  [ "$(id -u)" = 0 ] || slot_fail "making a memory group needs root"
  slot=
  slot_pid=
  slot_gone() {
    [ -n "$slot_pid" ] && kill "$slot_pid" 2>/dev/null && wait "$slot_pid" 2>/dev/null
    [ -n "$slot" ] && [ -d "$slot" ] && rmdir "$slot"
    slot=
    slot_pid=
  }
  trap 'slot_gone; rm -rf "$work"' EXIT
  # slot_run LABEL CMD...: CMD in a fresh group of $slot_mb MB on CPUs 0-2.
  # The readers started are the runner's own and the folders of the others
  # in the job's temporary folder, watched while it runs.
  slot_run() {
    local label=$1 status=0 readers=0 folders seen start end peak
    shift
    slot="$v1mem$own/dv-bench-slot-$$"
    mkdir "$slot" || slot_fail "cannot make $slot"
    echo "${slot_mb}M" >"$slot/memory.limit_in_bytes" || slot_fail "cannot set $slot/memory.limit_in_bytes"
    # With swap on, a group past its limit would swap instead of being killed.
    if [ -e "$slot/memory.memsw.limit_in_bytes" ]; then
      echo "${slot_mb}M" >"$slot/memory.memsw.limit_in_bytes" || slot_fail "cannot set the slot's memory+swap limit"
    fi
    rm -rf "$work/run" "$work/tmp" && mkdir -p "$work/run" "$work/tmp"
    start=$(date +%s.%N)
    (
      echo "$BASHPID" >"$slot/cgroup.procs" || exit "$cannot_move"
      awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3 }' /proc/self/cgroup >"$work/seen.txt"
      cd "$work/run" && TMPDIR="$work/tmp" exec taskset -c 0-2 "$@" >"$work/run.log" 2>&1 </dev/null
    ) &
    slot_pid=$!
    while kill -0 "$slot_pid" 2>/dev/null; do
      folders=$(find "$work/tmp" -mindepth 2 -maxdepth 6 -type d -name 'reader[0-9]*' 2>/dev/null | wc -l)
      ((folders + 1 > readers)) && readers=$((folders + 1))
      sleep 0.05
    done
    wait "$slot_pid" || status=$?
    slot_pid=
    end=$(date +%s.%N)
    ((status != cannot_move)) || slot_fail "cannot move a process into $slot"
    seen=$(cat "$work/seen.txt")
    [ "$seen" = "$own/dv-bench-slot-$$" ] || slot_fail "the job saw its memory group as '$seen', not the slot"
    peak=$(cat "$slot/memory.max_usage_in_bytes")
    slot_gone
    printf '%-44s exit %3d  %2d readers %6d MB group peak %8.2f s\n' "$label" "$status" "$readers" \
      $((peak >> 20)) "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
  }
  /usr/bin/python3 tools/bench/make_dense_scans.py "$work/dense20.pdf" 20
  echo "-- 20 text-dense scanned pages, OCR to .docx in a ${slot_mb} MB memory group on CPUs 0-2 ($(nproc) CPUs, $(awk '/MemAvailable/ { printf "%d", $2 / 1024 }' /proc/meminfo) MB available, load $(cut -d' ' -f1 /proc/loadavg))"
  slot_run "docuvane (default readers; target: exit 0)" "$src/build/bin/docuvane" convert --quiet --ocr eng --to docx --out . \
    "$work/dense20.pdf"
  slot_run "docuvane --jobs 1" "$src/build/bin/docuvane" convert --quiet --jobs 1 --ocr eng --to docx --out . \
    "$work/dense20.pdf"
fi
