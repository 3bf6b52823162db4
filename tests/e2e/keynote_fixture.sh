#!/usr/bin/env bash
# Keynote output read back by the Keynote '09 readers here (libetonyek's
# key2text and key2raw, LibreOffice's iWork import) and by a structural
# checker: two empty pages of different sizes, a page with a shape, a
# picture, a merged table and linked text, a page whose text, font and link
# carry XML's special characters, and a page set in a font nobody installed.
# The fixtures come from tools/fixtures/make_keynote_fixtures.py.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}/keynote"
CHECK="${DV_SRC:?}/tools/check/keynote_package.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
mkdir -p "$work/tmp" "$work/home"
source "$(dirname "$0")/lib/need.sh"
# tesseract opens its input through Leptonica, the OCR road's image reader.
need soffice key2text key2raw pdfinfo pdftotext tesseract unzip xmllint

convert() {  # name -> $work/out/name.key
  TMPDIR="$work/tmp" "$BIN" convert "$FIX/$1.pdf" --to keynote --out "$work/out" > "$work/$1.log" 2>&1 \
    || fail "convert $1: $(cat "$work/$1.log")"
  [ -s "$work/out/$1.key" ] || fail "no $1.key"
}
lo() {  # file format -> $work/lo/
  HOME="$work/home" timeout 120 soffice --headless --convert-to "$2" --outdir "$work/lo" "$1" > "$work/lo.log" 2>&1 \
    || fail "LibreOffice $2 of $(basename "$1"): $(cat "$work/lo.log")"
}

# --- Two empty pages, 612 x 792 and 842 x 595 ---------------------------------
convert two_sizes
key="$work/out/two_sizes.key"
[ "$(unzip -Z1 "$key")" = "index.apxl" ] || fail "two_sizes entries: $(unzip -Z1 "$key" | tr '\n' ' ')"
/usr/bin/python3 "$CHECK" "$key" --theme || fail "structure of two_sizes.key"
unzip -p "$key" index.apxl > "$work/two.apxl"
xmllint --noout "$work/two.apxl" || fail "two_sizes index.apxl is not well-formed"
head -c 200 "$work/two.apxl" | grep '^<?xml version="1.0"?><key:presentation key:kiosk-build-delay="2"' > /dev/null \
  || fail "index.apxl head: $(head -c 120 "$work/two.apxl")"
[ "$(grep -o '<key:size sfa:w="842" sfa:h="792"/>' "$work/two.apxl" | wc -l)" = 2 ] || fail "presentation and theme size are not 842 x 792"
key2text "$key" > /dev/null || fail "key2text two_sizes"
[ "$(key2raw "$key" | grep -c 'startSlide(')" = 2 ] || fail "key2raw does not show two slides"
lo "$key" pdf
pdf="$work/lo/two_sizes.pdf"
[ "$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')" = 2 ] || fail "LibreOffice's PDF of two_sizes has not 2 pages"
for p in 1 2; do
  read -r w h <<< "$(pdfinfo -f $p -l $p "$pdf" | awk '/size:/ {print $4, $6}')"
  awk -v w="$w" -v h="$h" 'BEGIN { exit !((w - 842)^2 <= 1 && (h - 792)^2 <= 1) }' || fail "slide $p is $w x $h, not 842 x 792"
done

# --- Shape, picture, merged table, linked text -----------------------------------
convert content
key="$work/out/content.key"
[ "$(unzip -Z1 "$key" | sort | tr '\n' ' ')" = "index.apxl picture-0.jpeg " ] || fail "content entries: $(unzip -Z1 "$key" | tr '\n' ' ')"
/usr/bin/python3 "$CHECK" "$key" || fail "structure of content.key"
unzip -p "$key" index.apxl > "$work/content.apxl"
xmllint --noout "$work/content.apxl" || fail "content index.apxl is not well-formed"
unzip -p "$key" picture-0.jpeg > "$work/picture.jpeg"
[ "$(head -c 2 "$work/picture.jpeg" | od -An -tx1 | tr -d ' ')" = "ffd8" ] || fail "picture-0.jpeg is not a JPEG"
tesseract "$work/picture.jpeg" - --psm 6 > /dev/null 2> "$work/lept.log" || fail "Leptonica cannot read picture-0.jpeg: $(cat "$work/lept.log")"
/usr/bin/python3 - "$key" <<'PY' || fail "drawable order"
import sys, zipfile
from lxml import etree
NS = {'key': 'http://developer.apple.com/namespaces/keynote2', 'sf': 'http://developer.apple.com/namespaces/sf',
      'sfa': 'http://developer.apple.com/namespaces/sfa'}
root = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read('index.apxl'))
layer = root.find('.//key:slide//sf:layer[@sfa:ID="SFDLayerInfo-0-31"]/sf:drawables', NS)
kinds = []
for d in layer:
    tag = d.tag.split('}')[1]
    kinds.append('textbox' if tag == 'shape' and d.find('sf:text', NS) is not None else tag)
if kinds != ['shape', 'media', 'tabular-info', 'textbox']:
    print('foreground drawables: %s' % kinds, file=sys.stderr)
    sys.exit(1)
PY
key2text "$key" > "$work/content.txt" || fail "key2text content"
for line in "Hello world" "A&B <x>" "Merged heading"; do
  grep -qF "$line" "$work/content.txt" || fail "key2text lacks '$line': $(tr '\n' '|' < "$work/content.txt")"
done
key2raw "$key" > "$work/content.raw" 2>&1
grep -q 'startTableObject(' "$work/content.raw" || fail "key2raw shows no table"
grep -q 'insertCoveredTableCell(' "$work/content.raw" || fail "key2raw shows no covered cell"
grep -q 'drawGraphicObject(librevenge:mime-type: image/jpeg' "$work/content.raw" || fail "key2raw shows no picture"
grep -q 'openLink(xlink:href: https://www.example.org/keynote' "$work/content.raw" || fail "key2raw shows no link"
lo "$key" pdf
pdf="$work/lo/content.pdf"
[ "$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')" = 1 ] || fail "LibreOffice's PDF of content has not 1 page"
# LibreOffice may wrap the last word of a box sized to its text; the
# words must still come in order.
text=$(pdftotext "$pdf" - | tr -s ' \n' '  ')
for line in "Hello world" "A&B <x>"; do
  case "$text" in *"$line"*) ;; *) fail "LibreOffice's PDF lacks '$line': $text" ;; esac
done
pdftoppm -r 72 -png -singlefile "$pdf" "$work/render"
/usr/bin/python3 - "$work/render.png" <<'PY' || fail "red rectangle"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
red = [(x, y) for y in range(0, 200) for x in range(0, 300)
     if (lambda p: p[0] > 200 and p[1] < 60 and p[2] < 60)(im.getpixel((x, y)))]
if not red:
  sys.exit('no red in the render')
xs, ys = [p[0] for p in red], [p[1] for p in red]
box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
want = (72, 72, 172, 122)
if any(abs(a - b) > 2 for a, b in zip(box, want)):
  sys.exit('red box %s, drawn at %s' % (box, want))
PY
lo "$key" odp
unzip -p "$work/lo/content.odp" content.xml | grep 'table:number-columns-spanned="2"' > /dev/null \
  || fail "LibreOffice's .odp has no cell spanning two columns"

# --- XML's special characters in text, font name and link ----------------------
convert escaping
key="$work/out/escaping.key"
unzip -p "$key" index.apxl > "$work/escaping.apxl"
xmllint --noout "$work/escaping.apxl" || fail "escaping index.apxl is not well-formed"
/usr/bin/python3 "$CHECK" "$key" || fail "structure of escaping.key"
key2text "$key" > "$work/escaping.txt" || fail "key2text escaping"
grep -qF "He said \"a<b\" & 'c>d'" "$work/escaping.txt" || fail "key2text escaping: $(tr '\n' '|' < "$work/escaping.txt")"
grep -qF 'href="https://example.org/?q=&quot;x&quot;&amp;y=&lt;z&gt;"' "$work/escaping.apxl" || fail "link target not escaped"

# --- A font that is not installed -------------------------------------------------
convert missing_font
key="$work/out/missing_font.key"
unzip -p "$key" index.apxl | grep -o 'sf:amt="[^"]*"' | grep 'sf:amt="0"' > /dev/null && fail "a line spacing of 0"
lo "$key" pdf
pdftotext -bbox "$work/lo/missing_font.pdf" - | /usr/bin/python3 -c '
import re, sys
tops = {}
for m in re.finditer(r"<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>(First|Second|Third)</word>", sys.stdin.read()):
  tops[m.group(2)] = float(m.group(1))
ok = len(tops) == 3 and tops["First"] + 5 < tops["Second"] and tops["Second"] + 5 < tops["Third"]
sys.exit(0 if ok else "lines at %s" % tops)' || fail "lines of the missing font stack on each other"

[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(cd "$work/tmp" && find . | head)"
[ $status -eq 0 ] && echo PASS
exit $status
