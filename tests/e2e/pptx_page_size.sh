#!/usr/bin/env bash
# A page larger than a presentation may declare (a billion-point media box,
# a /UserUnit of 75,000) is written on the largest slide, 56 inches
# (51,206,400 EMU), with its content scaled, and LibreOffice opens it as one
# slide of that size. The letter of /UserUnit 75,000 shows its text there;
# the billion-point page's text, a point high at the page's foot, lies on
# the slide's bottom edge, so the slide part is checked for it instead.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
DIR="${DV_FIXTURES:?}/robustness"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
source "$(dirname "$0")/lib/need.sh"
need soffice
MIN_EMU=914400
MAX_EMU=51206400
MAX_POINTS=4032
mkdir -p "$work/home"

for name in huge_mediabox user_unit; do
  pptx="$work/out/$name.pptx"
  "$BIN" convert -q "$DIR/$name.pdf" --to pptx --out "$work/out" > /dev/null 2> "$work/err" ||
    { fail "$name: $(cat "$work/err")"; continue; }
  /usr/bin/python3 - "$pptx" "$MIN_EMU" "$MAX_EMU" <<'PY' || fail "$name: slide size"
import sys, zipfile
from lxml import etree
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
root = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("ppt/presentation.xml"))
low, high = int(sys.argv[2]), int(sys.argv[3])
size = root.find(P + "sldSz")
cx, cy = int(size.get("cx")), int(size.get("cy"))
if not (low <= cx <= high and low <= cy <= high) or max(cx, cy) != high:
    print("slide size:", cx, cy, file=sys.stderr)
    sys.exit(1)
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
slide = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("ppt/slides/slide1.xml"))
words = "".join(t.text or "" for t in slide.iter(A + "t"))
tops = [(int(o.get("x")), int(o.get("y"))) for o in slide.iter(A + "off")]
if "Hello world" not in words or not all(0 <= x <= cx and 0 <= y <= cy for x, y in tops):
    print("slide text %r at %s" % (words, tops), file=sys.stderr)
    sys.exit(1)
PY
  HOME="$work/home" timeout 120 soffice -env:UserInstallation="file://$work/home/lo" --headless --convert-to pdf \
    --outdir "$work/lo" "$pptx" > "$work/lo.log" 2>&1 || { fail "$name: LibreOffice: $(cat "$work/lo.log")"; continue; }
  pdf="$work/lo/$name.pdf"
  [ -s "$pdf" ] || { fail "$name: LibreOffice wrote no PDF"; continue; }
  [ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || fail "$name: LibreOffice makes $(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') slides"
  read -r width height <<< "$(pdfinfo "$pdf" | awk '/^Page size:/ {print $3, $5}')"
  awk -v w="$width" -v h="$height" -v m="$MAX_POINTS" 'BEGIN { exit !(w <= m + 1 && h <= m + 1 && (w > m - 1 || h > m - 1)) }' ||
    fail "$name: LibreOffice slide is $width x $height"
  if [ "$name" = user_unit ]; then
    pdftotext "$pdf" - | grep "Hello world" > /dev/null || fail "$name: LibreOffice shows no text"
  fi
done
[ $status -eq 0 ] && echo PASS
exit $status
