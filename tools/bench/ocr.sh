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
#     before ocrmypdf of the same file in the same run).
# Env: DV_BENCH_SKIP ("pass", "job60", "dense60": parts to leave out).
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
