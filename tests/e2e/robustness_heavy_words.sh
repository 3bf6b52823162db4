#!/usr/bin/env bash
# Heavy pages whose words must all come out although their drawing is past
# what a page may draw (tools/fixtures/budget_pages.py, at sizes just past
# the limits), as one file of five pages: a map of 300,000 small curved
# fills with 11 labels spread through them, a label sheet of 101,000 uses of
# a form holding a word, a Type 3 text after 101,000 forms, two pages of
# 300,000 filled paths with 11 labels each. Each page keeps every word in
# plain text and in Word (as python-docx reads it, and for the Type 3 text
# as LibreOffice prints it), and the pages are named on the line of what was
# left out; the output is the same with the default readers (one, for so
# few pages of text), with eight asked (a reader for each page) and in a
# memory group of 1 GB (where the memory holds one reader), and a group of
# 512 MB does not kill the run. A page of 10,000 soft-masked drop shadows is
# drawn masked (its dark pixels within twice those of the engine's own
# render, mutool draw), with no line. The pages after one whose Type 3 glyph
# draws a form after 150,000 forms draw the glyph as they do alone, with one
# reader and four, run after run. A page of 400,000 words keeps every one
# in Word in a group of 1 GB, and its first in one of 512 MB.
# The time and address-space bounds only keep a regression from hanging the
# suite or taking the machine; the figures are in tools/bench/hostile_pages.sh.
# The memory groups need root and cgroup v1's memory controller
# (tools/bench/lib/memory_group.sh): without them the check ends skipped.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdftotext mutool qpdf
need_python PIL docx
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
LIMIT_SECONDS=240
# Eight readers asked of five heavy pages read them all at once.
LIMIT_ADDRESS_KB=$((8 << 20))
LEFT_OUT="page 1 holds content that could not be drawn"
WORD_PAGES="pages 1, 2, 3, 4, 5 hold content that could not be drawn"
# In a group of 512 MB the sheet's words are more than its page may hold.
SMALL_ROOM="pages 1, 3, 4, 5 hold content that could not be drawn .*; page 2 would show more text than a page may hold"
source "$SRC/tools/bench/lib/memory_group.sh"
group=$(group_problem)

make() {  # KIND COUNT [PAGES]
  /usr/bin/python3 "$SRC/tools/fixtures/budget_pages.py" "$work/pdf" "$@" || { echo "FAIL: no fixture $1"; exit 1; }
}
make map 300000
make formsheet 101000
make type3text 101000
make heavy 300000 2
make shadows 10000
make cutglyph 150000 8
qpdf --empty --pages "$work/pdf/map.pdf" "$work/pdf/formsheet.pdf" "$work/pdf/type3text.pdf" "$work/pdf/heavy.pdf" \
  -- "$work/pdf/words.pdf" || { echo "FAIL: no five-page file"; exit 1; }

# convert NAME TYPE OUT WANT [OPTIONS...]: exit 0 and the one line WANT
# (empty: no line at all); the output goes to $work/OUT.
convert() {
  local name=$1 type=$2 out=$3 want=$4 rc=0
  shift 4
  if [ -n "${IN_GROUP_MB:-}" ]; then
    GROUP_LOG="$work/$out.$name.log" group_run "$IN_GROUP_MB" "$LIMIT_SECONDS" "$BIN" convert -q "$@" \
      "$work/pdf/$name.pdf" --to "$type" --out "$work/$out" || { fail "$name: cannot run in a memory group"; return 1; }
    rc=$GROUP_STATUS
    grep -v -- "->" "$work/$out.$name.log" > "$work/$out.$name.err"
  else
    (ulimit -v "$LIMIT_ADDRESS_KB" && exec timeout -s KILL "$LIMIT_SECONDS" "$BIN" convert -q "$@" \
      "$work/pdf/$name.pdf" --to "$type" --out "$work/$out") > /dev/null 2> "$work/$out.$name.err" || rc=$?
  fi
  [ "$rc" -eq 0 ] || { fail "$name to $type ($*${IN_GROUP_MB:+ in $IN_GROUP_MB MB}): exit $rc: $(cat "$work/$out.$name.err")"; return 1; }
  if [ -z "$want" ]; then
    [ ! -s "$work/$out.$name.err" ] || fail "$name to $type ($*): lines: $(cat "$work/$out.$name.err")"
    return 0
  fi
  local how="$name to $type ($*${IN_GROUP_MB:+ in $IN_GROUP_MB MB})"
  grep -q "^warning: .*$name.pdf: $want" "$work/$out.$name.err" || fail "$how: no line '$want': $(cat "$work/$out.$name.err")"
  [ "$(wc -l < "$work/$out.$name.err")" -eq 1 ] || fail "$how: lines: $(cat "$work/$out.$name.err")"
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

# The default readers (one), eight asked, and eight asked in a group of 1
# GB, which holds one; a group of 512 MB converts with smaller limits.
for type in txt docx; do
  convert words "$type" default "$WORD_PAGES"
  convert words "$type" j8 "$WORD_PAGES" --jobs 8
  if [ -z "$group" ]; then
    IN_GROUP_MB=1024 convert words "$type" g1024 "$WORD_PAGES" --jobs 8
    IN_GROUP_MB=512 convert words "$type" g512 "$SMALL_ROOM" --jobs 8
  fi
done

# The Word outputs' paragraphs as python-docx reads them.
for out in default j8 g1024 g512; do [ -s "$work/$out/words.docx" ] && docx_text "$work/$out/words.docx" "$work/$out/words.docx.txt"; done
# Every word of every page, in the text and in the Word output.
for file in "$work/default/words.txt" "$work/default/words.docx.txt"; do
  where=$(basename "$file")
  # The map's and the two pages' labels are numbered, the sheet's are not.
  [ "$(labels "$file")" = "$ALL_LABELS" ] || fail "$where: the numbered labels: $(labels "$file")"
  [ "$(grep -oE "Label [0-9]+" "$file" | wc -l)" -eq 33 ] ||
    fail "$where: $(grep -oE "Label [0-9]+" "$file" | wc -l) of the 33 numbered labels"
  [ "$(times "$file" Label)" -eq $((101000 + 33)) ] || fail "$where: $(times "$file" Label) of 101,033 labels"
  for line in "Before the sheet" "After the sheet" "Type three words after the forms"; do
    grep -q "$line" "$file" || fail "$where: '$line' is not in it"
  done
done
# A group of 512 MB keeps every numbered label and the Type 3 text.
for file in "$work/g512/words.txt" "$work/g512/words.docx.txt"; do
  [ -d "$work/g512" ] || break
  [ "$(grep -oE "Label [0-9]+" "$file" 2> /dev/null | wc -l)" -eq 33 ] ||
    fail "512 MB, $(basename "$file"): $(grep -oE "Label [0-9]+" "$file" 2> /dev/null | wc -l) of the 33 numbered labels"
  grep -q "Type three words after the forms" "$file" 2> /dev/null || fail "512 MB, $(basename "$file"): no Type 3 text"
done
# The same output with every reader count, with and without a group of 1 GB.
for out in j8 g1024; do
  [ -d "$work/$out" ] || continue
  cmp -s "$work/default/words.txt" "$work/$out/words.txt" || fail "the text differs in $out from the default readers'"
  same_docx "$work/default/words.docx" "$work/$out/words.docx"
done
T3="Type three words after the forms"
# The print sets the Type 3 letters a font's em apart, as the page does,
# which pdftotext may read as spaces: the letters are read in their order.
convert type3text docx j1 "$LEFT_OUT"
if printed "$work/j1/type3text.docx" "$work/type3text.lo.txt"; then
  for line in "$T3" "and a second line of them"; do
    tr -d ' \n' < "$work/type3text.lo.txt" | grep -q "${line// /}" || fail "Type 3 page: '$line' is not in the print"
  done
fi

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
for run in 1 4a 4b; do
  convert cutglyph png "glyph$run" "$LEFT_OUT" --dpi 72 --jobs "${run%[ab]}"
  for k in 2 3 4 5 6 7 8; do
    cmp -s "$work/alone/cutglyph/$((k - 1)).png" "$work/glyph$run/cutglyph/$k.png" ||
      fail "the glyph's page $k differs from the page alone (${run%[ab]} readers)"
  done
done
# A page of 400,000 words set as lines, all in one text: in a group of 1 GB
# Word keeps every one; in 512 MB, where the page may show fewer glyphs than
# it holds, its first words come out and the rest are named as lost.
if [ -z "$group" ]; then
  /usr/bin/python3 "$SRC/tools/fixtures/budget_pages.py" "$work/text" words 400000 &&
    mv "$work/text/words.pdf" "$work/pdf/lines.pdf" || fail "no page of 400,000 words"
  # Its words: the 400,000 and those of "Before the words" and "After the words".
  all_words=400006
  if IN_GROUP_MB=1024 convert lines docx lines1024 ""; then
    docx_text "$work/lines1024/lines.docx" "$work/lines1024.txt"
    n=$(grep -oE "[a-z]+" "$work/lines1024.txt" | wc -l)
    [ "$n" -eq "$all_words" ] || fail "400,000 words to Word in 1 GB: $n of $all_words words"
  fi
  for type in txt docx; do
    IN_GROUP_MB=512 convert lines "$type" lines512 "page 1 would show more text than a page may hold" || continue
    file=$work/lines512/lines.$type
    [ "$type" = txt ] || { docx_text "$file" "$file.txt"; file=$file.txt; }
    n=$(grep -oE "[a-z]+" "$file" | wc -l)
    grep -q "Before the words" "$file" || fail "400,000 words to $type in 512 MB: its first line is lost"
    [ "$n" -gt 50000 ] && [ "$n" -lt "$all_words" ] || fail "400,000 words to $type in 512 MB: $n words"
  done
fi
[ -z "$group" ] || [ "$status" -ne 0 ] || skip "the words of the five pages were not converted in memory groups: $group"
exit $status
