#!/usr/bin/env bash
# Pages output: pages per second and peak memory for generated text-and-table
# documents of 100 and 400 pages and for a real document, in both layouts.
# Peak memory should stay flat in the page count: the character styles and
# drawables of finished pages wait in fragment files, not in memory.
# Usage: tools/bench/pages.sh [REAL.pdf]   (default ../shared/corpus/diesel_engines.pdf)
set -euo pipefail
cd "$(dirname "$0")/../.."
real=${1:-../shared/corpus/diesel_engines.pdf}
BIN=${DV_BIN:-build/bin}/docuvane
[ -x "$BIN" ] || { echo "no $BIN: build docuvane or set DV_BIN" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/bench/make_text_table_pdf.py 100 "$work/text_table_100.pdf"
/usr/bin/python3 tools/bench/make_text_table_pdf.py 400 "$work/text_table_400.pdf"
for pdf in "$work/text_table_100.pdf" "$work/text_table_400.pdf" "$real"; do
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  for layout in textbox flowing; do
    flags=()
    [ "$layout" = flowing ] && flags=(--flowing)
    rm -rf "$work/out"; mkdir -p "$work/out"
    /usr/bin/time -f "%e %M" -o "$work/time" "$BIN" convert "$pdf" --to pages "${flags[@]}" --out "$work/out" \
      > /dev/null 2>&1
    read -r secs kb < "$work/time"
    size=$(du -k "$work/out"/*.pages | awk '{print $1}')
    awk -v f="$(basename "$pdf")" -v l=$layout -v n="$pages" -v s="$secs" -v m="$kb" -v z="$size" 'BEGIN {
      printf "%-22s %-8s %4d pages  %6.2f s  %7.1f pages/s  peak %6.1f MB  package %6.1f MB\n",
             f, l, n, s, (s > 0 ? n / s : 0), m / 1024, z / 1024 }'
  done
done
