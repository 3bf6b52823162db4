#!/usr/bin/env bash
# Peak memory of spreadsheet jobs against their page count: a generated text
# document of 100 and of 1,000 pages converted to .xlsx and to CSV in both
# sheet modes (data, the default, and borders), with .docx beside them as the
# reference of a writer that keeps no pages. Wherever a page is done with
# once written, it is released and its shared strings and rows wait on disk,
# so the 1,000-page peak should stay within 1.5x of the 100-page peak; all
# pages on one sheet by data still needs every page until the end. Not a
# test: it prints figures (and "over" when a ratio passes the target).
#   tools/bench/sheets.sh [BUILD_DIR]      (default build/)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
# The target of the issue: the peak may grow by half from 100 to 1,000 pages.
target=1.5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in 100 1000; do
  /usr/bin/python3 "$here/tools/bench/make_text_doc.py" "$work/text$n.pdf" $n || exit 2
done

# peak ARGS...: the highest resident size in MB of one conversion of text$n.
peak() {
  local pdf=$1
  shift
  rm -rf "$work/out"; mkdir -p "$work/out"
  /usr/bin/time -v -o "$work/time.txt" "$exe" convert --quiet "$pdf" "$@" --out "$work/out" \
    > "$work/log" 2>&1 < /dev/null || { echo "- (failed: $(tail -1 "$work/log"))"; return; }
  awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt"
}

printf '%-26s %10s %10s %7s\n' "job" "100 pages" "1000 pages" "ratio"
while IFS='|' read -r label args; do
  # shellcheck disable=SC2086
  small=$(peak "$work/text100.pdf" $args)
  # shellcheck disable=SC2086
  large=$(peak "$work/text1000.pdf" $args)
  ratio=$(awk -v a="$small" -v b="$large" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", b / a; else print "-" }')
  verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { if (r != "-" && r + 0 > t) print "over"; else print "" }')
  printf '%-26s %7s MB %7s MB %7s %s\n' "$label" "$small" "$large" "$ratio" "$verdict"
done <<'EOF'
xlsx (data)|--to xlsx
xlsx (borders)|--to xlsx --sheet-mode borders
xlsx one sheet (borders)|--to xlsx --sheet-mode borders --one-sheet
csv (data)|--to csv
csv (borders)|--to csv --sheet-mode borders
csv one file (borders)|--to csv --sheet-mode borders --one-sheet
xlsx one sheet (data)|--to xlsx --one-sheet
docx (reference)|--to docx
EOF
