#!/usr/bin/env bash
# The symptoms real papers showed in Word output stay mended: words of
# tightly justified lines apart, accents on their letters, no table row cut
# off by its text box. Reads the real documents beside the project; skipped
# (not passed) when they are not there.
set -euo pipefail
source "$(dirname "$0")/lib/need.sh"
need_corpus
real="$CORPUS/real"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
words() { /usr/bin/python3 - "$1" <<'PY'
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode("utf-8")
xml = re.sub(r"<w:tab/>|<w:br/>|</w:p>", " ", xml)
print(" ".join(re.sub(r"<[^>]+>", "", xml).split()))
PY
}
"$DV_BIN/docuvane" convert "$real/speech-paper-excerpt.pdf" --pages 2 --to docx --out "$work" -q > /dev/null
text=$(words "$work/speech-paper-excerpt.docx")
for phrase in "For an additional filtering pass," "after training an initial model" "Alumäe"; do
  if ! grep -qF -- "$phrase" <<< "$text"; then
    echo "FAIL: '$phrase' missing from page 2"
    exit 1
  fi
done
if grep -qF "Foranadditional" <<< "$text"; then
  echo "FAIL: words run together"
  exit 1
fi
"$DV_BIN/docuvane" convert "$real/two-column-paper.pdf" --pages 3 --to docx --out "$work" -q > /dev/null
body=$(unzip -p "$work/two-column-paper.docx" word/document.xml)
if ! grep -qF 'mso-fit-shape-to-text:t' <<< "$body"; then
  echo "FAIL: the box of Table I does not grow with its table"
  exit 1
fi
echo "real documents: symptoms mended"
