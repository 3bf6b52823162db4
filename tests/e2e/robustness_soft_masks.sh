#!/usr/bin/env bash
# Painting through a soft mask whose form paints a page-sized grey rectangle
# (tools/fixtures/robustness_soft_masks.py): the Word output, as LibreOffice
# prints it, holds every word of the page and is white where the page is
# white. What the mask's form draws only sets how much of the masked
# painting shows, so none of it may come out as a shape or as words.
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

# fixture, the words of its page
for c in "luminosity:Before the mask After the mask" "alpha:Before the mask After the mask" \
         "words:Before the mask After the mask Masked" "nested:Before the mask After the mask"; do
  name="soft_mask_${c%%:*}"
  words="${c#*:}"
  pdf="$FIXTURES/$name.pdf"
  out="$work/$name"
  "$BIN" convert --quiet "$pdf" --to docx --out "$out" > /dev/null 2> "$work/log" || { fail "$name: convert: $(cat "$work/log")"; continue; }
  [ ! -s "$work/log" ] || fail "$name: $(cat "$work/log")"
  mkdir -p "$work/home"
  HOME="$work/home" timeout 180 soffice --headless --convert-to pdf --outdir "$out/lo" "$out/$name.docx" > "$work/lo.log" 2>&1 \
    || { fail "$name: LibreOffice to pdf: $(cat "$work/lo.log")"; continue; }
  printed="$out/lo/$name.pdf"
  [ -s "$printed" ] || { fail "$name: LibreOffice printed nothing"; continue; }
  pdftotext -bbox -f 1 -l 1 "$printed" "$out/words.html" || fail "$name: pdftotext"
  pdftoppm -r 72 -f 1 -l 1 -singlefile -gray -png "$printed" "$out/printed" || fail "$name: pdftoppm of the print"
  pdftoppm -r 72 -f 1 -l 1 -singlefile -gray -png "$pdf" "$out/source" || fail "$name: pdftoppm of the page"
  /usr/bin/python3 - "$out/words.html" "$out/printed.png" "$out/source.png" "$words" <<'PY' || fail "$name as LibreOffice prints it"
import re, sys
from PIL import Image, ImageFilter
words_html, printed_png, source_png, words = sys.argv[1:]
errors = []
printed_words = re.findall(r'<word [^>]*>([^<]*)</word>', open(words_html).read())
if printed_words != words.split():
    errors.append("printed words %s, the page's %s" % (printed_words, words.split()))
printed, source = Image.open(printed_png).convert("L"), Image.open(source_png).convert("L")
if printed.size != source.size:
    errors.append("printed %s, the page %s" % (printed.size, source.size))
else:
    # Away from whatever the page paints (words may land a few points from
    # where the page has them), the print is as white as the page.
    WHITE, NEAR = 240, 13
    painted = source.filter(ImageFilter.MinFilter(NEAR))
    spoilt = sum(1 for p, s in zip(printed.getdata(), painted.getdata()) if s >= WHITE and p < WHITE)
    white = sum(1 for s in painted.getdata() if s >= WHITE)
    # Far under the grey the mask's form paints over the whole page.
    MOST_SPOILT = 0.001
    if spoilt > MOST_SPOILT * white:
        errors.append("%d of the %d pixels the page leaves white are painted in the print" % (spoilt, white))
    # The masked square, where the page shows it, is in the print.
    square = source.getpixel((330, 362)) < WHITE
    if square and printed.getpixel((330, 362)) >= WHITE:
        errors.append("the masked square is not printed")
if errors:
    print("\n".join(errors))
    sys.exit(1)
PY
done
exit $status
