#!/usr/bin/env bash
# Converts every PDF of the corpus and of the project's fixtures with two
# builds and reports every output that differs. Packages (docx, xlsx) are
# compared entry by entry after unzipping, and their entry lists in order;
# folders (CSV, page images) file by file; RTF documents with their random
# shape numbers masked.
#
# Usage: tools/compare/outputs.sh BASE_COMMIT [NEW_BUILD_DIR]
#   BASE_COMMIT     the earlier commit; it is exported and built under the
#                   work folder (once: a second run reuses that build)
#   NEW_BUILD_DIR   the build to check (default: build/)
# Environment:
#   DV_COMPARE_DIRS   folders of PDFs (default: ../shared/corpus and tests/fixtures)
#   DV_COMPARE_WORK   work folder (default: a folder under $TMPDIR or /tmp)
#   DV_COMPARE_JOBS   conversions at a time and build jobs (default 4)
#   DV_COMPARE_OCR_PAGES  how many first pages of each file the OCR case reads
#                     (default 2; "all" reads every page: slow over the corpus)
#   DV_COMPARE_CASES  only the cases of these names (e.g. "docx-ocr txt")
#   DV_COMPARE_TIMEOUT  seconds per conversion (default 300; then it is killed)
#   DV_COMPARE_REUSE_BASE=1  keeps the earlier build's outputs of a former run
#                     of the same work folder (only the finished ones; outputs
#                     are kept by file number, so only with the same folders)
# Exit status: 0 all equal, 1 some output differs, 2 usage or build error.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$(pwd)

if [ $# -lt 1 ]; then
  sed -n '2,22p' "$0" >&2
  exit 2
fi
base_commit=$(git rev-parse --verify "$1^{commit}") || { echo "tools/compare/outputs.sh: no commit $1" >&2; exit 2; }
new_build=$(cd "${2:-build}" && pwd)
jobs=${DV_COMPARE_JOBS:-4}
ocr_pages=${DV_COMPARE_OCR_PAGES:-2}
work=${DV_COMPARE_WORK:-${TMPDIR:-/tmp}/dv-compare-${base_commit:0:12}}
mkdir -p "$work"

# The earlier build, from an export of its tree (no checkout is touched).
base_src=$work/src
base_build=$work/build
if [ ! -x "$base_build/bin/docuvane" ]; then
  rm -rf "$base_src"
  mkdir -p "$base_src"
  git archive "$base_commit" | tar -x -C "$base_src"
  cmake -S "$base_src" -B "$base_build" -G Ninja >/dev/null
  cmake --build "$base_build" -j "$jobs" --target docuvane >/dev/null || {
    echo "tools/compare/outputs.sh: the build of $base_commit failed" >&2; exit 2; }
fi
[ -x "$new_build/bin/docuvane" ] || { echo "tools/compare/outputs.sh: no $new_build/bin/docuvane" >&2; exit 2; }

if [ -n "${DV_COMPARE_DIRS:-}" ]; then
  read -r -a dirs <<<"$DV_COMPARE_DIRS"
else
  dirs=("$src/../shared/corpus" "$src/tests/fixtures")
fi

# One case per line: name, then the convert options.
cases=(
  "docx|--to docx"
  "docx-ocr|--to docx --ocr eng"
  "txt|--to txt"
  "txt-banners|--to txt --page-numbers"
  "txt-ocr|--to txt --ocr eng"
  "xlsx-data|--to xlsx --sheet-mode data"
  "xlsx-data-format|--to xlsx --sheet-mode data --keep-format --one-sheet"
  "xlsx-borders|--to xlsx --sheet-mode borders"
  "xlsx-borders-format|--to xlsx --sheet-mode borders --keep-format"
  "csv-data|--to csv --sheet-mode data"
  "csv-borders|--to csv --sheet-mode borders"
  "png|--to png --dpi 72"
  "jpeg|--to jpeg --dpi 72 --quality 80"
  "rtf|--to rtf"
  "rtf-ocr|--to rtf --ocr eng"
  "doc|--to doc"
)
if [ -n "${DV_COMPARE_CASES:-}" ]; then
  chosen=()
  for c in "${cases[@]}"; do
    for want in $DV_COMPARE_CASES; do [ "${c%%|*}" = "$want" ] && chosen+=("$c"); done
  done
  cases=("${chosen[@]}")
fi

list=$work/inputs
: >"$list"
for d in "${dirs[@]}"; do
  [ -d "$d" ] && find "$d" -name '*.pdf' -type f | sort >>"$list"
done

# Runs one case of one file with one binary into out/<build>/<case>/<n>/.
run_one() {
  local which=$1 bin=$2 name=$3 opts=$4 n=$5 pdf=$6 pages=$7
  local out=$work/out/$which/$name/$n
  if [ "$which" = base ] && [ "${DV_COMPARE_REUSE_BASE:-0}" = 1 ] && [ -f "$out.rc" ]; then
    return 0
  fi
  rm -rf "$out" "$out.rc"
  mkdir -p "$out"
  local extra=()
  if [[ $name == *ocr* && $pages != all ]]; then
    # The first pages only, as many as the file has (a file pdfinfo cannot
    # read is converted whole: it fails alike in both builds).
    local count
    count=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    if [ -n "$count" ] && [ "$count" -gt 0 ]; then
      [ "$count" -gt "$pages" ] && count=$pages
      if [ "$count" -eq 1 ]; then extra=(--pages 1); else extra=(--pages "1-$count"); fi
    fi
  fi
  # shellcheck disable=SC2086
  DOCUVANE_RESOURCES=$src/resources timeout -k 10 "${DV_COMPARE_TIMEOUT:-300}" "$bin" convert --quiet --out "$out" $opts "${extra[@]}" "$pdf" \
    >/dev/null 2>"$work/out/$which/$name/$n.err" && echo 0 >"$out.rc" || echo $? >"$out.rc"
  # A page list the file cannot take fails both builds alike: that is no difference.
  sed -i "s|$out|OUT|g; s|$work/out/$which|OUTROOT|g" "$work/out/$which/$name/$n.err"
}
export -f run_one
export work src

tasks=$work/tasks
: >"$tasks"
n=0
while IFS= read -r pdf; do
  n=$((n + 1))
  for c in "${cases[@]}"; do
    name=${c%%|*}
    opts=${c#*|}
    for which in base new; do
      bin=$base_build/bin/docuvane
      [ $which = new ] && bin=$new_build/bin/docuvane
      printf '%s\0%s\0%s\0%s\0%s\0%s\0%s\0' "$which" "$bin" "$name" "$opts" "$n" "$pdf" "$ocr_pages" >>"$tasks"
    done
  done
done <"$list"
xargs -0 -n 7 -P "$jobs" bash -c 'run_one "$@"' _ <"$tasks"

# Unpacks every package of a tree into <file>.unzipped/ with its entry list.
unpack() {
  find "$1" -type f \( -name '*.docx' -o -name '*.xlsx' -o -name '*.pptx' -o -name '*.epub' \) -print0 |
    while IFS= read -r -d '' f; do
      rm -rf "$f.unzipped"
      mkdir -p "$f.unzipped"
      unzip -qq -o "$f" -d "$f.unzipped" 2>/dev/null || echo "unreadable package" >"$f.unzipped/.error"
      unzip -Z1 "$f" >"$f.entries" 2>/dev/null || true
    done
}
unpack "$work/out/base"
unpack "$work/out/new"

# RTF shape numbers and text ids are drawn at random on every run.
mask_rtf() {
  find "$1" -type f \( -name '*.rtf' -o -name '*.doc' \) -print0 |
    xargs -0 -r sed -i -E 's/\\shplid[0-9]+/\\shplidN/g; s/\{\\sn lTxid\}\{\\sv [0-9]+\}/{\\sn lTxid}{\\sv N}/g'
}
mask_rtf "$work/out/base"
mask_rtf "$work/out/new"

status=0
report=$work/report.txt
: >"$report"
n=0
while IFS= read -r pdf; do
  n=$((n + 1))
  for c in "${cases[@]}"; do
    name=${c%%|*}
    a=$work/out/base/$name/$n
    b=$work/out/new/$name/$n
    why=""
    if ! cmp -s "$a.rc" "$b.rc"; then
      why="exit status $(cat "$a.rc") -> $(cat "$b.rc")"
    elif ! diff -q "$work/out/base/$name/$n.err" "$work/out/new/$name/$n.err" >/dev/null; then
      why="messages differ"
    elif ! diff -r -q -x '*.docx' -x '*.xlsx' -x '*.pptx' -x '*.epub' "$a" "$b" >/dev/null; then
      why=$( (diff -r -q -x '*.docx' -x '*.xlsx' -x '*.pptx' -x '*.epub' "$a" "$b" || true) | head -3 | sed "s|$work/out/||g" | tr '\n' ';')
    fi
    if [ -n "$why" ]; then
      echo "DIFF $name $pdf: $why" | tee -a "$report"
      status=1
    fi
  done
done <"$list"
files=$(wc -l <"$list")
echo "compared ${#cases[@]} cases over $files files ($base_commit vs $new_build); report in $report"
[ $status -eq 0 ] && echo "all outputs equal"
exit $status
