#!/usr/bin/env bash
# The recognition engine stays on its reader's thread without any OpenMP
# setting from outside: an OCR job never has more threads than the
# program's own (main, job worker, one per reader), where the engine's
# parallel loops would keep a pool of extra threads per reader alive for the
# rest of the run.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's own threads for one reader, and one more for the engine's
# own helper thread, if it starts one.
readonly kMaxThreads=4
# Two pages, so that two readers really read at once.
qpdf --empty --pages "$FIX/ocr/scan_eng.pdf" "$FIX/ocr/scan_eng.pdf" -- "$work/scan2.pdf" ||
  { echo "FAIL: qpdf" >&2; exit 1; }
status=0
for readers in 1 2; do
  mkdir -p "$work/out$readers"
  env -u OMP_THREAD_LIMIT -u OMP_NUM_THREADS "$BIN" convert --quiet --jobs "$readers" --ocr eng --to txt \
    --out "$work/out$readers" "$work/scan2.pdf" >"$work/log" 2>&1 &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    n=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
    [ "$n" -gt "$peak" ] && peak=$n
    sleep 0.02
  done
  wait "$pid" || { echo "FAIL: job failed: $(cat "$work/log")" >&2; exit 1; }
  limit=$((kMaxThreads + readers - 1))
  echo "readers $readers: peak $peak threads (limit $limit)"
  [ "$peak" -le "$limit" ] || { echo "FAIL: $peak threads with $readers reader(s)" >&2; status=1; }
  [ "$(ls "$work/out$readers" | wc -l)" -eq 1 ] || { echo "FAIL: outputs $(ls "$work/out$readers")" >&2; status=1; }
done
[ $status -eq 0 ] && echo PASS
exit $status
