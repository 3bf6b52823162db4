#!/usr/bin/env bash
# Pages that ask for drawing without end (tools/fixtures/robustness_nested_masks.py):
# soft masks inside soft masks' forms 30, 12 (each painting twice) and 200
# deep, forms that draw forms twice, a Type 3 glyph that does so, a pattern
# of cells smaller than a pixel. Each converts to plain text, Word and a page
# image with every word of its page, as the readers show them, none of the
# words the masks' forms paint, exit 0 and the page named on a warning line.
# A page that paints more than a page may (1,500 fills of most of it) keeps
# its words, and so does one whose drawing would hold more than a page may
# (1,200,000 squares): past its drawing it reads on, and the line says what
# was left out.
# The time limit only keeps a regression (which ran to the machine's memory
# or for minutes) from hanging the suite; the figures are in
# tools/bench/hostile_pages.sh.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdftotext
need_python PIL docx
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
LIMIT_SECONDS=120
# Nor, for the same reason, from the machine's memory: a conversion may map
# this much (in KB).
LIMIT_ADDRESS_KB=$((4 << 20))
LEFT_OUT="page 1 holds content that could not be drawn"

/usr/bin/python3 "$SRC/tools/fixtures/robustness_nested_masks.py" "$work/pdf" || { echo "FAIL: no fixtures"; exit 1; }
MASKS="Before the masks After the masks Masked words"
DRAWING="Before the drawing After the drawing"

# convert NAME TYPE: the conversion's exit status and lines go to $work/NAME.TYPE.{rc,err}
convert() {
  local name=$1 type=$2 rc=0
  (ulimit -v "$LIMIT_ADDRESS_KB" && exec timeout -s KILL "$LIMIT_SECONDS" "$BIN" convert -q "$work/pdf/$name.pdf" \
    --to "$type" --out "$work/$type") > /dev/null 2> "$work/$name.$type.err" || rc=$?
  echo "$rc" > "$work/$name.$type.rc"
  [ "$rc" -eq 0 ] || { fail "$name to $type: exit $rc: $(cat "$work/$name.$type.err")"; return 1; }
  local want=$3
  grep -q "^warning: .*$name.pdf: $want" "$work/$name.$type.err" ||
    fail "$name to $type: no line '$want': $(cat "$work/$name.$type.err")"
  [ "$(wc -l < "$work/$name.$type.err")" -eq 1 ] || fail "$name to $type: lines: $(cat "$work/$name.$type.err")"
}

# has_words NAME WHERE TEXT_FILE WORDS...: every word in the file, and none of the masks' forms
has_words() {
  local name=$1 where=$2 file=$3 word
  shift 3
  for word in "$@"; do grep -qw -- "$word" "$file" || fail "$name: '$word' is not in the $where"; done
  ! grep -q "Inside" "$file" || fail "$name: the $where holds the words a mask's form paints"
}

# dark_lines PNG WORDS...: the lines of "Before" and "After" are drawn on the page image
dark_lines() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("L")
s = im.size[0] / 612.0
# The lines' boxes in points from the top left: "Before" on the baseline at
# 92, "After" at 142, from x 72 for about 100 points.
for name, (y0, y1) in (("Before", (82, 95)), ("After", (132, 145))):
    box = (int(72 * s), int(y0 * s), int(170 * s), int(y1 * s))
    if min(im.crop(box).getdata()) > 128:
        print("the line '%s' is not drawn" % name)
        sys.exit(1)
PY
}

# printed NAME: the Word output as LibreOffice prints it, as text, in $work/lo/NAME.txt
printed() {
  local name=$1
  mkdir -p "$work/home"
  HOME="$work/home" timeout 180 soffice --headless --convert-to pdf --outdir "$work/lo" "$work/docx/$name.docx" \
    > "$work/lo.log" 2>&1 || { fail "$name: LibreOffice to pdf: $(cat "$work/lo.log")"; return 1; }
  [ -s "$work/lo/$name.pdf" ] || { fail "$name: LibreOffice printed nothing"; return 1; }
  pdftotext "$work/lo/$name.pdf" "$work/lo/$name.txt" || { fail "$name: pdftotext of the print"; return 1; }
}

for c in "nested_masks_30:$MASKS" "nested_masks_doubling_12:$MASKS" "nested_masks_200:$MASKS" \
         "forms_doubling_30:$DRAWING" "type3_forms_30:$DRAWING" "pattern_tiny_cells:$DRAWING"; do
  name=${c%%:*}
  read -r -a words <<< "${c#*:}"
  if convert "$name" txt "$LEFT_OUT"; then has_words "$name" "text" "$work/txt/$name.txt" "${words[@]}"; fi
  if convert "$name" docx "$LEFT_OUT" && printed "$name"; then
    has_words "$name" "Word output as LibreOffice prints it" "$work/lo/$name.txt" "${words[@]}"
  fi
  if convert "$name" png "$LEFT_OUT"; then
    dark_lines "$work/png/$name/1.png" || fail "$name: the page image"
  fi
done

# The pages past their painting and past their drawing keep their words,
# in the text and on the page image.
if convert overpainted txt "$LEFT_OUT"; then has_words overpainted "text" "$work/txt/overpainted.txt" $DRAWING; fi
if convert overfilled txt "$LEFT_OUT"; then has_words overfilled "text" "$work/txt/overfilled.txt" $DRAWING; fi
if convert overfilled docx "$LEFT_OUT" && printed overfilled; then
  has_words overfilled "Word output as LibreOffice prints it" "$work/lo/overfilled.txt" $DRAWING
fi
if convert overfilled png "$LEFT_OUT"; then dark_lines "$work/png/overfilled/1.png" || fail "overfilled: the page image"; fi
exit $status
