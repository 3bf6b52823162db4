#!/usr/bin/env bash
# A scanned page converted to PowerPoint with OCR: a sound package that
# LibreOffice opens and prints as one slide whose text has a word error rate
# of at most 5 % against the text the scan was made from.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdfinfo pdftotext
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:-$SRC/tests/fixtures}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

"$BIN" convert "$FIX/ocr/scan_eng.pdf" --to pptx --ocr eng --out "$work" > "$work/log" 2>&1 \
  || fail "convert: $(tail -3 "$work/log")"
pptx="$work/scan_eng.pptx"
[ -s "$pptx" ] || { fail "no scan_eng.pptx: $(ls "$work")"; exit 1; }
mkdir "$work/x"
(cd "$work/x" && unzip -q "$pptx") || fail "not a zip"
for part in $(cd "$work/x" && find . -name '*.xml' -o -name '*.rels'); do
  xmllint --noout "$work/x/$part" 2>> "$work/xml.err" || fail "malformed $part: $(cat "$work/xml.err")"
done
# The recognised lines arrive as paragraphs with their words, not as empty ones.
grep -q '<a:t>annual</a:t>' "$work/x/ppt/slides/slide1.xml" || fail "the slide holds no recognised words"

mkdir -p "$work/home"
HOME="$work/home" timeout 120 soffice --headless --convert-to pdf --outdir "$work/lo" "$pptx" \
  > "$work/lo.log" 2>&1 || fail "LibreOffice: $(cat "$work/lo.log")"
[ "$(pdfinfo "$work/lo/scan_eng.pdf" 2> /dev/null | awk '/^Pages:/ {print $2}')" = 1 ] || fail "LibreOffice did not print one slide"
pdftotext "$work/lo/scan_eng.pdf" "$work/lo.txt"
/usr/bin/python3 "$SRC/tools/compare/wer.py" "$FIX/ocr/scan_eng.txt" "$work/lo.txt" 0.05 > "$work/wer" \
  || fail "word error rate $(cat "$work/wer") above 0.05"
exit $status
