#!/usr/bin/env bash
# An inline image that cannot be loaded inside a form or a soft mask's form
# is left out, and the content that drew the form goes on; a shading pattern whose shading fails for a
# fault of its own paints nothing, and what is painted in it is still read
# (fixtures: tools/fixtures/robustness_inline_in_forms.py and
# robustness_shading_patterns.py). Every word pdftotext prints is in the
# text and Word outputs (opened by python-docx), the job exits 0 and names
# the page on a "warning:" line, and the page image shows what the page
# draws: the engine's own drawing of the page, or, where the engine ends the
# page at the form, its drawing of the same page with a picture it can load,
# below the form. The same pages without a fault convert without a warning.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
source "$SRC/tests/e2e/lib/need.sh"
need_python docx PIL
need pdftotext mutool
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for script in robustness_inline_in_forms.py robustness_shading_patterns.py; do
  /usr/bin/python3 "$SRC/tools/fixtures/$script" "$OUT/in" || fail "cannot make the fixtures of $script"
done

# The page images are compared at this resolution, below this many points
# from the top: the form's picture, the only thing the pages of a row draw
# apart, lies above it.
DPI=72
BELOW_FORM=240

# name, whether content is left out, the page whose engine drawing the page
# image must match, and from how far down (points from the top)
rows=(
  inline_form_no_tint:1:inline_form_whole_tint:$BELOW_FORM
  inline_form_short_tint:1:inline_form_whole_tint:$BELOW_FORM
  inline_form_too_wide:1:inline_form_whole_tint:$BELOW_FORM
  inline_form_whole_tint:0:inline_form_whole_tint:$BELOW_FORM
  inline_mask_no_tint:1:inline_mask_whole_tint:$BELOW_FORM
  inline_mask_short_tint:1:inline_mask_whole_tint:$BELOW_FORM
  inline_mask_whole_tint:0:inline_mask_whole_tint:$BELOW_FORM
)
for cause in function_number function_name function_dangling function_empty function_count colorspace \
             shading_type shading_number no_shading; do
  rows+=("shading_pattern_$cause:1:shading_pattern_$cause:0")
done
rows+=(shading_bare_function_number:0:shading_bare_function_number:0)

for row in "${rows[@]}"; do
  IFS=: read -r name damaged reference top <<<"$row"
  pdf="$OUT/in/$name.pdf"
  for type in txt docx png; do
    o="$OUT/$name-$type"
    opts=(--to "$type")
    [ "$type" = png ] && opts+=(--dpi "$DPI")
    rc=0
    "$BIN" convert --quiet "${opts[@]}" --out "$o" "$pdf" >"$o.out" 2>"$o.err" || rc=$?
    [ "$rc" -eq 0 ] || fail "$name $type: exit status $rc: $(cat "$o.err")"
    if [ "$damaged" = 1 ]; then
      grep -q "^warning: .*$name.pdf: page 1 holds content that could not be drawn" "$o.err" ||
        fail "$name $type: no warning naming page 1: $(cat "$o.err")"
    else
      [ ! -s "$o.err" ] || fail "$name $type: $(cat "$o.err")"
    fi
  done
  pdftotext "$pdf" "$OUT/$name.pdftotext" 2>/dev/null || fail "$name: pdftotext failed"
  /usr/bin/python3 - "$OUT/$name.pdftotext" "$OUT/$name-txt/$name.txt" "$OUT/$name-docx/$name.docx" <<'PYEOF' ||
import docx, sys
words = open(sys.argv[1], encoding="utf-8").read().split()
assert "Before" in words and len(words) > 4, words
outputs = {"txt": open(sys.argv[2], encoding="utf-8-sig").read(),
           "docx": " ".join(p.text for p in docx.Document(sys.argv[3]).paragraphs)}
for kind, text in outputs.items():
    missing = [w for w in words if w not in text.split()]
    assert not missing, (kind, missing, text)
    assert "Garbage" not in text.split(), (kind, text)
PYEOF
    fail "$name: the outputs lack words pdftotext reads"
  png="$OUT/$name-png/$name/1.png"
  [ -s "$png" ] || png="$OUT/$name-png/$name.png"
  [ -s "$png" ] || fail "$name: no page image"
  # mutool's status counts the errors it stepped past; the drawing is read
  # below.
  mutool draw -q -r "$DPI" -o "$OUT/$reference.engine.png" "$OUT/in/$reference.pdf" 1 2>/dev/null || true
  [ -s "$OUT/$reference.engine.png" ] || fail "$name: mutool cannot draw $reference"
  /usr/bin/python3 - "$png" "$OUT/$reference.engine.png" "$top" <<'PYEOF' ||
import sys
from PIL import Image
ours, engine = (Image.open(p).convert("L") for p in sys.argv[1:3])
assert ours.size == engine.size, (ours.size, engine.size)
top = int(int(sys.argv[3]) * engine.height / 792)
box = (0, top, engine.width, engine.height)
ours, engine = ours.crop(box), engine.crop(box)
# The region is not blank: the page draws words and shapes there.
DARK = 128
assert min(engine.getdata()) < DARK, "the reference draws nothing there"
# Two drawings of one page by one engine differ at most in the shade of an
# edge: a pixel this far from its twin is drawn apart, and more than one in
# this many of them is a drawing apart.
FAR = 64
PIXELS_PER_ONE_APART = 1000
far = sum(abs(a - b) > FAR for a, b in zip(ours.getdata(), engine.getdata()))
assert far <= engine.width * engine.height // PIXELS_PER_ONE_APART, ("pixels far apart", far)
PYEOF
    fail "$name: the page image does not show what the page draws (against the engine's drawing of $reference)"
done
echo PASS
