#!/usr/bin/env bash
# Heavy pages whose words must all come out although their drawing is past
# what a page may draw (tools/fixtures/budget_pages.py, at sizes just past
# the limits): a map of 300,000 small curved fills with 11 labels spread
# through them, a label sheet of 101,000 uses of a form holding a word, a
# Type 3 text after 101,000 forms, two pages of 300,000 filled paths with 11
# labels each. Each keeps every word in plain text and in Word (as
# python-docx reads it, and for the Type 3 text as LibreOffice prints it),
# and the page is named on the line of what was left out; the
# two pages come out the same with one reader and with two. A page of
# 10,000 soft-masked drop shadows is drawn masked (its dark pixels within
# twice those of the engine's own render, mutool draw), with no line. The
# pages after one whose Type 3 glyph draws a form after 150,000 forms draw
# the glyph as they do alone, with one reader and four, run after run.
# The time and address-space bounds only keep a regression from hanging the
# suite or taking the machine; the figures are in tools/bench/hostile_pages.sh.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdftotext mutool
need_python PIL docx
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
LIMIT_SECONDS=240
LIMIT_ADDRESS_KB=$((4 << 20))
LEFT_OUT="page 1 holds content that could not be drawn"

make() {  # KIND COUNT [PAGES]
  /usr/bin/python3 "$SRC/tools/fixtures/budget_pages.py" "$work/pdf" "$@" || { echo "FAIL: no fixture $1"; exit 1; }
}
make map 300000
make formsheet 101000
make type3text 101000
make heavy 300000 2
make shadows 10000
make cutglyph 150000 8

# convert NAME TYPE OUT WANT [OPTIONS...]: exit 0 and the one line WANT
# (empty: no line at all); the output goes to $work/OUT.
convert() {
  local name=$1 type=$2 out=$3 want=$4 rc=0
  shift 4
  (ulimit -v "$LIMIT_ADDRESS_KB" && exec timeout -s KILL "$LIMIT_SECONDS" "$BIN" convert -q "$@" \
    "$work/pdf/$name.pdf" --to "$type" --out "$work/$out") > /dev/null 2> "$work/$out.$name.err" || rc=$?
  [ "$rc" -eq 0 ] || { fail "$name to $type ($*): exit $rc: $(cat "$work/$out.$name.err")"; return 1; }
  if [ -z "$want" ]; then
    [ ! -s "$work/$out.$name.err" ] || fail "$name to $type ($*): lines: $(cat "$work/$out.$name.err")"
    return 0
  fi
  grep -q "^warning: .*$name.pdf: $want" "$work/$out.$name.err" ||
    fail "$name to $type ($*): no line '$want': $(cat "$work/$out.$name.err")"
  [ "$(wc -l < "$work/$out.$name.err")" -eq 1 ] || fail "$name to $type ($*): lines: $(cat "$work/$out.$name.err")"
}

# printed DOCX TXT: the Word output as LibreOffice prints it, as text
printed() {
  local docx=$1 txt=$2 name
  name=$(basename "$docx" .docx)
  mkdir -p "$work/home" "$work/lo"
  HOME="$work/home" timeout 300 soffice --headless --convert-to pdf --outdir "$work/lo" "$docx" \
    > "$work/lo.log" 2>&1 || { fail "$name: LibreOffice to pdf: $(cat "$work/lo.log")"; return 1; }
  [ -s "$work/lo/$name.pdf" ] || { fail "$name: LibreOffice printed nothing"; return 1; }
  pdftotext "$work/lo/$name.pdf" "$txt" || { fail "$name: pdftotext of the print"; return 1; }
}

# The paragraphs of a Word output, its text boxes' included, as python-docx
# reads them: a line each.
DOCX_TEXT='
import sys
import docx
from docx.oxml.ns import qn
for p in docx.Document(sys.argv[1]).element.body.iter(qn("w:p")):
    print("".join(t.text or "" for t in p.iter(qn("w:t"))))
'

# docx_text DOCX TXT: the words of a Word output as python-docx reads them
docx_text() {
  /usr/bin/python3 -c "$DOCX_TEXT" \
    "$1" > "$2" || fail "$(basename "$1"): python-docx cannot read it"
}

# times FILE TEXT: how often TEXT stands in FILE
times() { grep -o -- "$2" "$1" | wc -l; }

# The map's labels, "Label N WORD", by their numbers.
labels() { grep -oE "Label [0-9]+" "$1" | sort -u | tr '\n' ' '; }
ALL_LABELS=$(for i in $(seq 0 10); do echo "Label $i"; done | sort -u | tr '\n' ' ')

same_docx() {  # A B: the same document part
  cmp -s <(unzip -p "$1" word/document.xml) <(unzip -p "$2" word/document.xml) ||
    fail "$(basename "$1"): the Word output differs between $(dirname "$1") and $(dirname "$2")"
}

for type in txt docx; do
  for name in map formsheet type3text; do convert "$name" "$type" j1 "$LEFT_OUT" --jobs 1; done
  for jobs in 1 2; do convert heavy "$type" "j$jobs" "pages 1, 2 hold content that could not be drawn" --jobs "$jobs"; done
done

# Every word, in the text and in the Word output.
[ "$(labels "$work/j1/map.txt")" = "$ALL_LABELS" ] || fail "map: the text's labels: $(labels "$work/j1/map.txt")"
docx_text "$work/j1/map.docx" "$work/map.docx.txt"
[ "$(labels "$work/map.docx.txt")" = "$ALL_LABELS" ] || fail "map: the Word output's labels: $(labels "$work/map.docx.txt")"
[ "$(times "$work/j1/formsheet.txt" Label)" -eq 101000 ] ||
  fail "form sheet: $(times "$work/j1/formsheet.txt" Label) labels in the text"
docx_text "$work/j1/formsheet.docx" "$work/formsheet.docx.txt"
[ "$(times "$work/formsheet.docx.txt" Label)" -eq 101000 ] ||
  fail "form sheet: $(times "$work/formsheet.docx.txt" Label) labels in the Word output"
for file in "$work/j1/formsheet.txt" "$work/formsheet.docx.txt"; do
  for line in "Before the sheet" "After the sheet"; do
    grep -q "$line" "$file" || fail "form sheet: '$line' is not in $(basename "$file")"
  done
done
T3="Type three words after the forms"
grep -q "$T3" "$work/j1/type3text.txt" || fail "Type 3 page: '$T3' is not in the text"
# The print sets the Type 3 letters a font's em apart, as the page does,
# which pdftotext may read as spaces: the letters are read in their order.
if printed "$work/j1/type3text.docx" "$work/type3text.lo.txt"; then
  for line in "$T3" "and a second line of them"; do
    tr -d ' \n' < "$work/type3text.lo.txt" | grep -q "${line// /}" || fail "Type 3 page: '$line' is not in the print"
  done
fi
# Both pages' labels, and the same output with a reader for each page.
docx_text "$work/j1/heavy.docx" "$work/heavy.docx.txt"
for file in "$work/j1/heavy.txt" "$work/heavy.docx.txt"; do
  [ "$(grep -oE "Label [0-9]+" "$file" | wc -l)" -eq 22 ] || fail "two pages: $(basename "$file") lacks labels"
done
cmp -s "$work/j1/heavy.txt" "$work/j2/heavy.txt" || fail "two pages: the text differs with two readers"
same_docx "$work/j1/heavy.docx" "$work/j2/heavy.docx"

# Small masked shadows are drawn masked, with nothing left out.
if convert shadows png shadows "" --dpi 72; then
  mutool draw -q -r 72 -o "$work/shadows.mutool.png" "$work/pdf/shadows.pdf" 1 2> /dev/null ||
    fail "mutool draw of the shadows"
  /usr/bin/python3 - "$work/shadows/shadows/1.png" "$work/shadows.mutool.png" <<'PY' || fail "shadows: the page image"
import sys
from PIL import Image
def dark(path):
    return sum(1 for v in Image.open(path).convert("L").getdata() if v < 128)
ours, engines = dark(sys.argv[1]), dark(sys.argv[2])
if not (engines / 2 <= ours <= engines * 2):
    print("dark pixels: %d, the engine's own render %d" % (ours, engines))
    sys.exit(1)
PY
fi

# The glyph after 150,000 forms, on the pages after the first, is drawn as
# when they are converted alone; with one reader and four, twice over.
convert cutglyph png alone "" --dpi 72 --pages 2-8
for run in a b; do
  for jobs in 1 4; do
    convert cutglyph png "glyph$run$jobs" "$LEFT_OUT" --dpi 72 --jobs "$jobs"
    for k in 2 3 4 5 6 7 8; do
      cmp -s "$work/alone/cutglyph/$((k - 1)).png" "$work/glyph$run$jobs/cutglyph/$k.png" ||
        fail "the glyph's page $k differs from the page alone (run $run, $jobs readers)"
    done
  done
done
exit $status
