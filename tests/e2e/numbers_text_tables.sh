#!/usr/bin/env bash
# A page with a heading, two paragraphs with a web and a mail link and a
# ruled 3 x 4 table (a header cell over two columns, a red cell, the number
# "1,234.50") becomes a Numbers document that numbers-check, numbers2csv and
# LibreOffice all read as such; the option flags change what they should;
# text with quotes, ampersands, "<", a control character and U+1F600 stays
# well-formed and readable; an index.xml that cannot be written and a
# resource folder without the style-sheet template fail the job with a
# message naming the file.
# Fixtures: tools/fixtures/make_numbers_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice numbers2csv
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}/numbers"
CHECK="$SRC/tools/check/numbers_package.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
mkdir -p "$work/tmp" "$work/home"
convert() {  # output folder, then convert arguments
  local out="$1"; shift
  TMPDIR="$work/tmp" "$BIN" convert "$@" --to numbers --out "$out" > "$work/log" 2>&1 || fail "convert $*: $(cat "$work/log")"
}
index() { unzip -p "$1" index.xml; }

convert "$work/all" "$FIX/text_table.pdf"
doc="$work/all/text_table.numbers"
[ -s "$doc" ] || { fail "no text_table.numbers"; exit 1; }
"$CHECK" "$doc" --quiet || fail "numbers-check"
index "$doc" > "$work/index.xml"
grep -q 'href="https://www.example.org/guide"' "$work/index.xml" || fail "no web link"
grep -q 'href="mailto:help@example.org?subject=email%20subject"' "$work/index.xml" || fail "no mail link"

# libetonyek's reader: the table's rows with their texts in their columns.
numbers2csv "$doc" > "$work/csv" 2> "$work/csv.err" || fail "numbers2csv: $(cat "$work/csv.err")"
/usr/bin/python3 - "$work/csv" <<'PY' || fail "numbers2csv rows"
import csv, sys
rows = [[c.strip() for c in r] for r in csv.reader(open(sys.argv[1])) if r]
want = [["Quarterly figures", "", "Region", "Total"], ["North", "Spring", "Coast", "1234.5"],
      ["South", "Autumn", "Hills", "pending"]]
for w in want:
  if w not in rows:
      sys.exit("row %s not in %s" % (w, rows))
PY

HOME="$work/home" timeout 120 soffice --headless --norestore --convert-to ods --outdir "$work/lo" "$doc" \
  > "$work/lo.log" 2>&1 || fail "LibreOffice: $(cat "$work/lo.log")"
/usr/bin/python3 - "$work/lo/text_table.ods" <<'PY' || fail "LibreOffice's reading of the text and the table"
import re, sys, zipfile
from lxml import etree
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0", "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0", "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0", "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"}
T = lambda k: "{%s}%s" % (ns[k.split(":")[0]], k.split(":")[1])
c = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
errors = []
tables = [t for t in c.findall(".//table:table", ns) if t.get(T("table:name")) != "Sheet 1"]
if len(tables) != 1:
  sys.exit("%d table sheets besides Sheet 1" % len(tables))
rows = []
for row in tables[0].findall("table:table-row", ns):
  cells = []
  for cell in row:
      if cell.tag not in (T("table:table-cell"), T("table:covered-table-cell")):
          continue
      cells.append(cell)
  if any("".join(x.itertext()).strip() for x in cells):
      rows.append(cells)
if len(rows) != 3 or any(len(r) < 4 for r in rows):
  errors.append("table is %d rows of %s cells" % (len(rows), [len(r) for r in rows]))
text = lambda cell: " ".join("".join(cell.itertext()).split())
if rows:
  if rows[0][0].get(T("table:number-columns-spanned")) != "2":
      errors.append("header cell spans %s columns" % rows[0][0].get(T("table:number-columns-spanned")))
  if text(rows[0][0]) != "Quarterly figures":
      errors.append("header cell reads %r" % text(rows[0][0]))
number = [x for r in rows for x in r if x.get(T("office:value-type")) == "float"]
if len(number) != 1 or float(number[0].get(T("office:value"))) != 1234.5:
  errors.append("float cells: %s" % [(x.get(T("office:value"))) for x in number])
styles = {s.get(T("style:name")): s.find("style:table-cell-properties", ns) for s in c.iter(T("style:style"))}
used = {x.get(T("table:style-name")) for r in rows for x in r}
props = [styles.get(u) for u in used if styles.get(u) is not None]
if not any((p.get(T("fo:background-color")) or "").lower() in ("#ff0000", "#fe0000") for p in props):
  errors.append("no red cell style among %s" % used)
if not any("solid" in (p.get(T("fo:border")) or p.get(T("fo:border-bottom")) or "") for p in props):
  errors.append("no drawn border in the cell styles")
sheet = [t for t in c.findall(".//table:table", ns) if t.get(T("table:name")) == "Sheet 1"][0]
frames = [" ".join(" ".join(p.itertext()).split()) for f in sheet.iter(T("draw:frame")) for p in f.iter(T("text:p"))]
words = " ".join(w for w in frames if w).split()
want = ("Harbour ferry report Our harbour office opens at seven in the morning and closes at six in the evening "
      "on every working day of the year. Timetables for every route are listed on www.example.org/guide and "
      "questions go to help@example.org by mail only.").split()
if words != want:
  errors.append("text boxes read %s" % words)
for e in errors:
  print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

# Tables only, on one sheet: no text box, no picture, the table at 0, 0.
convert "$work/tables" "$FIX/text_table.pdf" --numbers-content tables --numbers-one-sheet
index "$work/tables/text_table.numbers" > "$work/tables.xml"
"$CHECK" "$work/tables/text_table.numbers" --quiet || fail "numbers-check, tables only"
/usr/bin/python3 - "$work/tables.xml" <<'PY' || fail "tables only"
import sys
from lxml import etree
ns = {"sf": "http://developer.apple.com/namespaces/sf", "sfa": "http://developer.apple.com/namespaces/sfa",
      "ls": "http://developer.apple.com/namespaces/ls"}
r = etree.parse(sys.argv[1])
drawables = r.findall(".//ls:workspace-array//sf:drawables/*", ns)
kinds = sorted({d.tag.split("}")[1] for d in drawables})
if kinds != ["tabular-info"]:
    sys.exit("drawables: %s" % kinds)
pos = r.find(".//ls:workspace-array//sf:tabular-info/sf:geometry/sf:position", ns)
if (pos.get("{%s}x" % ns["sfa"]), pos.get("{%s}y" % ns["sfa"])) != ("0", "0"):
    sys.exit("table at %s" % dict(pos.attrib))
PY

# Without text format: 10 point black character styles, no link.
convert "$work/plain" "$FIX/text_table.pdf" --no-text-format
/usr/bin/python3 - "$work/plain/text_table.numbers" <<'PY' || fail "--no-text-format"
import sys, zipfile
from lxml import etree
ns = {"sf": "http://developer.apple.com/namespaces/sf", "sfa": "http://developer.apple.com/namespaces/sfa"}
r = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("index.xml"))
if r.findall(".//sf:link", ns):
    sys.exit("links written")
for s in r.iterfind(".//sf:anon-styles/sf:characterstyle", ns):
    size = s.find(".//sf:fontSize/sf:number", ns).get("{%s}number" % ns["sfa"])
    color = s.find(".//sf:fontColor/sf:color", ns)
    rgb = [color.get("{%s}%s" % (ns["sfa"], k)) for k in "rgb"]
    if size != "10" or rgb != ["0", "0", "0"]:
        sys.exit("%s: size %s colour %s" % (s.get("{%s}ID" % ns["sfa"]), size, rgb))
PY

# Without number cells: "1,234.50" stays text.
convert "$work/text" "$FIX/text_table.pdf" --no-cell-numbers
index "$work/text/text_table.numbers" > "$work/text.xml"
grep -q '<sf:n ' "$work/text.xml" && fail "a number cell with --no-cell-numbers"
grep -q '1,234.50' "$work/text.xml" || fail "1,234.50 is not in the document as text"

# Quotes, ampersands and "<" in words and link targets.
convert "$work/hostile" "$FIX/hostile.pdf"
index "$work/hostile/hostile.numbers" > "$work/hostile.xml"
xmllint --noout "$work/hostile.xml" || fail "xmllint, hostile text"
"$CHECK" "$work/hostile/hostile.numbers" --quiet || fail "numbers-check, hostile text"
HOME="$work/home" timeout 120 soffice --headless --norestore --convert-to ods --outdir "$work/lo-h" \
  "$work/hostile/hostile.numbers" > "$work/lo.log" 2>&1 || fail "LibreOffice, hostile text"
unzip -p "$work/lo-h/hostile.ods" content.xml | grep 'Fish&amp;Chips' > /dev/null || fail "LibreOffice lost Fish&Chips"

# The same in a font whose name is hostile, with a control character and a
# character beyond U+FFFF. The page model sets a font it cannot find in an
# installed one, so the name itself is checked by the unit tests.
convert "$work/hostile2" "$FIX/hostile_font.pdf"
index "$work/hostile2/hostile_font.numbers" > "$work/hostile2.xml"
xmllint --noout "$work/hostile2.xml" || fail "xmllint, hostile font"
"$CHECK" "$work/hostile2/hostile_font.numbers" --quiet || fail "numbers-check, hostile font"
grep -q 'href="https://example.org/?q=&quot;x&quot;&amp;y=&lt;z&gt;"' "$work/hostile2.xml" || fail "hostile link target"
HOME="$work/home" timeout 120 soffice --headless --norestore --convert-to ods --outdir "$work/lo-h2" \
  "$work/hostile2/hostile_font.numbers" > "$work/lo.log" 2>&1 || fail "LibreOffice, hostile font"
unzip -p "$work/lo-h2/hostile_font.ods" content.xml > "$work/hostile2.ods.xml" || fail "LibreOffice made no .ods"
grep -q "smile$(printf '\360\237\230\200')" "$work/hostile2.ods.xml" || fail "LibreOffice lost the word with U+1F600"
grep -q 'bell ring' "$work/hostile2.ods.xml" || fail "the control character did not become a blank"
grep -q 'Fish&amp;Chips' "$work/hostile2.ods.xml" || fail "LibreOffice lost Fish&Chips in the hostile font"

# An index.xml that cannot be written: files are limited to 160 KB, which
# the page fragments stay under and the index (with its style sheet of
# 600 KB) does not; the failed write fails the job with one line and
# leaves neither a document nor temporary files.
mkdir -p "$work/small-tmp" "$work/small"
( trap '' XFSZ; ulimit -f 160
  TMPDIR="$work/small-tmp" exec "$BIN" convert "$FIX/text_table.pdf" --to numbers --out "$work/small" ) \
  > "$work/small.out" 2> "$work/small.err" && fail "an index.xml that cannot be written converted with exit 0"
[ "$(grep -vc '^$' "$work/small.err")" = 1 ] && grep -q "cannot write .*index.xml" "$work/small.err" \
  || fail "message for the index.xml that cannot be written: $(cat "$work/small.err")"
[ -z "$(ls -A "$work/small")" ] || fail "left in the output folder: $(ls -A "$work/small")"
[ -z "$(find "$work/small-tmp" -mindepth 1 -print -quit)" ] || fail "temporary files left: $(find "$work/small-tmp" -mindepth 1)"

# A resource folder without the style-sheet template.
mkdir -p "$work/res"
cp -r "$SRC/resources/." "$work/res/"
rm "$work/res/numbers/default-styles.xml"
DOCUVANE_RESOURCES="$work/res" TMPDIR="$work/tmp" "$BIN" convert "$FIX/text_table.pdf" --to numbers \
  --out "$work/nores" > "$work/nores.log" 2>&1 && fail "converted without the template"
grep -q "default-styles.xml" "$work/nores.log" || fail "message does not name the file: $(cat "$work/nores.log")"
[ -z "$(ls -A "$work/nores" 2>/dev/null)" ] || fail "output left: $(ls "$work/nores")"

[ $status -eq 0 ] && echo PASS
exit $status
