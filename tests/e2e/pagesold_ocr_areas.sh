#!/usr/bin/env bash
# A scanned page with a ruled 3 x 4 table and a photograph, converted to
# Pages with OCR through marked areas (a table area with the table's 4 row
# and 5 column lines, an image area over the photograph), in both layouts:
# the package holds index.xml and one picture that djpeg decodes, passes
# xmllint, the Pages document checker and the grid check, and pages2raw shows one 3 x 4
# table whose cells hold the recognised words, at most 5 % word error rate
# against the words the fixture's cells were made from. The template goes
# through `docuvane areas` (loaded and saved again) before the conversion.
# Fixture: tools/fixtures/make_pagesold_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need djpeg pages2raw unzip xmllint
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:-$SRC/tests/fixtures}/pagesold"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

"$BIN" areas "$FIX/scan_table.pdf" --load "$FIX/scan_table.vnsp" --save "$work/t.vnsp" > "$work/areas.log" 2>&1 \
  || fail "areas --load: $(cat "$work/areas.log")"
[ "$(xmllint --xpath 'count(//Grid1/Horilize/Line)' "$work/t.vnsp")" = 4 ] || fail "the table area lost its row lines"
[ "$(xmllint --xpath 'count(//Grid1/Vertical/Line)' "$work/t.vnsp")" = 5 ] || fail "the table area lost its column lines"
[ "$(xmllint --xpath 'string(//Grid2/Type)' "$work/t.vnsp")" = 1 ] || fail "the image area is gone"

for layout in textbox flowing; do
  flags=()
  [ "$layout" = flowing ] && flags=(--flowing)
  out="$work/$layout"
  mkdir -p "$out"
  "$BIN" convert -q "$FIX/scan_table.pdf" --to pages --ocr eng "${flags[@]}" --areas "$work/t.vnsp" --out "$out" \
    > "$out/log" 2>&1 < /dev/null || { fail "$layout: convert: $(cat "$out/log")"; continue; }
  doc="$out/scan_table.pages"
  [ -f "$doc" ] || { fail "$layout: no package"; continue; }
  listing=$(unzip -Z1 "$doc" | sort | tr '\n' ' ')
  [ "$listing" = "index.xml picture-0.jpeg " ] || fail "$layout: package holds '$listing'"
  unzip -p "$doc" picture-0.jpeg | djpeg > /dev/null 2>&1 || fail "$layout: the picture does not decode"
  unzip -p "$doc" index.xml | xmllint --noout - 2>"$out/xmllint" || fail "$layout: xmllint: $(head -3 "$out/xmllint")"
  /usr/bin/python3 "$SRC/tools/check/pages_package.py" "$doc" > "$out/check" 2>&1 || fail "$layout: checker: $(head -3 "$out/check")"
  /usr/bin/python3 "$SRC/tools/check/pages_tables.py" "$doc" > "$out/grids" 2>&1 || fail "$layout: grids: $(cat "$out/grids")"
  pages2raw "$doc" > "$out/raw" 2>/dev/null || { fail "$layout: pages2raw failed"; continue; }
  # One table; three rows of four cells; the cells' words in reading order.
  tables=$(grep -c 'openTable(' "$out/raw")
  [ "$tables" = 1 ] || fail "$layout: $tables tables"
  rows=$(grep -c 'openTableRow(' "$out/raw")
  [ "$rows" = 3 ] || fail "$layout: $rows rows"
  cells=$(grep -c 'openTableCell(' "$out/raw")
  [ "$cells" = 12 ] || fail "$layout: $cells cells"
  columns=$(grep -o 'style:column-width' "$out/raw" | wc -l)
  [ "$columns" = 4 ] || fail "$layout: $columns columns"
  awk '/openTable\(/ {t = 1} /closeTable\(\)/ {t = 0} t && /insertText\(text:/ {
         sub(/.*insertText\(text: */, ""); sub(/\)$/, ""); print }' "$out/raw" > "$out/cells.txt"
  rate=$(/usr/bin/python3 "$SRC/tools/compare/wer.py" "$FIX/scan_table.txt" "$out/cells.txt" 0.05) \
    || fail "$layout: cell words: word error rate $rate: $(tr '\n' ' ' < "$out/cells.txt")"
done
exit $status
