#!/usr/bin/env bash
# Pages output of OCR pages: pages per second of OCR to Pages beside OCR to
# .docx on the same scanned fixture in the same run, and the writer alone on
# generated jobs of 100 and 400 pages of text, and of 100 and 400 pages each
# holding a 20 x 10 table with merged cells, with peak memory. The writer
# spills each page to fragment files, so the peak should barely grow with
# the page count; the difference of two runs gives the growth per page.
# Usage: tools/bench/pagesold.sh [SCAN.pdf LANG]   (default tests/fixtures/ocr/scan_eng.pdf eng)
set -euo pipefail
cd "$(dirname "$0")/../.."
scan=${1:-tests/fixtures/ocr/scan_eng.pdf}
lang=${2:-eng}
BIN=${DV_BIN:-build/bin}
[ -x "$BIN/docuvane" ] || { echo "no $BIN/docuvane: build docuvane or set DV_BIN" >&2; exit 2; }
[ -x "$BIN/dv_bench_pagesold" ] || { echo "no $BIN/dv_bench_pagesold: build that target" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pages=$(pdfinfo "$scan" | awk '/^Pages:/ {print $2}')
for type in pages docx; do
  rm -rf "$work/out"; mkdir -p "$work/out"
  /usr/bin/time -f "%e %M" -o "$work/time" "$BIN/docuvane" convert "$scan" --to $type --ocr "$lang" \
    --out "$work/out" > /dev/null 2>&1
  read -r secs kb < "$work/time"
  awk -v t=$type -v n="$pages" -v s="$secs" -v m="$kb" 'BEGIN {
    printf "OCR to %-6s %4d pages  %6.2f s  %7.2f pages/s  peak %6.1f MB\n", t, n, s, (s > 0 ? n / s : 0), m / 1024 }'
done
for kind in text table; do
  for n in 100 400; do
    mkdir -p "$work/w$kind$n"
    /usr/bin/time -f "%M" -o "$work/time" "$BIN/dv_bench_pagesold" $n "$work/w$kind$n" $kind
    echo "  process peak for $n $kind pages: $(awk '{printf "%.1f MB", $1 / 1024}' "$work/time")"
  done
done
