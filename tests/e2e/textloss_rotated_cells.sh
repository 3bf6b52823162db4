#!/usr/bin/env bash
# Rotated and vertical text keeps every word in Word output: a vertical line
# that opens with a one-glyph piece keeps the blanks between its words, a
# vertical sentence is drawn whole by LibreOffice (its box is long enough for
# the reader's font), vertical boxes after a picture are drawn, and pieces of
# one word drawn apart in the PDF stay one word. LibreOffice reads the documents back; the real document beside the
# project is checked when it is there.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}/textloss"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The document's own text: the characters of its w:t elements, with tabs,
# breaks and paragraph ends as blanks (the XML's indentation is not text).
words() { /usr/bin/python3 - "$1" <<'PY'
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode("utf-8")
parts = [m.group(1) if m.group(1) is not None else " "
         for m in re.finditer(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>|<w:tab\s*/>|<w:br\b[^>]*/>|</w:p>", xml)]
print(" ".join("".join(parts).split()))
PY
}
convert() { "$BIN" convert "$1" --to docx --out "$work/out" -q > "$work/log" 2>&1 || fail "convert $1: $(cat "$work/log")"; }
has() { grep -qF -- "$2" <<< "$1" || fail "$3: '$2' missing"; }
lacks() { if grep -qF -- "$2" <<< "$1"; then fail "$3: '$2' present"; fi; }
# LibreOffice's drawing of the document, read back as text with blanks folded.
drawn() {
  HOME="$work/home" timeout 120 soffice --headless --infilter="MS Word 2007 XML" --convert-to pdf \
    --outdir "$work/lo" "$1" > /dev/null 2>&1 || { fail "LibreOffice cannot open $1"; return; }
  pdftotext "$work/lo/$(basename "${1%.docx}").pdf" - | tr -s ' \n' '  '
}
plain() {
  HOME="$work/home" timeout 120 soffice --headless --infilter="MS Word 2007 XML" --convert-to txt:Text \
    --outdir "$work/lo" "$1" > /dev/null 2>&1 || { fail "LibreOffice cannot open $1"; return; }
  cat "$work/lo/$(basename "${1%.docx}").txt"
}

convert "$FIX/vertical_cells.pdf"
text=$(words "$work/out/vertical_cells.docx")
has "$text" "read a Page read" "vertical lines"
has "$text" "a Page read a" "vertical line opened by one glyph"
lacks "$text" "aPagereada" "vertical line opened by one glyph"

convert "$FIX/touching_pieces.pdf"
text=$(words "$work/out/touching_pieces.docx")
for w in "30.34" "Description" "Hello" "two words"; do has "$text" "$w" "pieces of one word"; done

seen=$(drawn "$work/out/vertical_cells.docx")
has "$seen" "a Page read a" "LibreOffice drawing of the vertical lines"
has "$seen" "Sample Vertical Text From Bottom" "LibreOffice drawing of the vertical sentence"
# After a picture, the first box used to be drawn short or not at all.
convert "$FIX/vertical_beside_picture.pdf"
seen=$(drawn "$work/out/vertical_beside_picture.docx")
has "$seen" "read a Page read a Page read a" "LibreOffice drawing of vertical lines after a picture"
seen=$(plain "$work/out/touching_pieces.docx")
for w in "30.34" "Description" "Hello" "two words"; do has "$seen" "$w" "LibreOffice text of the pieces"; done

# The real document lies outside the repository: without it the checks
# above still count, and the rest shows as skipped.
[ "$status" -eq 0 ] || exit 1
need_corpus
real="$CORPUS/real/tables-rotated-cells.pdf"
if [ -f "$real" ]; then
  convert "$real"
  docx="$work/out/tables-rotated-cells.docx"
  text=$(words "$docx")
  for phrase in "Document.getToC()" "a Page read a" "Sample Vertical Text From Bottom" "to Top and From Left to Right" \
                "Description A" "30.34"; do
    has "$text" "$phrase" "tables-rotated-cells"
  done
  lacks "$text" "aPagereada" "tables-rotated-cells"
  seen=$(drawn "$docx")
  has "$seen" "Sample Vertical Text From Bottom" "LibreOffice drawing of tables-rotated-cells"
  has "$seen" "to Top and From Left to Right" "LibreOffice drawing of tables-rotated-cells"
  has "$seen" "Document.getTo C()" "LibreOffice drawing of tables-rotated-cells"
  lacks "$seen" "aPagereada" "LibreOffice drawing of tables-rotated-cells"
else
  fail "no $real in the corpus"
fi

[ "$status" -eq 0 ] && echo "rotated and vertical text: every word kept"
exit "$status"
