#!/usr/bin/env bash
# The window's settings file, in a real window under Xvfb driven with
# xdotool as a person would: add a file from a folder with Ctrl+O, add a
# second one from the folder the dialog remembered, convert both with
# Ctrl+R, quit with Ctrl+Q. A settings file that cannot be read as settings
# (random bytes, another program's picture, a large file) is left byte for
# byte, with one warning, while the session's settings live in memory; a
# readable one gets what the session stored. Saves
# <build>/shots/settings-unreadable.png: the window after the second file
# came from the remembered folder.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need xvfb-run xdotool import cmp
need_python PIL
if [ -z "${DV_SETTINGS_IN_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" env DV_SETTINGS_IN_XVFB=1 bash "$0" "$@"
fi
BIN="${DV_BIN:?}/docuvane"
shots="${DV_BIN:?}/../shots"
mkdir -p "$shots"
source "$(dirname "$0")/lib/window_work.sh"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

export DOCUVANE_RESOURCES="${DOCUVANE_RESOURCES:-${DV_SRC:?}/resources}"
unset XDG_DOCUMENTS_DIR QT_QPA_PLATFORM WAYLAND_DISPLAY
# The first start opens the help page; there is no browser here, so the
# opener only notes what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# Bytes that are the same at every run: a case never changes under the check.
random_bytes() {  # COUNT SEED FILE
  /usr/bin/python3 -c 'import random, sys; open(sys.argv[3], "wb").write(random.Random(int(sys.argv[2])).randbytes(int(sys.argv[1])))' "$@"
}

# session NAME: a start with the settings file already in place under the
# user of $work/NAME; the window's log goes to $work/NAME/log.
session() {
  local name=$1 user="$work/$1"
  export HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_CACHE_HOME="$user/cache" TMPDIR="$user/tmp"
  export XDG_RUNTIME_DIR="$user/run"
  mkdir -p "$HOME/papers" "$TMPDIR"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  cp "${DV_FIXTURES:?}/gui/three_pages.pdf" "$HOME/papers/report.pdf"
  cp "$DV_FIXTURES/gui/five_pages.pdf" "$HOME/papers/minutes.pdf"
  cd "$HOME"
  "$BIN" > "$user/log" 2>&1 &
  pid=$!
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Docuvane OCR$" | head -1)
  [ -n "$wid" ] || { fail "$name: no window: $(cat "$user/log")"; kill "$pid"; wait "$pid"; pid=""; return; }
  # The dialog starts in the home folder; the second one where the first
  # file came from, so a bare name is found only if the session kept it.
  add '"papers/report.pdf"'
  add '"minutes.pdf"'
  refocus
  [ "$name" = random ] && { import -window root "$shots/settings-unreadable.png" || fail "no picture"; }
  xdotool key ctrl+r
  local out="$HOME/Documents/Docuvane OCR"
  for _ in $(seq 150); do
    [ -n "$(ls "$out" 2> /dev/null | grep -E '^minutes\.')" ] && [ -n "$(ls "$out" 2> /dev/null | grep -E '^report\.')" ] && break
    sleep 0.2
  done
  ls "$out" 2> /dev/null | grep -q '^minutes\.' || fail "$name: the second file, from the remembered folder, was not converted"
  ls "$out" 2> /dev/null | grep -q '^report\.' || fail "$name: the first file was not converted"
  sleep 0.5
  refocus
  xdotool key ctrl+q
  for _ in $(seq 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2> /dev/null && fail "$name: the window did not quit"
  wait "$pid"
  local rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc: $(tail -5 "$user/log")"
}

settings_of() { echo "$work/$1/config/docuvane/Docuvane OCR.conf"; }
put() {  # NAME SOURCE
  mkdir -p "$(dirname "$(settings_of "$1")")"
  cp "$2" "$(settings_of "$1")"
}

random_bytes 4096 1 "$work/random.bytes"
random_bytes $((50 << 20)) 2 "$work/large.bytes"
for name in random picture large; do
  case $name in
    random) source=$work/random.bytes ;;
    picture) source=${DOCUVANE_RESOURCES}/images/docuvane.png ;;
    large) source=$work/large.bytes ;;
  esac
  put "$name" "$source"
  session "$name"
  cmp -s "$source" "$(settings_of "$name")" || fail "$name: the settings file was changed"
  warnings=$(grep -c "settings file" "$work/$name/log")
  [ "$warnings" -eq 1 ] || fail "$name: $warnings warnings about the settings file, wanted 1: $(cat "$work/$name/log")"
  grep -q "cannot be read as settings" "$work/$name/log" || fail "$name: the warning does not say why"
done

# A readable file gets what the session stored, and no warning.
printf '[General]\nTutorialURL=\n' > "$work/readable.conf"
put readable "$work/readable.conf"
session readable
file=$(settings_of readable)
grep -q "settings file" "$work/readable/log" && fail "readable: a warning: $(cat "$work/readable/log")"
grep -qxF "Open%20Directory=$work/readable/home/papers" "$file" || fail "readable: the folder was not stored: $(cat "$file")"
grep -q "^Show%20Adv=true$" "$file" || fail "readable: no first-run defaults: $(cat "$file")"

/usr/bin/python3 - "$shots/settings-unreadable.png" << 'EOF' || fail "the picture of the window is blank"
import sys
from PIL import Image, ImageStat
image = Image.open(sys.argv[1]).convert("L")
sys.exit(0 if ImageStat.Stat(image).stddev[0] > 2 else 1)
EOF
exit $status
