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

# Area templates far larger than a person marks, made here: how long a
# template takes to load (`areas --load`, which `convert --areas` does too)
# and what a page converted with it costs, time and peak memory. Targets:
# 100,000 lines load in under 15 s; 50,000 areas convert a page to docx in
# under 30 s or are refused with one line.
letter=$here/tests/fixtures/extraction/letter.pdf
make_template() { /usr/bin/python3 "$here/tools/fixtures/make_big_area_templates.py" "$@"; }
measure() {  # LABEL CMD...: wall seconds, peak memory, exit status
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null 2> "$work/err"
  local rc=$? seconds kib
  read -r seconds kib < <(tail -1 "$work/time")
  printf '%-44s %6.2f s  %5d MiB  exit %d%s\n' "$label" "$seconds" $((kib / 1024)) "$rc" \
    "$(grep -m1 -o 'refused: .*' "$work/err" | sed 's/^/  /')"
}
echo "area templates on a Letter page:"
for spec in "lines 100000" "lines 400000" "dense-lines 100000" "dense-lines 400000" "small-tables 5000" "small-tables 50000" \
  "page-images 2000" "off-page-grid 300" "off-page-grid 1000"; do
  read -r kind count <<< "$spec"
  make_template "$kind" "$count" > "$work/t.vnsp"
  size=$(( $(stat -c %s "$work/t.vnsp") / 1024 ))
  measure "$kind $count (${size} KiB): areas --load" "$exe" areas "$letter" --load "$work/t.vnsp" --save "$work/again.vnsp"
  for type in docx pptx pages; do
    rm -rf "$work/out"
    measure "  convert --to $type" "$exe" convert -q --to "$type" --areas "$work/t.vnsp" --out "$work/out" "$letter"
  done
done
# A one-page template is put on every page of a long file: it is held once,
# and each page's copies only while that page is read.
pages=()
for _ in $(seq 1 100); do pages+=("$letter"); done
qpdf --empty --pages "${pages[@]}" -- "$work/letter100.pdf"
make_template small-tables 5000 > "$work/t.vnsp"
for type in txt docx; do
  rm -rf "$work/out"
  measure "small-tables 5000 on 100 pages: --to $type" "$exe" convert -q --to "$type" --areas "$work/t.vnsp" \
    --out "$work/out" "$work/letter100.pdf"
done
