#!/usr/bin/env bash
# Quitting during a run, in a real window under Xvfb driven with xdotool:
# Ctrl+R starts converting a 20-page file, Ctrl+Q quits while it runs. The
# window must go at once, the process must end cleanly (exit 0, no abort, no
# core file) once the job has stopped, and nothing may be left behind: no
# output or temporary file in the output folder, no private temporary folder.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need xvfb-run xdotool
if [ -z "${DV_QUIT_IN_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" env DV_QUIT_IN_XVFB=1 bash "$0" "$@"
fi
BIN="${DV_BIN:?}/docuvane"
[ -x "$BIN" ] || BIN="$DV_BIN"
source "$(dirname "$0")/lib/window_work.sh"
fail() { echo "gui_quit: $*" >&2; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
export DOCUVANE_RESOURCES="${DOCUVANE_RESOURCES:-${DV_SRC:?}/resources}"
unset XDG_DOCUMENTS_DIR QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/docuvane" "$TMPDIR"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
printf '[General]\nTutorialURL=\n' > "$XDG_CONFIG_HOME/docuvane/Docuvane OCR.conf"
cp "${DV_FIXTURES:?}/gui/twenty_pages.pdf" "$HOME/ledger.pdf"
cd "$work"
ulimit -c unlimited 2> /dev/null || true

"$BIN" > "$work/log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Docuvane OCR$" | head -1)
[ -n "$wid" ] || fail "no window"
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key ctrl+o
sleep 1.5
xdotool type --delay 30 '"ledger.pdf"'
xdotool key Return
sleep 1.5
xdotool windowfocus --sync "$wid"
sleep 0.3
out="$HOME/Documents/Docuvane OCR"
xdotool key ctrl+r
# Quit as soon as the job has begun: its private temporary folder is there.
began=""
for _ in $(seq 200); do
  compgen -G "$TMPDIR/docuvane-*" > /dev/null && { began=1; break; }
  sleep 0.02
done
[ -n "$began" ] || fail "the job did not begin"
# A few of its twenty pages are done by now; the job takes about a second.
sleep 0.3
xdotool key ctrl+q
sleep 0.5
xdotool search --onlyvisible --name "^Docuvane OCR$" > /dev/null && fail "the window is still shown after Ctrl+Q"
for _ in $(seq 300); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2> /dev/null && fail "the process did not end"
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc: $(cat "$work/log")"
ls "$work" | grep '^core' > /dev/null && fail "core file left"
grep -qi "abort\|terminate called" "$work/log" && fail "abort: $(cat "$work/log")"
left=$(ls -A "$out" 2> /dev/null)
[ -z "$left" ] || fail "left in the output folder: $left"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || fail "left in the temporary folder: $left"
echo "gui_quit: window closed at once, clean exit, nothing left behind"
