#!/usr/bin/env bash
# Area templates that no page holds: areas reaching past the page or lying
# off it are clipped to it, repeated ones count once, and a template asking
# for more than a page can show is refused with one line. The templates are
# made here (the large ones are megabytes), by
# tools/fixtures/make_big_area_templates.py. An image area past the edge of a
# scanned page gives a picture of the page's part, at the page's place: in
# LibreOffice's PDF of the document the picture is not stretched (the same
# pixels per inch across and down). Speed figures are in tools/bench/areas.sh.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
SRC="${DV_SRC:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
source "$(dirname "$0")/lib/need.sh"
need soffice pdfimages xmllint
letter="$FIX/extraction/letter.pdf"   # 612 x 792 points

# template KIND COUNT > FILE: one page of generated areas.
template() { /usr/bin/python3 "$SRC/tools/fixtures/make_big_area_templates.py" "$@"; }

# Past what a page shows: refused, one line naming the template, exit 2, no output.
template small-tables 50000 > "$work/many.vnsp"
mkdir -p "$work/refused"
"$BIN" convert -q --to docx --areas "$work/many.vnsp" --out "$work/refused" "$letter" > /dev/null 2> "$work/err"
rc=$?
[ $rc -eq 2 ] || fail "50,000 areas: exit $rc"
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "50,000 areas: not one line: $(cat "$work/err")"
grep -q "many.vnsp' is refused: Page1 holds 50000 areas; a page shows at most" "$work/err" ||
  fail "50,000 areas: $(cat "$work/err")"
[ -z "$(ls -A "$work/refused")" ] || fail "50,000 areas: left $(ls -A "$work/refused")"
"$BIN" areas "$letter" --load "$work/many.vnsp" --save "$work/again.vnsp" > /dev/null 2> "$work/err"
[ $? -eq 2 ] && grep -q "is refused" "$work/err" && [ ! -e "$work/again.vnsp" ] || fail "areas --load: $(cat "$work/err")"

# Within the bounds, a template of 100,000 lines loads and saves whole.
template lines 100000 > "$work/lines.vnsp"
"$BIN" areas "$letter" --load "$work/lines.vnsp" --save "$work/lines-again.vnsp" > /dev/null 2> "$work/err" ||
  fail "100,000 lines: $(cat "$work/err")"
[ "$(xmllint --xpath 'count(//Line)' "$work/lines-again.vnsp" 2> /dev/null)" = 100352 ] ||
  fail "100,000 lines: $(xmllint --xpath 'count(//Line)' "$work/lines-again.vnsp" 2>&1) saved"

# A table over and around the page: its table holds the page's cells only
# (the lines are 66.7 points apart: 12 rows and 10 columns on a Letter page).
template off-page-grid 300 > "$work/off.vnsp"
"$BIN" convert -q --to docx --areas "$work/off.vnsp" --out "$work/off" "$letter" > /dev/null 2> "$work/err" ||
  fail "off-page grid: $(cat "$work/err")"
got=$(/usr/bin/python3 -c 'import sys, docx; print(" ".join("%dx%d" % (len(t.rows), len(t.columns)) for t in docx.Document(sys.argv[1]).tables))' \
  "$work/off/letter.docx" 2>&1)
[ "$got" = "12x10" ] || fail "off-page grid: tables '$got'"

# The same area two thousand times is one picture.
template page-images 2000 > "$work/images.vnsp"
"$BIN" convert -q --to docx --areas "$work/images.vnsp" --out "$work/images" "$letter" > /dev/null 2>&1
pictures=$(unzip -l "$work/images/letter.docx" 2> /dev/null | grep -c 'word/media/.*\.jpe\?g$')
[ "$pictures" -eq 1 ] || fail "2,000 equal image areas: $pictures pictures"

# A scanned page (468 x 187.2 points) with an image area from (-50, -20),
# 300 x 150: the picture is the page's 250 x 130 points at (0, 0).
echo '<root><Page1><Grid1><Type>1</Type><Layout>-50,-20,300,150</Layout></Grid1></Page1></root>' > "$work/edge.vnsp"
"$BIN" convert -q --ocr eng --to docx --areas "$work/edge.vnsp" --out "$work/ocr" "$FIX/ocr/scan_eng.pdf" > /dev/null 2> "$work/err" ||
  fail "ocr: $(cat "$work/err")"
place=$(unzip -p "$work/ocr/scan_eng.docx" word/document.xml 2> /dev/null | grep -o 'margin-left:[^;]*;margin-top:[^;]*;width:[^;]*;height:[^;]*')
[ "$place" = "margin-left:0.000pt;margin-top:0.000pt;width:250.000pt;height:130.000pt" ] || fail "ocr: the picture is placed at '$place'"
(cd "$work" && timeout 300 soffice -env:UserInstallation=file://$work/lo --headless --convert-to pdf \
  --outdir "$work/pdf" "$work/ocr/scan_eng.docx" > /dev/null 2>&1) || fail "ocr: LibreOffice did not print the document"
# pdfimages -list: "page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio".
ppi=$(pdfimages -list "$work/pdf/scan_eng.pdf" 2> /dev/null | awk 'NR > 2 && $4 == 1000 && $5 == 520 { print $13, $14 }')
[ -n "$ppi" ] || fail "ocr: no 1000 x 520 picture in LibreOffice's PDF: $(pdfimages -list "$work/pdf/scan_eng.pdf" 2>&1)"
read -r xppi yppi <<< "$ppi"
[ "${xppi:-0}" = "${yppi:-1}" ] || fail "ocr: the picture is stretched: $xppi x $yppi pixels per inch"

[ $status -eq 0 ] && echo PASS
exit $status
