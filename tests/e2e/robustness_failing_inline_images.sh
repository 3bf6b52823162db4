#!/usr/bin/env bash
# An inline image that cannot be loaded, in a page's own content or in a
# form's (fixtures: tools/fixtures/robustness_failing_inline_images.py), is
# left out and the content after it converts: the text output holds every
# word of the page, and the Word output, as LibreOffice prints it, holds
# them where the page has them (the page with an honest picture, which
# pdftotext reads whole, tells both), with the good picture drawn after the
# failing one and nothing where the failing one stood. The job exits 0 and
# names the page on a "warning:" line; the honest page converts without one.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdftotext pdftoppm
need_python PIL
BIN="${DV_BIN:?}/docuvane"
FIXTURES="${DV_FIXTURES:?}/robustness"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

causes="no_tint short_tint dangling_tint devicen_tint flate_no_tint unknown_space icc_components zero_width too_high
        depth predictor fax_columns none"
names=()
for cause in $causes; do
  for where in page form; do
    name="inline_failing_${cause}_$where"
    pdf="$FIXTURES/$name.pdf"
    names+=("$name")
    for type in txt docx; do
      "$BIN" convert --quiet --to "$type" --out "$work/$type" "$pdf" > /dev/null 2> "$work/$name.$type.err" ||
        fail "$name $type: exit status $?: $(cat "$work/$name.$type.err")"
      if [ "$cause" = none ]; then
        [ ! -s "$work/$name.$type.err" ] || fail "$name $type: $(cat "$work/$name.$type.err")"
      else
        grep -q "^warning: .*$name.pdf: page 1 holds content that could not be drawn" "$work/$name.$type.err" ||
          fail "$name $type: no warning naming page 1: $(cat "$work/$name.$type.err")"
      fi
    done
  done
done

# One LibreOffice run prints every Word output.
mkdir -p "$work/home"
HOME="$work/home" timeout 300 soffice --headless --convert-to pdf --outdir "$work/printed" "$work"/docx/*.docx \
  > "$work/lo.log" 2>&1 || fail "LibreOffice to pdf: $(cat "$work/lo.log")"

for name in "${names[@]}"; do
  reference="$FIXTURES/inline_failing_none_${name##*_}.pdf"
  printed="$work/printed/$name.pdf"
  [ -s "$printed" ] || { fail "$name: LibreOffice printed nothing"; continue; }
  pdftotext -bbox "$reference" "$work/$name.reference.html" || fail "$name: pdftotext of the honest page"
  pdftotext -bbox -f 1 -l 1 "$printed" "$work/$name.printed.html" || fail "$name: pdftotext of the print"
  pdftoppm -r 72 -f 1 -l 1 -singlefile -gray -png "$printed" "$work/$name.printed" ||
    fail "$name: pdftoppm of the print"
  /usr/bin/python3 - "$work/$name.reference.html" "$work/txt/$name.txt" "$work/$name.printed.html" \
    "$work/$name.printed.png" "$name" <<'PY' || fail "$name: the outputs lack what the page shows"
import re, sys
from PIL import Image
reference_html, txt, printed_html, printed_png, name = sys.argv[1:]
WORD = r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)"[^>]*>([^<]*)</word>'
def words(path):
    return [(float(x), float(y), w) for x, y, w in re.findall(WORD, open(path, encoding="utf-8").read())]
reference = words(reference_html)
assert len(reference) > 6 and reference[0][2] == "Before", reference
errors = []
text = open(txt, encoding="utf-8-sig").read().split()
if text != [w for _, _, w in reference]:
    errors.append("txt %s, the page %s" % (text, [w for _, _, w in reference]))
printed = words(printed_html)
if [w for _, _, w in printed] != [w for _, _, w in reference]:
    errors.append("printed %s, the page %s" % ([w for _, _, w in printed], [w for _, _, w in reference]))
else:
    # A word lands where the page has it, within a few points.
    NEAR = 3
    for (px, py, w), (rx, ry, _) in zip(printed, reference):
        if abs(px - rx) > NEAR or abs(py - ry) > NEAR:
            errors.append("%s printed at %.1f, %.1f, on the page at %.1f, %.1f" % (w, px, py, rx, ry))
image = Image.open(printed_png).convert("L")
def dark(box):
    DARK = 128
    return any(image.getpixel((x, y)) < DARK for x in range(box[0], box[2]) for y in range(box[1], box[3]))
# The good picture (72, 300, 100 by 20 points from the bottom) is printed;
# where the failing one stood (72, 560, 48 by 10) only the honest one is.
if not dark((76, 474, 168, 490)):
    errors.append("the good picture is not printed")
if dark((74, 224, 118, 230)) != name.startswith("inline_failing_none_"):
    errors.append("the failing picture's place is printed wrongly")
if errors:
    print("\n".join(errors))
    sys.exit(1)
PY
done
[ "$status" -eq 0 ] && echo PASS
exit $status
