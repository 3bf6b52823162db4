#!/usr/bin/env bash
# The two-page fixture (tools/fixtures/make_pages_fixtures.py) becomes a
# Pages '09 document in both layouts (text boxes, and --flowing) that the
# readers here accept: the document checker passes, the package holds the
# picture and every file its sf:data elements name, the document page is
# 842 x 792, pages2text prints the words of the PDF (cell texts included;
# in paragraph layout the body in reading order), and LibreOffice's iWork
# import gives a 3 x 3 table with its merged top row and a two-page PDF
# showing the picture. Also: --ocr goes to its own writer, and an output
# folder that cannot be made gives one line, a non-zero exit and no package.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pages2text pages2raw pdfimages pdfinfo pdftotext unzip
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
PDF="${DV_FIXTURES:?}/pages/two_pages.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
mkdir -p "$work/tmp" "$work/lo-home"
pdftotext "$PDF" "$work/source.txt" || fail "pdftotext of the fixture"

for layout in textbox flowing; do
  flags=()
  [ "$layout" = flowing ] && flags=(--flowing)
  out="$work/$layout"
  TMPDIR="$work/tmp" "$BIN" convert "$PDF" --to pages "${flags[@]}" --out "$out" > "$work/log" 2>&1 \
    || fail "$layout: convert: $(cat "$work/log")"
  pkg="$out/two_pages.pages"
  [ -s "$pkg" ] || { fail "$layout: no two_pages.pages"; continue; }
  [ -z "$(ls -A "$work/tmp")" ] || fail "$layout: temporary files left: $(cd "$work/tmp" && find . | head -5)"
  /usr/bin/python3 "$SRC/tools/check/pages_package.py" "$pkg" > "$work/check" 2>&1 || fail "$layout: checker: $(cat "$work/check")"
  unzip -l "$pkg" | grep ' picture-0.jpeg$' > /dev/null || fail "$layout: no picture-0.jpeg in the package"
  unzip -p "$pkg" index.xml | grep 'sl:page-width="842.000" sl:page-height="792.000"' > /dev/null \
    || fail "$layout: the document page is not 842 x 792"

  pages2text "$pkg" > "$work/$layout.txt" 2> "$work/p2t.err" || fail "$layout: pages2text: $(cat "$work/p2t.err")"
  pages2raw "$pkg" > /dev/null 2>&1 || fail "$layout: pages2raw"
  /usr/bin/python3 - "$work/source.txt" "$work/$layout.txt" "$layout" <<'PY' || fail "$layout: words"
import collections, sys
source = open(sys.argv[1], encoding="utf-8").read().split()
got = collections.Counter(open(sys.argv[2], encoding="utf-8").read().split())
missing = [w for w in source if got[w] <= 0 or got.subtract([w])]
found = len(source) - len(missing)
if found < 0.98 * len(source):
    sys.exit("%d of %d words; missing %s" % (found, len(source), missing[:12]))
if sys.argv[3] == "flowing":
    # The body paragraphs run in reading order.
    text = " ".join(open(sys.argv[2], encoding="utf-8").read().split())
    for before, after in (("Harbour Report", "The harbour keeps"), ("every year.", "Details of every"),
                          ("sailors alike.", "Left column words"), ("Second page in landscape", "Landscape pages keep")):
        if not (0 <= text.find(before) < text.find(after)):
            sys.exit("%r does not come before %r" % (before, after))
PY

  rm -rf "$work/lo"
  HOME="$work/lo-home" timeout 180 soffice --headless --convert-to odt --outdir "$work/lo" "$pkg" > /dev/null 2>&1
  HOME="$work/lo-home" timeout 180 soffice --headless --convert-to pdf --outdir "$work/lo" "$pkg" > /dev/null 2>&1
  [ -s "$work/lo/two_pages.odt" ] || { fail "$layout: LibreOffice made no .odt"; continue; }
  /usr/bin/python3 - "$work/lo/two_pages.odt" <<'PY' || fail "$layout: the table in LibreOffice"
import sys, zipfile
from lxml import etree
T = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
root = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
tables = root.iter("{%s}table" % T)
ok = []
for table in tables:
    rows = table.findall(".//{%s}table-row" % T)
    columns = sum(int(c.get("{%s}number-columns-repeated" % T, "1")) for c in table.findall(".//{%s}table-column" % T))
    spans = [c.get("{%s}number-columns-spanned" % T) for c in table.iter("{%s}table-cell" % T)]
    ok.append((len(rows), columns, "3" in spans))
if (3, 3, True) not in ok:
    sys.exit("tables (rows, columns, merged top row): %s" % ok)
# Every cell's text, and the turned caption, reach the document.
text = "".join(root.itertext())
for word in ("Merged heading across", "Alder", "Birch", "Cedar", "Dune", "Elm", "Fjord", "Sideways caption"):
    if word not in text:
        sys.exit("the .odt lacks %r" % word)
PY
  [ -s "$work/lo/two_pages.pdf" ] || { fail "$layout: LibreOffice made no PDF"; continue; }
  pages=$(pdfinfo "$work/lo/two_pages.pdf" | awk '/^Pages:/ {print $2}')
  [ "$pages" = 2 ] || fail "$layout: LibreOffice printed $pages pages, not 2"
  [ "$(pdfimages -list "$work/lo/two_pages.pdf" | tail -n +3 | wc -l)" -ge 1 ] || fail "$layout: the picture is not shown"
  pdftotext "$work/lo/two_pages.pdf" "$work/lo.txt"
  # The cells' and the turned box's words are checked in the .odt above:
  # LibreOffice clips them in narrow frames when it prints. The words before
  # the link are printed too: a text box is no frame of fixed height, which
  # hid the lines its fonts pushed past it, in print all lines before a link.
  for word in Harbour sturdy carefully Details mooring listed www.example.org/boats column Landscape; do
    grep -q -- "$word" "$work/lo.txt" || fail "$layout: LibreOffice's PDF lacks \"$word\""
  done
  # Every paragraph's first line starts where it starts on the page (the
  # first-line indent is read from the left indent on).
  pdftotext -bbox "$PDF" "$work/source-boxes.html"
  pdftotext -bbox "$work/lo/two_pages.pdf" "$work/lo-boxes.html"
  /usr/bin/python3 - "$work/source-boxes.html" "$work/lo-boxes.html" <<'PY' || fail "$layout: first lines moved"
import re, sys
def first_x(path, word):
    for m in re.finditer(r'<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>', open(path, encoding="utf-8").read()):
        if m.group(2) == word:
            return float(m.group(1))
    return None
TOLERANCE = 15  # points: the readers' fonts differ, not where a line starts
for word in ("Harbour", "The", "Details"):
    source, printed = first_x(sys.argv[1], word), first_x(sys.argv[2], word)
    if printed is None or abs(printed - source) > TOLERANCE:
        sys.exit("%s starts at %s, on the page at %s" % (word, printed, source))
PY
done

# Pages of OCR pages belong to a writer of their own.
# With --ocr the OCR-pages writer takes the job (tests/e2e/pagesold_*.sh).
"$BIN" convert "$PDF" --ocr eng --to pages --out "$work/ocr" > "$work/ocr.log" 2>&1 || fail "--ocr --to pages: $(cat "$work/ocr.log")"
[ -s "$work/ocr/two_pages.pages" ] || fail "--ocr --to pages wrote no package"

# An output folder that cannot be made.
touch "$work/plain-file"
"$BIN" convert "$PDF" --to pages --out "$work/plain-file/sub" > "$work/bad.out" 2> "$work/bad.err" \
  && fail "an output folder under a file was accepted"
[ "$(grep -c . "$work/bad.err")" = 1 ] || fail "not one line: $(cat "$work/bad.err")"
[ -z "$(find "$work" -name '*.pages' -path '*plain-file*')" ] || fail "a package was left"
exit $status
