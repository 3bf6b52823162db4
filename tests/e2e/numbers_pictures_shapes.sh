#!/usr/bin/env bash
# A page with two photographs, a filled rectangle, a dashed line and a curve
# becomes a Numbers document that the checker and both readers here accept:
# LibreOffice puts the two pictures at their page positions and sizes and
# draws one object per shape written. With --numbers-one-sheet the second
# page of a two-page file lands below the first page's content. A second
# conversion gets "(1)" in its name, and an output folder that cannot be
# written gives one clear line, a non-zero exit and no file.
# Fixtures: tools/fixtures/make_numbers_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}/numbers"
CHECK="$SRC/tools/check/numbers_package.py"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$work/tmp" "$work/home"
convert() { TMPDIR="$work/tmp" "$BIN" convert "$@" > "$work/log" 2>&1 || fail "convert $*: $(cat "$work/log")"; }
to_ods() {  # document, output folder
  HOME="$work/home" timeout 120 soffice --headless --norestore --convert-to ods --outdir "$2" "$1" \
    > "$work/lo.log" 2>&1 || fail "LibreOffice: $(cat "$work/lo.log")"
}

convert "$FIX/pictures_shapes.pdf" --to numbers --out "$work/out"
doc="$work/out/pictures_shapes.numbers"
[ -s "$doc" ] || { fail "no pictures_shapes.numbers: $(ls "$work/out" 2>&1)"; exit 1; }
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(cd "$work/tmp" && find . | head)"
"$CHECK" "$doc" --quiet || fail "numbers-check"
unzip -p "$doc" index.xml > "$work/index.xml"
xmllint --noout "$work/index.xml" || fail "xmllint"
[ "$(unzip -Z1 "$doc" | sort | tr '\n' ' ')" = "index.xml picture-0.jpeg picture-1.jpeg " ] \
  || fail "package entries: $(unzip -Z1 "$doc" | tr '\n' ' ')"

to_ods "$doc" "$work/lo"
/usr/bin/python3 - "$work/lo/pictures_shapes.ods" "$work/index.xml" <<'PY' || fail "LibreOffice's reading of the pictures and shapes"
import sys, zipfile
from lxml import etree
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"}
src = {"sf": "http://developer.apple.com/namespaces/sf", "sfa": "http://developer.apple.com/namespaces/sfa"}
def pt(v):
  return float(v[:-2]) * 72 if v.endswith("in") else float(v[:-2]) * 72 / 2.54 if v.endswith("cm") else float(v)
content = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
index = etree.parse(sys.argv[2])
errors = []
sheet = content.find(".//table:table[@table:name='Sheet 1']", ns)
if sheet is None:
  sys.exit("no sheet 'Sheet 1' in the .ods")
frames = [f for f in sheet.iter("{%s}frame" % ns["draw"]) if f.find("draw:image", ns) is not None]
# Where the fixture draws them (x, y from the top); their sizes as the page
# model has them, which is what the document writes.
want_pos = [(72, 72), (330, 90)]
sizes = [(float(m.find("sf:geometry/sf:size", src).get("{%s}w" % src["sfa"])),
        float(m.find("sf:geometry/sf:size", src).get("{%s}h" % src["sfa"]))) for m in index.iter("{%s}media" % src["sf"])]
got = sorted((pt(f.get("{%s}x" % ns["svg"])), pt(f.get("{%s}y" % ns["svg"])),
            pt(f.get("{%s}width" % ns["svg"])), pt(f.get("{%s}height" % ns["svg"]))) for f in frames)
if len(got) != 2:
  errors.append("%d picture frames, want 2" % len(got))
for (x, y, w, h), (wx, wy), (sw, sh) in zip(got, want_pos, sizes):
  if abs(x - wx) > 1 or abs(y - wy) > 1:
      errors.append("picture at %.1f, %.1f, want %d, %d" % (x, y, wx, wy))
  if abs(w - sw) > 1 or abs(h - sh) > 1:
      errors.append("picture %.1f x %.1f, the document says %.1f x %.1f" % (w, h, sw, sh))
shapes = len(index.findall(".//sf:drawables/sf:shape", src))
drawn = sum(1 for tag in ("polygon", "line", "path", "polyline") for _ in sheet.iter("{%s}%s" % (ns["draw"], tag)))
if shapes != 3 or drawn != shapes:
  errors.append("%d shapes written, %d drawing objects in the .ods (want 3 and 3)" % (shapes, drawn))
for e in errors:
  print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

# One sheet: the second page's picture goes below the first page's.
convert "$FIX/two_pages.pdf" --to numbers --out "$work/pages"
convert "$FIX/two_pages.pdf" --to numbers --numbers-one-sheet --out "$work/one"
"$CHECK" "$work/one/two_pages.numbers" --quiet || fail "numbers-check, one sheet"
to_ods "$work/pages/two_pages.numbers" "$work/lo-pages"
to_ods "$work/one/two_pages.numbers" "$work/lo-one"
/usr/bin/python3 - "$work/lo-pages/two_pages.ods" "$work/lo-one/two_pages.ods" <<'PY' || fail "one-sheet placement"
import sys, zipfile
from lxml import etree
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"}
def pt(v):
  return float(v[:-2]) * 72 if v.endswith("in") else float(v[:-2]) * 72 / 2.54
def frames(path):
  c = etree.fromstring(zipfile.ZipFile(path).read("content.xml"))
  out = []
  for t in c.findall(".//table:table", ns):
      for f in t.iter("{%s}frame" % ns["draw"]):
          out.append((t.get("{%s}name" % ns["table"]), pt(f.get("{%s}y" % ns["svg"])), pt(f.get("{%s}height" % ns["svg"]))))
  return out
pages, one = frames(sys.argv[1]), frames(sys.argv[2])
if len(pages) != 2 or len(one) != 2 or len({s for s, _, _ in one}) != 1:
  sys.exit("frames per page %s, on one sheet %s" % (pages, one))
first_bottom = pages[0][1] + pages[0][2]
want = pages[1][1] + first_bottom + 10
if abs(one[1][1] - want) > 1:
  sys.exit("second page's picture at y %.1f on the one sheet, want %.1f" % (one[1][1], want))
PY

# The same file again: a new name, the first file untouched.
convert "$FIX/pictures_shapes.pdf" --to numbers --out "$work/out"
[ -s "$work/out/pictures_shapes(1).numbers" ] || fail "second conversion: $(ls "$work/out")"

# Numbers jobs run without OCR: --ocr gives one note and a normal conversion.
TMPDIR="$work/tmp" "$BIN" convert "$FIX/pictures_shapes.pdf" --to numbers --ocr eng --quiet --out "$work/ocr" \
  > /dev/null 2> "$work/ocr.err" || fail "convert with --ocr: $(cat "$work/ocr.err")"
[ "$(grep -c . "$work/ocr.err")" = 1 ] && grep -q -- "--ocr" "$work/ocr.err" || fail "--ocr note: $(cat "$work/ocr.err")"
[ -s "$work/ocr/pictures_shapes.numbers" ] || fail "no document with --ocr"

# An output folder nobody may write into.
mkdir -p "$work/locked"
chmod 0555 "$work/locked"
as_user=()
if [ "$(id -u)" = 0 ] && command -v runuser > /dev/null; then
  chmod 0755 "$work" && chmod -R o+rX "$work/tmp" "$FIX" 2>/dev/null
  mkdir -p "$work/tmp-nobody" && chmod 0777 "$work/tmp-nobody"
  as_user=(runuser -u nobody --)
fi
TMPDIR="$work/tmp-nobody" "${as_user[@]}" "$BIN" convert "$FIX/pictures_shapes.pdf" --to numbers --out "$work/locked" \
  > "$work/locked.out" 2> "$work/locked.err"
rc=$?
[ $rc -ne 0 ] || fail "a folder that cannot be written converted with exit 0"
[ "$(wc -l < "$work/locked.err")" -ge 1 ] && [ "$(grep -vc '^$' "$work/locked.err")" -le 2 ] \
  || fail "messages for the locked folder: $(cat "$work/locked.err")"
[ -z "$(ls -A "$work/locked")" ] || fail "files left in the locked folder: $(ls -A "$work/locked")"
echo "locked folder: $(head -1 "$work/locked.err")"

[ $status -eq 0 ] && echo PASS
exit $status
