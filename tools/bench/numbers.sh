#!/usr/bin/env bash
# Numbers output: pages per second and peak memory of --to numbers (one
# sheet per page) on generated 100- and 400-page text-and-table documents
# and on diesel_engines.pdf, beside --to xlsx and --to docx of the same
# files in the same run. Peak memory should stay flat in the page count in
# sheet-per-page mode: each page goes to disk when it is written.
# Usage: tools/bench/numbers.sh [CORPUS_DIR]   (default ../shared/corpus)
# Env: DV_BIN (default build/bin).
set -euo pipefail
cd "$(dirname "$0")/../.."
corpus=${1:-../shared/corpus}
BIN=${DV_BIN:-build/bin}/docuvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/bench/make_text_table_pdf.py 100 "$work/p100.pdf"
/usr/bin/python3 tools/bench/make_text_table_pdf.py 400 "$work/p400.pdf"
files=("$work/p100.pdf" "$work/p400.pdf")
[ -f "$corpus/diesel_engines.pdf" ] && files+=("$corpus/diesel_engines.pdf")
printf "%-22s %-8s %6s %9s %10s %10s\n" file type pages seconds pages/s "peak MB"
for f in "${files[@]}"; do
  pages=$(pdfinfo "$f" | awk '/^Pages:/{print $2}')
  for type in numbers xlsx docx; do
    rm -rf "$work/out"; mkdir -p "$work/out"
    /usr/bin/time -f "%e %M" -o "$work/time" "$BIN" convert "$f" --to $type --quiet --out "$work/out" > /dev/null 2>&1 || true
    read -r secs kb < "$work/time"
    awk -v f="$(basename "$f")" -v t=$type -v n="$pages" -v s="$secs" -v k="$kb" \
      'BEGIN { printf "%-22s %-8s %6d %9.2f %10.1f %10.1f\n", f, t, n, s, (s > 0 ? n / s : 0), k / 1024 }'
  done
done

# The share of the conversion spent measuring text (the width callback),
# from sampled call stacks: samples whose stack holds MeasureString against
# all samples of the run. One reader, so the stacks are those of one thread.
if command -v perf > /dev/null; then
  rm -rf "$work/out"; mkdir -p "$work/out"
  if perf record -q -F 499 --call-graph dwarf,16384 -o "$work/perf.data" \
       "$BIN" convert "$work/p100.pdf" --to numbers --jobs 1 --quiet --out "$work/out" > /dev/null 2>&1; then
    perf report -i "$work/perf.data" --children --stdio --no-demangle 2> /dev/null |
      awk '/^ +[0-9.]+%/ && /MeasureString/ { share = $1; found = 1; exit }
           END { printf "width callback (MeasureString) share of samples, p100 --to numbers: %s\n", found ? share : "below one sample" }'
  else
    echo "perf could not record here: width-callback share not measured"
  fi
fi
