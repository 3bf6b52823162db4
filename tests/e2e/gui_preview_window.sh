#!/usr/bin/env bash
# The preview in a real X window under Xvfb, used as a person would: two real
# files added with Ctrl+O, the continuous page view scrolled with the mouse
# wheel. Saves build/shots/preview-window-*.png for review and fails when a
# picture is blank or scrolling changed nothing on screen.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need xvfb-run xdotool import compare
need_corpus
corpus=$CORPUS
build=$(cd "${DV_BIN:?}/.." && pwd)
out="$build/shots"
if [ -z "${DV_PREVIEW_IN_XVFB:-}" ]; then
  exec timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" env DV_PREVIEW_IN_XVFB=1 bash "$0"
fi

mkdir -p "$out"
source "$(dirname "$0")/lib/window_work.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
unset XDG_DOCUMENTS_DIR QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_CONFIG_HOME/docuvane"
cp "$corpus/population_growth.pdf" "$HOME/growth.pdf"
cp "$corpus/clockwise_table_1.pdf" "$HOME/clockwise.pdf"
# The first start opens the help page in the browser; there is none here.
printf '[General]\nTutorialURL=\n' > "$XDG_CONFIG_HOME/docuvane/Docuvane OCR.conf"

shot() {
  sleep 1
  import -window root "$out/$1.png" || fail "no picture $1"
  local spread
  spread=$(convert "$out/$1.png" -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || fail "$1 is blank"
  echo "shot: $out/$1.png"
}

"$DV_BIN/docuvane" > "$work/log" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name "^Docuvane OCR$" | head -1)
[ -n "$wid" ] || fail "no window: $(cat "$work/log")"
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key ctrl+o
sleep 1.5
xdotool type --delay 30 '"clockwise.pdf" "growth.pdf"'
xdotool key Return
sleep 2
shot preview-window-1-first-page
# Wheel down over the middle of the window's right half, where the preview is.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2))
for _ in $(seq 1 15); do xdotool click 5; sleep 0.05; done
shot preview-window-2-scrolled
diff=$(compare -metric AE "$out/preview-window-1-first-page.png" "$out/preview-window-2-scrolled.png" null: 2>&1 || true)
[ "${diff%% *}" != "0" ] || fail "scrolling the preview changed nothing"
kill -0 "$pid" 2> /dev/null || fail "the window ended: $(cat "$work/log")"
exit 0
