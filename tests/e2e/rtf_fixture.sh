#!/usr/bin/env bash
# Two pages (letter: a three-line paragraph with a bold word, a web link and a
# mail link, a filled triangle, a JPEG picture, a 2 x 2 table whose first row
# is one cell and a 3 x 2 table whose left column is one cell; A4 landscape:
# text) become one RTF document: ASCII with balanced groups, the paper sizes
# of both pages, one font entry per font name of the page model, and a
# document that LibreOffice reads back with the paragraph, the bold run, the
# exact link targets, both merges and the text in reading order. ".doc" is
# the same document under its own name. The fixture comes from
# tools/fixtures/make_rtf_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
PDF="${DV_FIXTURES:?}/rtf/two_pages.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$work/tmp"
TMPDIR="$work/tmp" "$BIN" convert "$PDF" --to rtf --out "$work/out" > "$work/log" 2>&1 || fail "convert: $(cat "$work/log")"
rtf="$work/out/two_pages.rtf"
[ -s "$rtf" ] || { fail "no two_pages.rtf: $(ls "$work/out" 2>&1)"; exit 1; }
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind"
[ "$(ls -A "$work/out")" = "two_pages.rtf" ] || fail "more than the document in the output folder: $(ls -A "$work/out")"
/usr/bin/python3 "$SRC/tools/check/rtf_file.py" "$rtf" || fail "not ASCII or unbalanced"

# The font names of the page model, both pages, in order of first use.
for page in 1 2; do
  "$BIN" dump "$PDF" --page $page > "$work/dump$page.json" || fail "dump page $page"
done
/usr/bin/python3 - "$rtf" "$work/dump1.json" "$work/dump2.json" <<'PY' || fail "document structure"
import json, re, sys
doc = open(sys.argv[1], encoding="ascii").read()
errors = []
names = []
def walk(o):
    if isinstance(o, dict):
        if "text" in o and isinstance(o.get("font"), dict) and o["font"]["name"] not in names:
            names.append(o["font"]["name"])
        for v in o.values():
            walk(v)
    elif isinstance(o, list):
        for v in o:
            walk(v)
for path in sys.argv[2:]:
    walk(json.load(open(path)))
table = re.match(r"\{\\rtf1\\ansi\\ansicpg936 \{\\fonttbl (.*?)\}\{\\stylesheet", doc)
if not table:
    errors.append("no font table at the start")
else:
    entries = re.findall(r"\{\\f(\d+)\\fnil\\fcharset0 ([^;]*);\}", table.group(1))
    want = [(str(i), n) for i, n in enumerate(names)]
    if entries != want:
        errors.append("font table %s, page model fonts %s" % (entries, want))
settings = doc[: doc.index("\\sectd")]
if "\\paperw12240\\paperh15840" not in settings:
    errors.append("settings without the letter paper: %r" % settings[-120:])
pages = doc.split("\\sect\\sectd\\sbkpage")
if len(pages) != 2:
    errors.append("%d new-page sections, not 1" % (len(pages) - 1))
elif "\\paperw16840\\paperh11900" not in pages[1][:4000]:
    errors.append("page 2 lacks its A4 landscape paper")
# The filled triangle is a picture of its path behind the text (a reader
# may set a drawing object in front of it whatever it asks).
if doc.count("\\emfblip") != 1 or "{\\sn shapeType}{\\sv 75}" not in doc or "\\shpfblwtxt1" not in doc:
    errors.append("the triangle is not one picture behind the text")
if doc.count("\\jpegblip") != 1:
    errors.append("%d pictures, not 1" % doc.count("\\jpegblip"))
if errors:
    print("\n".join(errors))
    sys.exit(1)
PY

# ".doc" is the same RTF; only the random shape numbers differ between runs.
"$BIN" convert "$PDF" --to doc --out "$work/out" > "$work/log" 2>&1 || fail "convert --to doc: $(cat "$work/log")"
doc="$work/out/two_pages.doc"
[ -s "$doc" ] || fail "no two_pages.doc"
mask() { sed -E 's/\\shplid[0-9]+/\\shplidN/g; s/\{\\sn lTxid\}\{\\sv [0-9]+\}/{\\sn lTxid}{\\sv N}/g' "$1"; }
cmp -s <(mask "$rtf") <(mask "$doc") || fail ".doc differs from .rtf beyond the shape numbers"

mkdir -p "$work/lo" "$work/home"
HOME="$work/home" timeout 180 soffice --headless --convert-to docx --outdir "$work/lo" "$rtf" > "$work/lo.log" 2>&1 \
  || fail "LibreOffice to docx: $(cat "$work/lo.log")"
/usr/bin/python3 - "$work/lo/two_pages.docx" <<'PY' || fail "LibreOffice's docx"
import sys
import docx
d = docx.Document(sys.argv[1])
errors = []
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
def text(element):
  return " ".join("".join(t.text or "" for t in element.iter(W + "t")).split())
lines = ["The harbour office opens at seven every morning and the timetables",
       "for all routes are listed on example.org/a?x=1&y=2 with the fares",
       "while questions about lost property go to desk@example.org by mail."]
want = " ".join(lines)
# Link text stands in w:hyperlink, which python-docx's paragraph text leaves out.
paras = [text(p._p) for p in d.paragraphs]
if want not in paras:
  errors.append("the three lines are not one paragraph: %s" % [p for p in paras if p][:4])
bold = [r.text.strip() for p in d.paragraphs for r in p.runs if r.bold and r.text.strip()]
if bold != ["harbour"]:
  errors.append("bold runs %s" % bold)
targets = sorted(r.target_ref for r in d.part.rels.values() if r.reltype.endswith("/hyperlink"))
if targets != ["http://example.org/a?x=1&y=2", "mailto:desk@example.org"]:
  errors.append("hyperlink targets %s" % targets)
across = [t for t in d.tables if "Timetable for the winter season" in text(t._tbl)]
if len(across) != 1:
  errors.append("no table with the merged first row")
else:
  t = across[0]
  first = t.rows[0]._tr.tc_lst
  span = first[0].tcPr.gridSpan.val if first and first[0].tcPr is not None and first[0].tcPr.gridSpan is not None else 1
  if len(t.rows) != 2 or len(first) != 1 or span != 2:
      errors.append("merged-across table: %d rows, %d cells in row 1 spanning %s" % (len(t.rows), len(first), span))
cells = [text(tc) for t in d.tables for tc in t._tbl.iter(W + "tc")]
if sum(c.count("Ferries") for c in cells) != 1:
  errors.append("the merged-down cell's text appears %d times: %s" % (sum(c.count("Ferries") for c in cells), cells))
if errors:
  print("\n".join(errors))
  sys.exit(1)
PY
HOME="$work/home" timeout 180 soffice --headless --convert-to pdf --outdir "$work/lo" "$rtf" > "$work/lo.log" 2>&1 \
  || fail "LibreOffice to pdf: $(cat "$work/lo.log")"
pdfinfo -f 1 -l 9 "$work/lo/two_pages.pdf" > "$work/info" 2>&1 || fail "pdfinfo: $(cat "$work/info")"
/usr/bin/python3 - "$work/info" <<'PY' || fail "page count or size"
import re, sys
info = open(sys.argv[1]).read()
pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
sizes = [(float(w), float(h)) for w, h in re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)", info, re.M)]
want = [(612, 792), (842, 595)]
ok = pages == 2 and all(abs(a - c) <= 1 and abs(b - d) <= 1 for (a, b), (c, d) in zip(sizes, want))
if not ok:
  print("pages %d, sizes %s" % (pages, sizes))
  sys.exit(1)
PY
# The triangle is drawn as its path, not as a box over its bounds: the
# box's top corners stay white, the middle of its base is red.
pdftoppm -r 72 -f 1 -l 1 -png "$work/lo/two_pages.pdf" "$work/page" || fail "pdftoppm"
/usr/bin/python3 - "$work"/page-1.png <<'PY' || fail "the triangle"
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
red = lambda p: p[0] > 180 and p[1] < 120 and p[2] < 120
# Fixture: corners (72, 557), (162, 557), (117, 627) in PDF points; y from the top here.
corner, base = img.getpixel((76, 792 - 622)), img.getpixel((117, 792 - 562))
if red(corner) or not red(base):
  print("top-left corner of the triangle's box %s, middle of its base %s" % (corner, base))
  sys.exit(1)
PY
pdftotext "$PDF" "$work/src.txt" && pdftotext "$work/lo/two_pages.pdf" "$work/out.txt" || fail "pdftotext"
/usr/bin/python3 - "$work/src.txt" "$work/out.txt" <<'PY' || fail "words in reading order"
import sys
a = open(sys.argv[1]).read().split()
b = open(sys.argv[2]).read().split()
# Longest common subsequence: the source's words found in the same order.
prev = [0] * (len(b) + 1)
for x in a:
  cur = [0]
  for j, y in enumerate(b):
      cur.append(prev[j] + 1 if x == y else max(prev[j + 1], cur[j]))
  prev = cur
share = prev[-1] / max(1, len(a))
if share < 0.98:
  print("only %.1f %% of %d words in order" % (100 * share, len(a)))
  sys.exit(1)
PY
HOME="$work/home" timeout 180 soffice --headless --convert-to pdf --outdir "$work/lodoc" "$doc" > "$work/lo.log" 2>&1 \
  && [ -s "$work/lodoc/two_pages.pdf" ] || fail "LibreOffice cannot open the .doc: $(cat "$work/lo.log")"

# An output folder that cannot be written: one line, non-zero exit, no file.
"$BIN" convert "$PDF" --to rtf --out /dev/null/sub > /dev/null 2> "$work/stderr"
[ $? -ne 0 ] || fail "unwritable: exit 0"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "unwritable: $(cat "$work/stderr")"
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/ro" && chmod 555 "$work/ro"
  "$BIN" convert "$PDF" --to rtf --out "$work/ro" > /dev/null 2> "$work/stderr"
  [ $? -ne 0 ] && [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "read-only folder: $(cat "$work/stderr")"
  [ -z "$(ls -A "$work/ro")" ] || fail "read-only folder got output"
fi
exit $status
