#!/usr/bin/env bash
# Runs docuvane in a real window under Xvfb and acts as a new user would:
# Ctrl+O and the file dialog to add files, keys to move in the list, a typed
# password, a typed page range. Saves pictures of the screen:
#   1-empty.png       the empty window with the welcome panel
#   2-two-files.png   two files listed, the preview on page 1
#   3-password.png    the protected file with its password overlay
#   4-page-range.png  the invalid page-range alert
#   5-converting.png  a run under way: rows waiting and converting, progress
#   6-no-text.png     the end of the run: the alert naming the scanned file
#   7-finished.png    the finished run with its links
#   8-ocr-sheet.png   the OCR option sheet
#   9-about.png       the About window
# and then, in a fresh start, marks areas on the preview with the mouse:
#   10-lines.png      a table area drawn around an unruled 3 x 4 grid of
#                     words, its row and column lines clicked in with the tools
#   11-detected.png   a second file with its tables detected on the current
#                     page through the context menu
#   12-tips.png       the area-drawing tips sheet, from the preview's help button
# The areas are saved through the context menu and the save dialog; the
# template must hold one area, and converting with it must give one 3 x 4
# table with the words in their cells (checked with python3-docx).
# Fails when a picture is blank or the same as the one before it.
# Usage: tools/check/gui_shots.sh [BUILD_DIR] [OUT_DIR]   (default build/, BUILD_DIR/shots)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
out=${2:-$build/shots}
if [ -z "${DV_SHOTS_IN_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" env DV_SHOTS_IN_XVFB=1 bash "$0" "$build" "$out"
fi

BIN="$build/bin/docuvane"
mkdir -p "$out"
rm -f "$out"/*.png
source "$src/tests/e2e/lib/window_work.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export DOCUVANE_RESOURCES="${DOCUVANE_RESOURCES:-$src/resources}"
unset XDG_DOCUMENTS_DIR QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
cp "$src/tests/fixtures/gui/three_pages.pdf" "$HOME/report.pdf"
cp "$src/tests/fixtures/gui/five_pages.pdf" "$HOME/minutes.pdf"
cp "$src/tests/fixtures/gui/protected.pdf" "$HOME/locked.pdf"
cp "$src/tests/fixtures/gui/twenty_pages.pdf" "$HOME/ledger.pdf"
cp "$src/tests/fixtures/gui/twenty_pages.pdf" "$HOME/ledger-2025.pdf"
cp "$src/tests/fixtures/ocr/scan_eng.pdf" "$HOME/scan.pdf"
# The first start opens the help page in the browser; there is none here.
mkdir -p "$XDG_CONFIG_HOME/docuvane"
printf '[General]\nTutorialURL=\n' > "$XDG_CONFIG_HOME/docuvane/Docuvane OCR.conf"

fail() { echo "tools/check/gui_shots.sh: $*" >&2; exit 1; }
shots=()
shot() {
  sleep "${2:-1}"
  local file="$out/$1.png"
  import -window root "$file"
  local spread
  spread=$(convert "$file" -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || fail "$1 is blank"
  if [ ${#shots[@]} -gt 0 ]; then
    local prev=${shots[-1]} diff
    diff=$(compare -metric AE "$prev" "$file" null: 2>&1 || true)
    [ "${diff%% *}" != "0" ] || fail "$1 is the same as $(basename "$prev")"
  fi
  shots+=("$file")
  echo "tools/check/gui_shots.sh: $file"
}

"$BIN" > "$work/log" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "^Docuvane OCR$" | head -1)
[ -n "$wid" ] || fail "no window"
refocus
shot 1-empty

add '"report.pdf" "minutes.pdf"'
# Up to the first file, then back down to the second with the keys.
refocus
xdotool key Up
sleep 0.5
xdotool key Down
shot 2-two-files

add '"locked.pdf"'
shot 3-password
refocus
xdotool type --delay 30 "u"
xdotool key Return
sleep 1

# A range that goes backwards, typed into the page-range field; leaving the
# field raises the alert.
refocus
xdotool mousemove --window "$wid" 277 612 click 1
sleep 0.5
xdotool type --delay 50 "3,2"
xdotool key Tab
shot 4-page-range

# OK converts every page of that file.
xdotool key Return
sleep 1

add '"ledger.pdf" "ledger-2025.pdf" "scan.pdf"'
refocus
xdotool key ctrl+r
shot 5-converting 0.8
# The scanned file has no text: the run ends in the alert that suggests OCR.
for _ in $(seq 60); do
  xdotool search --onlyvisible --name "Docuvane OCR" | grep -qv "^$wid$" && break
  sleep 0.5
done
shot 6-no-text
xdotool key Escape
refocus
shot 7-finished

# The OCR button at the top right opens its sheet.
xdotool mousemove --window "$wid" 862 40 click 1
shot 8-ocr-sheet
xdotool key Escape
refocus

# The application menu's first item.
xdotool mousemove --window "$wid" 55 8 click 1
sleep 0.7
xdotool key Down Return
shot 9-about

kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true
pid=""
grep -i "password\|\bu\b" "$work/log" > /dev/null && fail "the log mentions the password: $(cat "$work/log")"

# ---- marking areas with the mouse -------------------------------------------------------------
export HOME="$work/home2" XDG_CONFIG_HOME="$work/config2"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/docuvane"
printf '[General]\nTutorialURL=\n' > "$XDG_CONFIG_HOME/docuvane/Docuvane OCR.conf"
cp "$src/tests/fixtures/preview/word_grid.pdf" "$HOME/grid.pdf"
corpus="$src/../shared/corpus/clockwise_table_1.pdf"
[ -f "$corpus" ] && cp "$corpus" "$HOME/clockwise.pdf"
"$BIN" > "$work/log2" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "^Docuvane OCR$" | head -1)
[ -n "$wid" ] || fail "no window for the area run"
refocus
add '"grid.pdf"'

# Where page 1 lies: its white rectangle in the preview, found on the screen;
# prints left, top (window coordinates) and the scale.
page_frame() {
  import -window "$wid" "$work/frame.png"
  /usr/bin/python3 - "$work/frame.png" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
w, h = img.size
white = lambda x, y: min(img.getpixel((x, y))) >= 250
# The preview is the right part of the window; its page is the widest white run.
best = None
for y in range(h // 3, 2 * h // 3, 7):
    x = 432  # the preview's left edge: left of its page
    while x < w:
        if white(x, y):
            start = x
            while x < w and white(x, y):
                x += 1
            if best is None or x - start > best[1] - best[0]:
                best = (start, x, y)
        x += 1
left, right, row = best
top = row
while top > 0 and white(left + 2, top - 1):
    top -= 1
print(left, top, (right - left) / 612.0)
PY
}
read -r pl pt ps < <(page_frame)
# Window coordinates of a point in area coordinates (points, top-left origin).
pos() { awk -v l="$pl" -v t="$pt" -v s="$ps" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", l + x * s, t + y * s }'; }
drag() {
  xdotool mousemove --window "$wid" $(pos "$1" "$2") mousedown 1
  sleep 0.2
  xdotool mousemove --window "$wid" $(pos "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))")
  sleep 0.2
  xdotool mousemove --window "$wid" $(pos "$3" "$4")
  sleep 0.2
  xdotool mouseup 1
  sleep 0.4
}
click_at() { xdotool mousemove --window "$wid" $(pos "$1" "$2") click 1; sleep 0.4; }
# The tool buttons sit in a row at the top left of the preview.
tool_button() { xdotool mousemove --window "$wid" $(( 448 + 28 * $1 )) 126 click 1; sleep 0.4; }

# A table area around the words, a second one below it taken away again.
drag 95 155 490 295
drag 150 450 400 600
xdotool key BackSpace
sleep 0.4
# Two row lines and three column lines.
tool_button 2
click_at 300 200
click_at 300 250
tool_button 3
for x in 200 300 400; do click_at "$x" 225; done
xdotool mousemove --window "$wid" $(pos 300 330)
shot 10-lines
# Save area template -> All pages, from the menu of a cell.
xdotool mousemove --window "$wid" $(pos 250 225) click 3
sleep 0.8
xdotool key Down Down Down Down Down Down Down Right
sleep 0.4
xdotool key Down Return
sleep 1.5
xdotool type --delay 30 "$HOME/grid-areas.vnap"
xdotool key Return
sleep 1.5
template="$HOME/grid-areas.vnap"
[ -s "$template" ] || fail "no template saved"
cp "$template" "$out/grid-areas.vnap"
xmllint --noout "$template" || fail "the template is not well-formed"
"$BIN" convert -q --to docx --areas "$template" --out "$work/docx" "$HOME/grid.pdf" > "$work/convert.log" 2>&1 \
  || fail "convert with the template failed: $(cat "$work/convert.log")"
/usr/bin/python3 - "$template" "$work/docx/grid.docx" <<'PY' || fail "the template or its conversion is wrong"
import re
import sys
from lxml import etree
import docx
tree = etree.parse(sys.argv[1])
areas = [e for e in tree.iter() if isinstance(e.tag, str) and re.fullmatch(r"Grid\d+", e.tag)]
words = [["alpha", "bravo", "charlie", "delta"], ["echo", "foxtrot", "golf", "hotel"], ["india", "juliet", "kilo", "lima"]]
doc = docx.Document(sys.argv[2])
tables = doc.tables
ok = len(tables) == 1 and len(tables[0].rows) == 3 and len(tables[0].columns) == 4
if ok:
    for r, row in enumerate(words):
        for c, word in enumerate(row):
            ok = ok and tables[0].cell(r, c).text.strip() == word
print("tools/check/gui_shots.sh: template areas %d, tables %d, %s" % (len(areas), len(tables),
      "%d x %d" % (len(tables[0].rows), len(tables[0].columns)) if tables else "-"))
sys.exit(0 if ok and len(areas) == 1 else 1)
PY

if [ -f "$HOME/clockwise.pdf" ]; then
  refocus
  add '"clockwise.pdf"'
  refocus
  xdotool key Down
  sleep 1
  read -r pl pt ps < <(page_frame)
  # Detect tables -> Current page.
  xdotool mousemove --window "$wid" $(pos 300 300) click 3
  sleep 0.8
  xdotool key Down Down Right
  sleep 0.4
  xdotool key Return
  sleep 2
  shot 11-detected
fi
refocus
tool_button 10
shot 12-tips
xdotool key Escape
sleep 0.5
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true
pid=""
echo "tools/check/gui_shots.sh: ${#shots[@]} pictures in $out"
