#!/usr/bin/env bash
# One page with two paragraphs, a web link, a mail link, a JPEG picture and a
# ruled 3 x 4 table becomes a Word package that every reader here accepts:
# a sound zip of well-formed parts, relationships numbered in the order the
# document uses them, the table as a real 3 x 4 table, the text in reading
# order, and the same page count and page size as the PDF when LibreOffice
# prints it. The fixture comes from tools/fixtures/make_docx_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/docx_e2e/links_picture_table.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$work/tmp"
TMPDIR="$work/tmp" "$BIN" convert "$PDF" --to docx --out "$work/out" > "$work/log" 2>&1 \
  || fail "convert: $(cat "$work/log")"
docx="$work/out/links_picture_table.docx"
[ -s "$docx" ] || { fail "no links_picture_table.docx: $(ls "$work/out" 2>&1)"; exit 1; }
# The package folder, its spill folder and the page pictures live in the
# process's own temporary folder, which is gone when the process ends.
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(cd "$work/tmp" && find . | head)"

unzip -tq "$docx" > "$work/unzip.log" 2>&1 || fail "unzip -t: $(cat "$work/unzip.log")"
mkdir "$work/x"
(cd "$work/x" && unzip -q "$docx") || fail "cannot unpack"
nparts=0
while IFS= read -r -d '' part; do
  nparts=$((nparts + 1))
  xmllint --noout "$part" 2> "$work/xml.err" || fail "malformed ${part#"$work"/x/}: $(head -3 "$work/xml.err")"
done < <(find "$work/x" -type f \( -name '*.xml' -o -name '*.rels' \) -print0)
[ "$nparts" -ge 9 ] || fail "only $nparts XML parts in the package"

# Relationships: the fixed ones, then rId7 for the picture (pictures come
# before a page's text) and one entry per linked word in reading order, the
# mail link with "mailto:" in front; the document uses exactly these ids in
# the same order; every internal target is a part of the package.
/usr/bin/python3 - "$docx" <<'PY' || fail "relationships"
import re, sys, zipfile
from lxml import etree
z = zipfile.ZipFile(sys.argv[1])
names = set(z.namelist())
R = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"
rels = etree.fromstring(z.read("word/_rels/document.xml.rels")).findall(R)
errors = []
ids = [r.get("Id") for r in rels]
if len(set(ids)) != len(ids):
    errors.append("duplicate ids: %s" % ids)
for r in rels:
    if r.get("TargetMode") != "External" and "word/" + r.get("Target") not in names:
        errors.append("%s points at a missing part: %s" % (r.get("Id"), r.get("Target")))
own = [r for r in rels if int(r.get("Id")[3:]) >= 7]
if [r.get("Id") for r in own] != ["rId%d" % (7 + i) for i in range(len(own))]:
    errors.append("entries from rId7 are not numbered 7, 8, ... in file order: %s" % ids)
kind = lambda r: r.get("Type").rsplit("/", 1)[-1]
got = [(kind(r), r.get("Target"), r.get("TargetMode")) for r in own]
# A link word that the extractor cuts in two gets two entries with one target;
# count such a repeat once, the order still has to hold.
merged = [g for i, g in enumerate(got) if i == 0 or g != got[i - 1] or g[0] != "hyperlink"]
want = [("image", "media/image/7.jpeg", None),
        ("hyperlink", "https://www.example.org/guide", "External"),
        ("hyperlink", "mailto:help@example.org", "External")]
if merged != want:
    errors.append("relationships from rId7:\n  got  %s\n  want %s" % (got, want))
if "word/media/image/7.jpeg" in names and z.read("word/media/image/7.jpeg")[:2] != b"\xff\xd8":
    errors.append("media/image/7.jpeg is not a JPEG")
used = re.findall(rb'r:(?:id|embed)="(rId\d+)"', z.read("word/document.xml"))
used = [u.decode() for u in used]
if used != [r.get("Id") for r in own]:
    errors.append("ids the document uses, in its order: %s; relationships: %s" % (used, [r.get("Id") for r in own]))
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

/usr/bin/python3 - "$docx" <<'PY' || fail "python-docx"
import sys, docx
d = docx.Document(sys.argv[1])
want = [["Route", "Departs", "Arrives", "Fare"],
        ["Northpier", "07:15", "08:40", "12.50"],
        ["Saltmarsh", "09:05", "10:55", "17.25"]]
errors = []
if len(d.tables) != 1:
    errors.append("%d tables, want 1" % len(d.tables))
else:
    t = d.tables[0]
    got = [[" ".join(c.text.split()) for c in row.cells] for row in t.rows]
    if len(t.rows) != 3 or len(t.columns) != 4 or got != want:
        errors.append("table %d x %d: %s" % (len(t.rows), len(t.columns), got))
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

mkdir -p "$work/home"
HOME="$work/home" timeout 120 soffice --headless --infilter="MS Word 2007 XML" --convert-to txt:Text --outdir "$work/lo" "$docx" \
  > "$work/lo.log" 2>&1 || fail "LibreOffice text: $(cat "$work/lo.log")"
/usr/bin/python3 - "$work/lo/links_picture_table.txt" <<'PY' || fail "LibreOffice text"
import sys
text = " ".join(open(sys.argv[1], encoding="utf-8-sig").read().split())
paragraphs = [
  "Our harbour office opens at seven in the morning and closes at six in the evening on every working "
  "day of the year, except on public holidays when the ferry timetable of the winter season applies to all routes.",
  "Timetables and fares for every route are listed on www.example.org/guide together with the rules for "
  "bicycles and pets. Questions about lost property go to help@example.org by mail only.",
]
at = [text.find(p) for p in paragraphs]
if -1 in at or at != sorted(at):
  print("paragraphs missing or out of order (positions %s) in: %s" % (at, text[:600]), file=sys.stderr)
  sys.exit(1)
PY
HOME="$work/home" timeout 120 soffice --headless --infilter="MS Word 2007 XML" --convert-to pdf --outdir "$work/lo" "$docx" \
  > "$work/lo.log" 2>&1 || fail "LibreOffice PDF: $(cat "$work/lo.log")"
if [ -s "$work/lo/links_picture_table.pdf" ]; then
  pages_of() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
  size_of() { pdfinfo "$1" | awk '/^Page size:/ {print $3, $5}'; }
  [ "$(pages_of "$PDF")" = "$(pages_of "$work/lo/links_picture_table.pdf")" ] \
    || fail "LibreOffice prints $(pages_of "$work/lo/links_picture_table.pdf") pages, the PDF has $(pages_of "$PDF")"
  read -r w1 h1 <<< "$(size_of "$PDF")"
  read -r w2 h2 <<< "$(size_of "$work/lo/links_picture_table.pdf")"
  awk -v a="$w1" -v b="$h1" -v c="$w2" -v d="$h2" \
    'BEGIN { e = a - c; f = b - d; exit !(e <= 1 && e >= -1 && f <= 1 && f >= -1) }' \
    || fail "page size $w2 x $h2, the PDF's is $w1 x $h1"
else
  fail "LibreOffice wrote no PDF"
fi
[ $status -eq 0 ] && echo PASS
exit $status
