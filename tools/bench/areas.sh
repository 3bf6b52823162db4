#!/bin/bash
# Table detection speed: pages per second of `docuvane areas --detect` over
# the corpus' ruled-table files, beside `docuvane convert --to docx` of the
# same pages in the same run. Not a test: it prints figures.
#   tools/bench/areas.sh [BUILD_DIR] [PDF...]
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
shift || true
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
corpus=$here/../shared/corpus
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  for name in agstat budget column_span_1 row_span_1 multiple_tables split_text_lattice diesel_engines; do
    [ -f "$corpus/$name.pdf" ] && files+=("$corpus/$name.pdf")
  done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pages=0
for pdf in "${files[@]}"; do
  n=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  pages=$((pages + ${n:-0}))
done
seconds_of() {  # CMD...: wall seconds of one run
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
detect=0
convert=0
for pdf in "${files[@]}"; do
  detect=$(echo "$detect + $(seconds_of "$exe" areas "$pdf" --detect --save "$work/t.vnap")" | bc -l)
  convert=$(echo "$convert + $(seconds_of "$exe" convert -q --to docx --out "$work/out" "$pdf")" | bc -l)
done
printf 'files %d, pages %d\n' "${#files[@]}" "$pages"
printf 'detection       %.2f s  %.1f pages/s\n' "$detect" "$(echo "$pages / $detect" | bc -l)"
printf 'convert to docx %.2f s  %.1f pages/s\n' "$convert" "$(echo "$pages / $convert" | bc -l)"
