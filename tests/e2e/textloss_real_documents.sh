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
# Plain text, where every word the page model holds is a word of its own:
# a table painted twice with each copy clipped to a band of its letters,
# words a typesetter broke at kerning pairs in letter-spaced lines, and a
# Korean title set letter by letter.
corpus="$CORPUS"
"$DV_BIN/docuvane" convert "$corpus/birdisland.pdf" "$corpus/detect_vertical_false.pdf" \
  "$real/korean-mixed-fonts.pdf" --to txt --out "$work/txt" -q > /dev/null
check() {  # file, "has" or "lacks", then fixed strings (lacks: whole words)
  local file=$work/txt/$1 mode=$2
  shift 2
  for phrase in "$@"; do
    if [ "$mode" = has ] && ! grep -qF -- "$phrase" "$file"; then
      echo "FAIL: '$phrase' missing from $(basename "$file")"
      exit 1
    fi
    if [ "$mode" = lacks ] && grep -qwF -- "$phrase" "$file"; then
      echo "FAIL: '$phrase' in $(basename "$file")"
      exit 1
    fi
  done
}
check birdisland.txt has 'Titan Pro 19M42 RR2Y 1.9 R CMB 53.6 7.7 0 121.0 $804' Kruger Dairyland 'Prairie Brand' August
check birdisland.txt lacks Kruer Kruerg Dairland Dairlandy Piirare bdran Auustg '19 .' '77 . 0' '1210 .'
check detect_vertical_false.txt has 'Vins au Verre' 'A.O.P Vacqueyras' '12.5CL' '12,5 CL'
check detect_vertical_false.txt lacks 'V ins' 'Va cqueyras' 'C L'
check korean-mixed-fonts.txt has '업방법서' '보험료'
echo "real documents: symptoms mended"
