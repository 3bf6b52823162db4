#!/usr/bin/env bash
# A scanned page with two ruled tables keeps the words inside the tables:
# converted with OCR to .docx and to .xlsx it holds at least 97 % of the
# words it was made from, beside the tesseract command's figure on the same
# 288-dpi raster.
set -euo pipefail
source "$(dirname "$0")/lib/need.sh"
need tesseract pdftoppm
fixture="$DV_FIXTURES/textloss/scan_tables.pdf"
truth="$DV_FIXTURES/textloss/scan_tables.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
recall() { /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import re, sys, zipfile
kind, path, truth = sys.argv[1:4]
if kind == "docx":
    xml = zipfile.ZipFile(path).read("word/document.xml").decode("utf-8")
elif kind == "xlsx":
    xml = zipfile.ZipFile(path).read("xl/sharedStrings.xml").decode("utf-8")
else:
    xml = open(path, encoding="utf-8").read()
text = re.sub(r"<[^>]+>", " ", re.sub(r"<w:tab/>|</w:p>|</si>", " ", xml))
strip = lambda ws: [w.strip("\"'().,;:") for w in ws if w.strip("\"'().,;:")]
have = {}
for w in strip(text.split()):
    have[w] = have.get(w, 0) + 1
ref = strip(open(truth, encoding="utf-8").read().split())
hits = 0
for w in ref:
    if have.get(w, 0) > 0:
        have[w] -= 1
        hits += 1
print("%.3f" % (hits / len(ref)))
PY
}
status=0
for type in docx xlsx; do
  "$DV_BIN/docuvane" convert "$fixture" --ocr eng --to $type --out "$work" -q > /dev/null
  r=$(recall $type "$work/scan_tables.$type" "$truth")
  echo "$type: recall $r"
  if ! /usr/bin/python3 -c "import sys; sys.exit(0 if float('$r') >= 0.97 else 1)"; then
    echo "FAIL: $type keeps fewer than 97 % of the words"
    status=1
  fi
done
pdftoppm -r 288 -png "$fixture" "$work/raster"
tesseract "$work/raster-1.png" "$work/tess" > /dev/null 2>&1 || true
[ -f "$work/tess.txt" ] && echo "tesseract command: recall $(recall txt "$work/tess.txt" "$truth")"
exit $status
