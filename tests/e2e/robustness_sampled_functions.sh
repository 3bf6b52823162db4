#!/usr/bin/env bash
# A shading or a colour whose sampled function holds fewer bytes than its
# samples: the text drawn after it survives in the page model (dump), in
# text and Word outputs (opened by python-docx) and in the page image, and
# the job names the page on a "warning:" line with exit status 0; so does
# a recognised (OCR) page. The same pages with whole functions convert
# without a warning. A shading pattern with such a function, as the fill or
# the stroke colour of a shape and then of text: every word pdftotext prints
# is in the text and Word outputs, and only the pattern's paint is left out
# of the page image.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
source "$SRC/tests/e2e/lib/need.sh"
need_python docx PIL
need pdftotext
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

/usr/bin/python3 "$SRC/tools/fixtures/robustness_sampled_functions.py" "$OUT/in" || fail "cannot make the fixtures"

# name, whether the function is damaged, whether the page image shows the
# text after it
for c in short_16bit:1:1 short_24bit:1:1 short_tint:1:1 whole_16bit:0:1 whole_tint:0:1 \
         short_pattern_fill:1:0 short_pattern_stroke:1:0 short_tiling:1:0 \
         whole_pattern_fill:0:1 whole_pattern_stroke:0:1; do
  IFS=: read -r stem damaged drawn <<<"$c"
  name="sampled_function_$stem"
  pdf="$OUT/in/$name.pdf"
  "$BIN" dump "$pdf" --page 1 >"$OUT/$name.json" || fail "$name: dump failed"
  /usr/bin/python3 - "$OUT/$name.json" <<'PYEOF' || fail "$name: the page model lacks the text after the function"
import json, sys
words = []
def walk(node):
    if node.get("type") == "word":
        words.append(node["text"])
    for key in ("children", "words"):
        for child in node.get(key, []):
            walk(child)
for flow in json.load(open(sys.argv[1]))["flows"]:
    walk(flow)
assert "After the fault" in " ".join(words), words
PYEOF
  for type in txt docx png; do
    o="$OUT/$name-$type"
    rc=0
    "$BIN" convert --quiet --to "$type" --out "$o" "$pdf" >"$o.out" 2>"$o.err" || rc=$?
    [ "$rc" -eq 0 ] || fail "$name $type: exit status $rc: $(cat "$o.err")"
    if [ "$damaged" = 1 ]; then
      grep -q "^warning: .*$name.pdf: page 1 " "$o.err" || fail "$name $type: no warning naming page 1: $(cat "$o.err")"
    else
      [ ! -s "$o.err" ] || fail "$name $type: $(cat "$o.err")"
    fi
    ! grep -q "no text found" "$o.err" "$o.out" || fail "$name $type: reported without text"
  done
  grep -q "After the fault" "$OUT/$name-txt/$name.txt" || fail "$name: the text after the function is lost"
  pdftotext "$pdf" "$OUT/$name.pdftotext" || fail "$name: pdftotext failed"
  /usr/bin/python3 - "$OUT/$name.pdftotext" "$OUT/$name-txt/$name.txt" "$OUT/$name-docx/$name.docx" <<'PYEOF' || fail "$name: the outputs lack words pdftotext reads"
import docx, sys
words = open(sys.argv[1], encoding="utf-8").read().split()
assert "After" in words, words
outputs = {"txt": open(sys.argv[2], encoding="utf-8-sig").read(),
           "docx": " ".join(p.text for p in docx.Document(sys.argv[3]).paragraphs)}
for kind, text in outputs.items():
    missing = [w for w in words if w not in text.split()]
    assert not missing, (kind, missing, text)
PYEOF
  png="$OUT/$name-png/$name.png"
  [ -s "$png" ] || png="$OUT/$name-png/$name/1.png"
  [ -s "$png" ] || fail "$name: no page image"
  # The text is drawn at 72, 650 in 12 points: dark pixels in its band of
  # the page image (page points from the top, scaled to the image), unless
  # its paint is the damaged pattern.
  /usr/bin/python3 - "$png" "$drawn" <<'PYEOF' || fail "$name: the page image does not show the text after the function as the page paints it"
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("L")
s = image.height / 792
box = (int(72 * s), int(130 * s), int(200 * s), int(146 * s))
assert (min(image.crop(box).getdata()) < 128) == (sys.argv[2] == "1"), box
PYEOF
done

# Recognition reads the page's raster: the text after the fault is drawn
# there and recognised, and the page is named.
name=sampled_function_short_24bit
rc=0
"$BIN" convert --quiet --to txt --ocr eng --out "$OUT/$name-ocr" "$OUT/in/$name.pdf" >"$OUT/ocr.out" 2>"$OUT/ocr.err" || rc=$?
[ "$rc" -eq 0 ] || fail "$name ocr: exit status $rc: $(cat "$OUT/ocr.err")"
grep -q "^warning: .*$name.pdf: page 1 " "$OUT/ocr.err" || fail "$name ocr: no warning naming page 1: $(cat "$OUT/ocr.err")"
grep -q "After the fault" "$OUT/$name-ocr/$name.txt" || fail "$name ocr: the text after the function was not recognised"
echo PASS
