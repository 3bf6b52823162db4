#!/usr/bin/env bash
# A generated 71-page PDF becomes a book of two XHTML files, pages 1-50 and
# 51-71, whose link from page 1 to page 60 lands on an anchor in 2.html;
# epubcheck accepts it. A scanned page converted with OCR keeps its text
# (word error rate at most 5 %) in a book epubcheck accepts.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:-$SRC/tests/fixtures}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

source "$(dirname "$0")/lib/need.sh"
need_epubcheck

/usr/bin/python3 "$SRC/tools/fixtures/make_epub_fixtures.py" --long "$work/long71.pdf" || { fail "fixture"; exit 1; }
"$BIN" convert "$work/long71.pdf" --to epub --out "$work/out" > "$work/log" 2>&1 || fail "convert: $(cat "$work/log")"
book="$work/out/long71.epub"
[ -s "$book" ] || { fail "no long71.epub"; exit 1; }
epubcheck_ok "$book"
/usr/bin/python3 - "$book" <<'PY' || fail "long book"
import re, sys, zipfile
from lxml import etree
z = zipfile.ZipFile(sys.argv[1])
OPF = "{http://www.idpf.org/2007/opf}"
X = "{http://www.w3.org/1999/xhtml}"
opf = etree.fromstring(z.read("OEBPS/content.opf"))
errors = []
spine = [i.get("idref") for i in opf.iter(OPF + "itemref")]
if spine != ["x1.html", "x2.html"]: errors.append("spine %s" % spine)
def pages(name):
    text = " ".join(etree.fromstring(z.read(name)).itertext())
    return [int(p) for p in re.findall(r"Page (\d+) of the long book", text)]
if pages("OEBPS/Text/1.html") != list(range(1, 51)): errors.append("1.html pages %s" % pages("OEBPS/Text/1.html"))
if pages("OEBPS/Text/2.html") != list(range(51, 72)): errors.append("2.html pages %s" % pages("OEBPS/Text/2.html"))
one = etree.fromstring(z.read("OEBPS/Text/1.html"))
links = [a.get("href") for a in one.iter(X + "a") if a.get("href")]
if len(links) != 1 or not links[0].startswith("2.html#"):
    errors.append("page links of 1.html: %s" % links)
else:
    frag = links[0].split("#", 1)[1]
    two = etree.fromstring(z.read("OEBPS/Text/2.html"))
    anchor = [a for a in two.iter(X + "a") if a.get("id") == frag]
    if not anchor:
        errors.append("no id %s in 2.html" % frag)
    else:
        # The anchor stands right before page 60's text.
        div = anchor[0].getparent()
        if "Page 60 of" not in " ".join(div.itertext()):
            errors.append("anchor %s is not on page 60" % frag)
for e in errors: print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

# OCR: a scanned page keeps its text.
"$BIN" convert "$FIX/ocr/scan_eng.pdf" --ocr eng --to epub --out "$work/ocr" > "$work/ocr.log" 2>&1 \
  || fail "OCR convert: $(cat "$work/ocr.log")"
obook="$work/ocr/scan_eng.epub"
if [ -s "$obook" ]; then
  epubcheck_ok "$obook"
  /usr/bin/python3 - "$obook" "$work/ocr.txt" <<'PY' || fail "OCR book text"
import sys, zipfile
from lxml import etree
z = zipfile.ZipFile(sys.argv[1])
doc = etree.fromstring(z.read("OEBPS/Text/1.html"))
open(sys.argv[2], "w", encoding="utf-8").write(" ".join(doc.itertext()))
PY
  /usr/bin/python3 "$SRC/tools/compare/wer.py" "$FIX/ocr/scan_eng.txt" "$work/ocr.txt" 0.05 > "$work/wer" \
    || fail "OCR word error rate $(cat "$work/wer") above 0.05"
else
  fail "no scan_eng.epub"
fi

[ $status -eq 0 ] && echo PASS
exit $status
