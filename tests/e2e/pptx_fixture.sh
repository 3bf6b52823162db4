#!/usr/bin/env bash
# Three pages (letter with text, links, a picture, a triangle, two rules, a
# merged table and turned text; A4 landscape; 500 x 500 pt) become a
# presentation that every reader here accepts: a sound zip of well-formed
# parts without template leftovers, one slide per page listed everywhere,
# every relationship resolved, the links as external targets, full table
# rows; LibreOffice prints three pages of the slide size holding the
# fixture's words, the picture and both rules. The fixture comes from
# tools/fixtures/make_pptx_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdfinfo pdftotext
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}/pptx"
PDF="$FIX/three_pages.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$work/tmp"
TMPDIR="$work/tmp" "$BIN" convert "$PDF" --to pptx --out "$work/out" > "$work/log" 2>&1 \
  || fail "convert: $(cat "$work/log")"
pptx="$work/out/three_pages.pptx"
[ -s "$pptx" ] || { fail "no three_pages.pptx: $(ls "$work/out" 2>&1)"; exit 1; }
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(cd "$work/tmp" && find . | head)"

unzip -tq "$pptx" > "$work/unzip.log" 2>&1 || fail "unzip -t: $(cat "$work/unzip.log")"
mkdir "$work/x"
(cd "$work/x" && unzip -q "$pptx") || fail "cannot unpack"
while IFS= read -r -d '' part; do
  xmllint --noout "$part" 2> "$work/xml.err" || fail "malformed ${part#"$work"/x/}: $(head -3 "$work/xml.err")"
done < <(find "$work/x" -type f \( -name '*.xml' -o -name '*.rels' \) -print0)

/usr/bin/python3 - "$pptx" <<'PY' || fail "package structure"
import posixpath, re, sys, zipfile
from lxml import etree
z = zipfile.ZipFile(sys.argv[1])
names = set(n for n in z.namelist() if not n.endswith("/"))
errors = []
NS = {"p": "http://schemas.openxmlformats.org/presentationml/2006/main",
      "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
      "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
      "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
      "rel": "http://schemas.openxmlformats.org/package/2006/relationships"}
for n in names:
    base = n.rsplit("/", 1)[-1]
    if base in (".DS_Store", "temp.rels") or "QuibrixPDFTempDir" in n:
        errors.append("leftover " + n)
slides = sorted(n for n in names if re.fullmatch(r"ppt/slides/slide\d+\.xml", n))
if slides != ["ppt/slides/slide%d.xml" % k for k in (1, 2, 3)]:
    errors.append("slides: %s" % slides)
types = etree.fromstring(z.read("[Content_Types].xml"))
overrides = [o.get("PartName") for o in types.findall("ct:Override", NS)
             if o.get("ContentType").endswith("presentationml.slide+xml")]
if overrides != ["/" + s for s in slides]:
    errors.append("slide overrides: %s" % overrides)
defaults = {d.get("Extension") for d in types.findall("ct:Default", NS)}
declared = {o.get("PartName")[1:] for o in types.findall("ct:Override", NS)}
for n in names:
    if n not in declared and n.rsplit(".", 1)[-1] not in defaults:
        errors.append("no content type for " + n)
pres = etree.fromstring(z.read("ppt/presentation.xml"))
ids = [(s.get("id"), s.get("{%s}id" % NS["r"])) for s in pres.find("p:sldIdLst", NS)]
if ids != [("256", "rId8"), ("257", "rId9"), ("258", "rId10")]:
    errors.append("sldIdLst: %s" % ids)
size = pres.find("p:sldSz", NS)
if (size.get("cx"), size.get("cy")) != ("10693400", "10058400"):
    errors.append("sldSz %s x %s" % (size.get("cx"), size.get("cy")))

def rels_of(part):
    d, b = posixpath.split(part)
    rp = posixpath.join(d, "_rels", b + ".rels")
    out = {}
    if rp in names:
        for r in etree.fromstring(z.read(rp)).findall("rel:Relationship", NS):
            out[r.get("Id")] = r
    return out

for part in ["ppt/presentation.xml", "_rels/"] + slides + ["ppt/slideMasters/slideMaster1.xml"]:
    src = "" if part == "_rels/" else part
    for rid, r in (rels_of(src) if src else {r.get("Id"): r for r in etree.fromstring(z.read("_rels/.rels"))}).items():
        if r.get("TargetMode") == "External":
            continue
        target = posixpath.normpath(posixpath.join(posixpath.dirname(src), r.get("Target")))
        if target not in names:
            errors.append("%s %s points at a missing part %s" % (part, rid, target))
links = []
for s in slides:
    rels = rels_of(s)
    xml = etree.fromstring(z.read(s))
    used = xml.xpath("//@r:id | //@r:embed", namespaces=NS)
    for rid in used:
        if rid not in rels:
            errors.append("%s uses %s which it does not define" % (s, rid))
    for r in rels.values():
        if r.get("Type").endswith("/hyperlink"):
            if r.get("TargetMode") != "External":
                errors.append("%s: hyperlink %s not external" % (s, r.get("Target")))
            links.append(r.get("Target"))
    for tbl in xml.iter("{%s}tbl" % NS["a"]):
        cols = len(tbl.findall("a:tblGrid/a:gridCol", NS))
        for tr in tbl.findall("a:tr", NS):
            if len(tr.findall("a:tc", NS)) != cols:
                errors.append("%s: a row of %d cells in a grid of %d" % (s, len(tr.findall("a:tc", NS)), cols))
        merged = [(tc.get("rowSpan"), tc.get("gridSpan"), tc.get("vMerge"), tc.get("hMerge"))
                  for tc in tbl.iter("{%s}tc" % NS["a"])]
        if ("2", "2", None, None) not in merged:
            errors.append("%s: no cell spanning two rows and two columns: %s" % (s, merged))
for want in ("https://www.example.org/ferry", "mailto:crew@example.org"):
    if want not in links:
        errors.append("no hyperlink to %s (have %s)" % (want, links))
if z.read("ppt/media/1image.jpeg")[:2] != b"\xff\xd8":
    errors.append("ppt/media/1image.jpeg is not a JPEG")
if z.read("docProps/thumbnail.jpeg")[:2] != b"\xff\xd8":
    errors.append("the thumbnail is not a JPEG")
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

mkdir -p "$work/home"
HOME="$work/home" timeout 120 soffice --headless --convert-to pdf --outdir "$work/lo" "$pptx" \
  > "$work/lo.log" 2>&1 || fail "LibreOffice PDF: $(cat "$work/lo.log")"
lopdf="$work/lo/three_pages.pdf"
if [ -s "$lopdf" ]; then
  [ "$(pdfinfo "$lopdf" | awk '/^Pages:/ {print $2}')" = 3 ] || fail "LibreOffice prints $(pdfinfo "$lopdf" | grep Pages)"
  for p in 1 2 3; do
    pdfinfo -f $p -l $p "$lopdf" | awk -v p=$p '/^Page.*size:/ {
      if ($4 < 841 || $4 > 843 || $6 < 791 || $6 > 793) { print "page " p " is " $4 " x " $6 " pt"; exit 1 } }' \
      || fail "slide size"
  done
  pdftotext "$lopdf" "$work/lo.txt"
  /usr/bin/python3 - "$FIX/three_pages.txt" "$work/lo.txt" <<'PY' || fail "words"
import collections, re, sys
words = lambda path: collections.Counter(re.findall(r"[\w@./:'-]+", open(path, encoding="utf-8").read().replace(";", " ")))
want, got = words(sys.argv[1]), words(sys.argv[2])
found = sum(min(n, got[w]) for w, n in want.items())
share = found / sum(want.values())
missing = sorted(set(want) - set(got))
print("%.1f %% of the fixture's words; missing: %s" % (100 * share, missing))
sys.exit(0 if share >= 0.98 else 1)
PY
  pdfimages -list -f 1 -l 1 "$lopdf" | awk 'NR > 2' | grep . > /dev/null || fail "no picture on slide 1"
  # Both rules: dark pixels along them on slide 1 (72 dpi, page 1 is drawn
  # from the slide's top-left corner; the fixture's rules in PDF points
  # from the bottom of a 792 pt page).
  pdftoppm -r 72 -f 1 -l 1 -gray "$lopdf" "$work/slide"
  /usr/bin/python3 - "$work"/slide*.pgm <<'PY' || fail "rules"
import sys
from PIL import Image
img = Image.open(sys.argv[1])
w, h = img.size
px = img.load()
dark = lambda x, y: min(px[x, yy] for yy in range(max(0, y - 2), min(h, y + 3))) < 110
dark_v = lambda x, y: min(px[xx, y] for xx in range(max(0, x - 2), min(w, x + 3))) < 110
row = 792 - 150
hits = sum(dark(x, row) for x in range(80, 530))
col = 560
vhits = sum(dark_v(col, y) for y in range(792 - 415, 792 - 85))
print("horizontal rule: %d of 450 columns dark; vertical rule: %d of 330 rows dark" % (hits, vhits))
ok = 0.4 * 450 <= hits and vhits >= 0.9 * 330
sys.exit(0 if ok else 1)
PY
else
  fail "LibreOffice wrote no PDF: $(cat "$work/lo.log")"
fi
exit $status
