#!/bin/bash
# How long a cancel takes: a 100-page OCR job to .docx with eight readers is
# sent SIGINT once the readers are deep in recognition, and the time until
# the process has ended (with nothing written) is printed, for a few runs.
# Not a test: it prints figures.
#   tools/bench/cancel.sh [BUILD_DIR]
# Env: DV_BENCH_RUNS (default 5), DV_BENCH_SETTLE (seconds before the signal, default 3).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
runs=${DV_BENCH_RUNS:-5}
settle=${DV_BENCH_SETTLE:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}

pages=()
for _ in $(seq 1 100); do pages+=("$here/tests/fixtures/ocr/scan_eng.pdf"); done
qpdf --empty --pages "${pages[@]}" -- "$work/scan100.pdf"
for ((i = 1; i <= runs; i++)); do
  rm -rf "$work/o" && mkdir "$work/o"
  "$exe" convert --quiet --jobs 8 --ocr eng --to docx --out "$work/o" "$work/scan100.pdf" >/dev/null 2>&1 &
  pid=$!
  sleep "$settle"
  t0=$(date +%s%N)
  kill -INT "$pid"
  rc=0
  wait "$pid" || rc=$?
  t1=$(date +%s%N)
  left=$(ls -A "$work/o" | wc -l)
  echo "run $i: exit $rc, $(( (t1 - t0) / 1000000 )) ms after SIGINT, $left files left"
done

# The same on one crowded page (50,000 overlapping words, or 40,000 words on
# one line), where the time goes into reading, building, laying out and
# drawing a single page rather than into recognition: each job is timed once,
# then sent SIGINT at a fifth, two fifths ... of its run, so that the signal
# finds it in each step (on a sanitizer build too: BUILD_DIR=build-asan).
/usr/bin/python3 "$here/tools/fixtures/robustness_dense_page.py" "$work" 50000 > /dev/null
for name in dense_overlap dense_grid long_line; do
  rm -rf "$work/o" && mkdir "$work/o"
  t0=$(date +%s%N)
  "$exe" convert --quiet --to docx --out "$work/o" "$work/$name.pdf" >/dev/null 2>&1
  run_ms=$((($(date +%s%N) - t0) / 1000000))
  echo "$name: $run_ms ms uncancelled"
  for part in 20 40 60 80; do
    rm -rf "$work/o" && mkdir "$work/o"
    "$exe" convert --quiet --to docx --out "$work/o" "$work/$name.pdf" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms="$run_ms" -v p="$part" 'BEGIN { printf "%.2f", ms * p / 100000 }')"
    t0=$(date +%s%N)
    kill -INT "$pid"
    rc=0
    wait "$pid" || rc=$?
    t1=$(date +%s%N)
    left=$(ls -A "$work/o" | wc -l)
    echo "  SIGINT at $part%: exit $rc, $(( (t1 - t0) / 1000000 )) ms after SIGINT, $left files left"
  done
done
