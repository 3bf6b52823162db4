#!/usr/bin/env bash
# Text under a cover painted after it (tools/fixtures/extraction_translucent_covers.py):
# a reader shows it through a highlight at alpha 0.3 or in the Multiply
# blend mode, a page-wide fill at 0.4, a picture at 0.3, a highlight in a
# form drawn at 0.3 and a page-wide fill through a soft mask two deep, so
# the plain text and the Word output hold every word of the line, and the
# Word output as LibreOffice prints it shows each word where the page has
# it. An opaque highlight still hides the words under it.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdftotext
need_python
BIN="${DV_BIN:?}/docuvane"
FIXTURES="${DV_FIXTURES:?}/extraction/covers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
mkdir -p "$work/home"

line="Plain start then here and plain end"
for c in "cover_alpha:$line" "cover_multiply:$line" "cover_page_alpha:$line" "cover_picture_alpha:$line" \
         "cover_group_alpha:$line" "cover_soft_mask:$line" "cover_opaque:Plain start and plain end"; do
  name="${c%%:*}"
  words="${c#*:}"
  pdf="$FIXTURES/$name.pdf"
  out="$work/$name"
  "$BIN" convert --quiet "$pdf" --to txt --out "$out" > /dev/null 2> "$work/log" || { fail "$name: convert to txt: $(cat "$work/log")"; continue; }
  got=$(/usr/bin/python3 -c 'import sys; print(" ".join(open(sys.argv[1], encoding="utf-8-sig").read().split()))' \
          "$out/$name.txt")
  [ "$got" = "$words" ] || fail "$name.txt holds \"$got\", not \"$words\""

  "$BIN" convert --quiet "$pdf" --to docx --out "$out" > /dev/null 2> "$work/log" || { fail "$name: convert to docx: $(cat "$work/log")"; continue; }
  HOME="$work/home" timeout 180 soffice --headless --convert-to pdf --outdir "$out/lo" "$out/$name.docx" > "$work/lo.log" 2>&1 \
    || { fail "$name: LibreOffice to pdf: $(cat "$work/lo.log")"; continue; }
  printed="$out/lo/$name.pdf"
  [ -s "$printed" ] || { fail "$name: LibreOffice printed nothing"; continue; }
  pdftotext -bbox -f 1 -l 1 "$printed" "$out/printed.html" || fail "$name: pdftotext of the print"
  pdftotext -bbox -f 1 -l 1 "$pdf" "$out/page.html" || fail "$name: pdftotext of the page"
  /usr/bin/python3 - "$out/printed.html" "$out/page.html" "$words" <<'PY' || fail "$name.docx as LibreOffice prints it"
import re, sys
printed_html, page_html, words = sys.argv[1:]
WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>')
def read(path):
    return [(w, float(x0), float(y0)) for x0, y0, x1, y1, w in WORD.findall(open(path).read())]
printed, page = read(printed_html), read(page_html)
errors = []
if [w for w, _, _ in printed] != words.split():
    errors.append("printed words %s, not %s" % ([w for w, _, _ in printed], words.split()))
# Each printed word lands where the page has it, give or take the fonts'
# differences.
NEAR = 6.0
where = {w: (x, y) for w, x, y in page}
for w, x, y in printed:
    if w in where and (abs(where[w][0] - x) > NEAR or abs(where[w][1] - y) > NEAR):
        errors.append("%s printed at (%.1f, %.1f), on the page at (%.1f, %.1f)" % (w, x, y, *where[w]))
if errors:
    print("\n".join(errors))
    sys.exit(1)
PY
done
exit $status
