#!/usr/bin/env bash
# A page that paints pictures and then words over them (captions on a
# photo, a table over the one picture of its frame and row shading) becomes
# .rtf and .doc that LibreOffice prints with every word readable and every
# picture on its own box: the pictures stand behind the text. The fixture
# comes from tools/fixtures/make_rtf_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdftotext pdftoppm
need_python PIL
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/rtf/captions_on_photo.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The pictures' boxes as the page model holds them.
"$BIN" dump "$PDF" --page 1 > "$work/dump.json" || fail "dump"

for kind in rtf doc; do
  "$BIN" convert "$PDF" --to "$kind" --out "$work/out" > "$work/log" 2>&1 || fail "convert --to $kind: $(cat "$work/log")"
  doc="$work/out/captions_on_photo.$kind"
  [ -s "$doc" ] || { fail "no $kind document"; continue; }
  mkdir -p "$work/home" "$work/lo-$kind"
  HOME="$work/home" timeout 180 soffice --headless --convert-to pdf --outdir "$work/lo-$kind" "$doc" > "$work/lo.log" 2>&1 \
    || fail "LibreOffice to pdf ($kind): $(cat "$work/lo.log")"
  printed="$work/lo-$kind/captions_on_photo.pdf"
  [ -s "$printed" ] || { fail "LibreOffice printed no $kind"; continue; }
  pdftotext -bbox -f 1 -l 1 "$printed" "$work/words-$kind.html" || fail "pdftotext ($kind)"
  pdftoppm -r 72 -f 1 -l 1 -singlefile -png "$printed" "$work/page-$kind" || fail "pdftoppm ($kind)"
  /usr/bin/python3 - "$work/words-$kind.html" "$work/page-$kind.png" "$work/dump.json" <<'PY' || fail "$kind as LibreOffice prints it"
import json, re, sys
from PIL import Image
words_html, png, dump = sys.argv[1:]
img = Image.open(png).convert("RGB")
errors = []
# The fixture's words; 12 and 14 pt letters cover far more pixels than
# this at 72 dpi, and none when a picture lies over them.
WORDS = ("Puffins nest on the cliffs Gannets dive for fish The ferry leaves at noon "
         "Puffin Cliffs Gannet Sea Razorbill Ledges").split()
VISIBLE = 10
DARK = 100  # anti-aliased black letter strokes reach well below this
printed = {}
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                     open(words_html).read()):
    printed.setdefault(m.group(5), []).append([float(v) for v in m.groups()[:4]])
def dark(box):
    x0, y0, x1, y1 = (int(v) for v in box)
    return sum(1 for x in range(x0, x1) for y in range(y0, y1)
               if all(c < DARK for c in img.getpixel((x, y))))
for word in sorted(set(WORDS)):
    boxes = printed.get(word, [])
    if len(boxes) != WORDS.count(word):
        errors.append("%s printed %d times" % (word, len(boxes)))
    for box in boxes:
        if dark(box) < VISIBLE:
            errors.append("%s at %.0f, %.0f is hidden" % (word, box[0], box[1]))
# Each picture covers its own box: not grown, not moved.
LOOK_AROUND, EDGE = 8, 1.5
painted = lambda p: min(p) < 235
for x, y, w, h in (image["box"] for image in json.load(open(dump))["images"]):
    xs, ys = [], []
    for px in range(max(0, int(x - LOOK_AROUND)), min(img.width, int(x + w + LOOK_AROUND))):
        for py in range(max(0, int(y - LOOK_AROUND)), min(img.height, int(y + h + LOOK_AROUND))):
            if painted(img.getpixel((px, py))):
                xs.append(px)
                ys.append(py)
    got = (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None
    want = (x, y, x + w, y + h)
    if not got or any(abs(a - b) > EDGE for a, b in zip(got, want)):
        errors.append("picture of box %s printed over %s" % (["%.1f" % v for v in want], got))
if errors:
    print("\n".join(errors))
    sys.exit(1)
PY
done
exit $status
