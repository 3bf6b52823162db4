#!/usr/bin/env bash
# A page larger than Word takes (a billion-point media box, a /UserUnit of
# 75,000) is written on Word's largest sheet, 22 inches (31,680 twips), with
# its content scaled, and LibreOffice opens it as one page with its text.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdfinfo pdftotext
BIN="${DV_BIN:?}/docuvane"
DIR="${DV_FIXTURES:?}/robustness"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
MAX_TWIPS=31680
MAX_POINTS=1584

for name in huge_mediabox user_unit; do
  docx="$work/out/$name.docx"
  "$BIN" convert -q "$DIR/$name.pdf" --to docx --out "$work/out" > /dev/null 2> "$work/err" ||
    { fail "$name: $(cat "$work/err")"; continue; }
  /usr/bin/python3 - "$docx" "$MAX_TWIPS" <<'PY' || fail "$name: page size"
import sys, zipfile
from lxml import etree
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
root = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("word/document.xml"))
limit = int(sys.argv[2])
sizes = [(int(p.get(W + "w")), int(p.get(W + "h"))) for p in root.iter(W + "pgSz")]
bad = [s for s in sizes if not (0 < s[0] <= limit and 0 < s[1] <= limit) or max(s) != limit]
if not sizes or bad:
    print("page sizes:", sorted(set(sizes)), file=sys.stderr)
    sys.exit(1)
PY
  mkdir -p "$work/home"
  HOME="$work/home" timeout 120 soffice --headless --infilter="MS Word 2007 XML" --convert-to pdf \
    --outdir "$work/lo" "$docx" > "$work/lo.log" 2>&1 || { fail "$name: LibreOffice: $(cat "$work/lo.log")"; continue; }
  pdf="$work/lo/$name.pdf"
  [ -s "$pdf" ] || { fail "$name: LibreOffice wrote no PDF"; continue; }
  [ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || fail "$name: LibreOffice makes $(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') pages"
  read -r width height <<< "$(pdfinfo "$pdf" | awk '/^Page size:/ {print $3, $5}')"
  awk -v w="$width" -v h="$height" -v m="$MAX_POINTS" 'BEGIN { exit !(w <= m + 1 && h <= m + 1 && (w > m - 1 || h > m - 1)) }' ||
    fail "$name: LibreOffice page is $width x $height"
  pdftotext "$pdf" - | grep "Hello world" > /dev/null || fail "$name: LibreOffice shows no text"
done

# RTF and .doc files are opened by Word too, so they take the same sheet.
for name in huge_mediabox user_unit; do
  for type in rtf doc; do
    "$BIN" convert -q "$DIR/$name.pdf" --to $type --out "$work/rtf" > /dev/null 2> "$work/err" ||
      { fail "$name.$type: $(cat "$work/err")"; continue; }
    out="$work/rtf/$name.$type"
    sizes=$(grep -ao 'paper[wh][0-9]*' "$out" | sort -u)
    [ -n "$sizes" ] || { fail "$name.$type: no paper size"; continue; }
    while read -r s; do
      v=${s#paper?}
      [ "$v" -gt 0 ] && [ "$v" -le $MAX_TWIPS ] || fail "$name.$type: $s"
    done <<< "$sizes"
    grep -aq "paper[wh]$MAX_TWIPS" "$out" || fail "$name.$type: no side at the largest sheet ($sizes)"
  done
done
[ $status -eq 0 ] && echo PASS
exit $status
