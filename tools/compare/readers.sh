#!/usr/bin/env bash
# Converts every PDF of the corpus and of the project's fixtures for every
# type this build writes, once with one page reader (--jobs 1) and once with
# several (--jobs N), and reports every output that differs. Packages
# (docx, xlsx, pptx, epub, pages, numbers, keynote) carry the time of the run
# in their entries' headers, so they are compared by their entry list in
# order and each entry's bytes; every other file byte for byte (but for the
# RTF shape numbers, random by design); folders (CSV, page images) file by
# file. Exit status and messages must match too.
#
# Usage: tools/compare/readers.sh [BUILD_DIR]      (default: build/)
# Environment:
#   DV_COMPARE_DIRS     folders of PDFs (default: ../shared/corpus and tests/fixtures)
#   DV_COMPARE_WORK     work folder (default: a new folder under $TMPDIR or /tmp)
#   DV_COMPARE_PARALLEL conversions at a time (default 2)
#   DV_COMPARE_READERS  readers of the parallel run (default 8)
#   DV_COMPARE_OCR_PAGES  first pages of each file the OCR cases read (default 3; "all")
#   DV_COMPARE_CASES    only the cases of these names (e.g. "docx docx-ocr")
#   DV_COMPARE_TIMEOUT  seconds per conversion (default 300)
# Exit status: 0 all equal, 1 some output differs, 2 usage error.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$(pwd)
build=$(cd "${1:-build}" && pwd)
bin=$build/bin/docuvane
[ -x "$bin" ] || { echo "tools/compare/readers.sh: no $bin" >&2; exit 2; }
parallel=${DV_COMPARE_PARALLEL:-2}
readers=${DV_COMPARE_READERS:-8}
ocr_pages=${DV_COMPARE_OCR_PAGES:-3}
work=${DV_COMPARE_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/dv-readers.XXXXXX")}
mkdir -p "$work"

if [ -n "${DV_COMPARE_DIRS:-}" ]; then
  read -r -a dirs <<<"$DV_COMPARE_DIRS"
else
  dirs=("$src/../shared/corpus" "$src/tests/fixtures")
fi

# One case per line: name, then the convert options. A type this build
# does not write is left out (the help lists the built ones).
all_cases=(
  "docx|--to docx"
  "docx-ocr|--to docx --ocr eng"
  "txt|--to txt --page-numbers"
  "txt-ocr|--to txt --ocr eng"
  "xlsx-data|--to xlsx --sheet-mode data --keep-format"
  "xlsx-borders|--to xlsx --sheet-mode borders"
  "xlsx-ocr|--to xlsx --ocr eng"
  "csv|--to csv --sheet-mode data"
  "png|--to png --dpi 72"
  "jpeg|--to jpeg --dpi 72 --quality 80"
  "rtf|--to rtf"
  "doc|--to doc"
  "pptx|--to pptx"
  "pptx-ocr|--to pptx --ocr eng"
  "epub|--to epub"
  "pages|--to pages"
  "numbers|--to numbers"
  "keynote|--to keynote"
)
help=$("$bin" convert --help 2>&1 || true)
cases=()
for c in "${all_cases[@]}"; do
  name=${c%%|*}
  opts=${c#*|}
  type=$(awk '{for (i = 1; i < NF; i++) if ($i == "--to") print $(i + 1)}' <<<"$opts")
  grep -qw -- "$type" <<<"$help" || continue
  if [ -n "${DV_COMPARE_CASES:-}" ] && ! grep -qw -- "$name" <<<"$DV_COMPARE_CASES"; then continue; fi
  cases+=("$c")
done

list=$work/inputs
: >"$list"
for d in "${dirs[@]}"; do
  [ -d "$d" ] && find "$d" -name '*.pdf' -type f | sort >>"$list"
done

# One case of one file with one reader count into out/<readers>/<case>/<n>/.
run_one() {
  local count=$1 name=$2 opts=$3 n=$4 pdf=$5 pages=$6
  local out=$work/out/$count/$name/$n
  rm -rf "$out" "$out.rc"
  mkdir -p "$out"
  local extra=()
  if [[ $name == *ocr* && $pages != all ]]; then
    local have
    have=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    if [ -n "$have" ] && [ "$have" -gt 0 ]; then
      [ "$have" -gt "$pages" ] && have=$pages
      if [ "$have" -eq 1 ]; then extra=(--pages 1); else extra=(--pages "1-$have"); fi
    fi
  fi
  # shellcheck disable=SC2086
  DOCUVANE_RESOURCES=$src/resources timeout -k 10 "${DV_COMPARE_TIMEOUT:-300}" "$bin" convert --quiet \
    --jobs "$count" --out "$out" $opts "${extra[@]}" "$pdf" >/dev/null 2>"$out.err" &&
    echo 0 >"$out.rc" || echo $? >"$out.rc"
  sed -i "s|$out|OUT|g" "$out.err"
}
export -f run_one
export work src bin

tasks=$work/tasks
: >"$tasks"
n=0
while IFS= read -r pdf; do
  n=$((n + 1))
  for c in "${cases[@]}"; do
    for count in 1 "$readers"; do
      printf '%s\0%s\0%s\0%s\0%s\0%s\0' "$count" "${c%%|*}" "${c#*|}" "$n" "$pdf" "$ocr_pages" >>"$tasks"
    done
  done
done <"$list"
xargs -0 -n 6 -P "$parallel" bash -c 'run_one "$@"' _ <"$tasks"

# Every package of a tree unpacked into <file>.unzipped/, with its entry list.
unpack() {
  find "$1" -type f \( -name '*.docx' -o -name '*.xlsx' -o -name '*.pptx' -o -name '*.epub' -o -name '*.pages' \
    -o -name '*.numbers' -o -name '*.key' \) -print0 |
    while IFS= read -r -d '' f; do
      rm -rf "$f.unzipped"
      mkdir -p "$f.unzipped"
      unzip -qq -o "$f" -d "$f.unzipped" 2>/dev/null || echo "unreadable package" >"$f.unzipped/.error"
      unzip -Z1 "$f" >"$f.entries" 2>/dev/null || true
    done
}
# Some writers make identifiers at random by design, so two runs of one
# reader differ there too: the RTF shape and text-box numbers, the iWork
# object and workspace ids, the EPUB book's UUID. Those values are left out.
unrandom() {
  find "$1" -type f \( -name '*.rtf' -o -name '*.doc' \) -print0 |
    xargs -0 -r sed -i -E 's/\\shplid[0-9]+/\\shplid/g; s/(\\sn lTxid\}\{\\sv )[0-9]+/\1/g'
  find "$1" -path '*.unzipped/*' -type f \( -name '*.xml' -o -name '*.apxl' -o -name '*.opf' -o -name '*.ncx' \) -print0 |
    xargs -0 -r sed -i -E 's/(sf:id|sf:global-id-string)="[0-9A-F]{32}"/\1=""/g; s/urn:uuid:[0-9a-f-]{36}/urn:uuid:/g'
}
unpack "$work/out/1"
unpack "$work/out/$readers"
unrandom "$work/out/1"
unrandom "$work/out/$readers"

status=0
report=$work/report.txt
: >"$report"
packages=(-x '*.docx' -x '*.xlsx' -x '*.pptx' -x '*.epub' -x '*.pages' -x '*.numbers' -x '*.key')
compared=0
n=0
while IFS= read -r pdf; do
  n=$((n + 1))
  for c in "${cases[@]}"; do
    name=${c%%|*}
    a=$work/out/1/$name/$n
    b=$work/out/$readers/$name/$n
    why=""
    if ! cmp -s "$a.rc" "$b.rc"; then
      why="exit status $(cat "$a.rc") -> $(cat "$b.rc")"
    elif ! diff -q "$a.err" "$b.err" >/dev/null; then
      why="messages differ"
    elif ! diff -r -q "${packages[@]}" "$a" "$b" >/dev/null; then
      why=$(diff -r -q "${packages[@]}" "$a" "$b" | head -3 | sed "s|$work/out/||g" | tr '\n' ';' || true)
    fi
    compared=$((compared + 1))
    if [ -n "$why" ]; then
      echo "DIFF $name $pdf: $why" | tee -a "$report"
      status=1
    fi
  done
done <"$list"
files=$(wc -l <"$list")
echo "compared $compared conversions (${#cases[@]} cases over $files files), --jobs 1 against --jobs $readers; report in $report"
[ $status -eq 0 ] && echo "all outputs equal"
exit $status
