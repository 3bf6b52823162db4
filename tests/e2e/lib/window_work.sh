# Sourced by the window checks after they are inside Xvfb: a work folder in
# $work, and $pid for the window started in the background, so that the
# window is ended and the folder removed however the check ends.
work=$(mktemp -d)
pid=""
window_cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap window_cleanup EXIT

# Xvfb runs no window manager: when a dialog closes the keyboard focus goes
# back to the root window, so the main window ($wid) takes it again by hand.
refocus() { xdotool windowfocus --sync "$wid"; sleep 0.3; }

# Adds files as a person does: Ctrl+O, and the names typed into the dialog
# ('"a.pdf" "b.pdf"', relative to the folder the dialog opens in).
add() {
  refocus
  xdotool key ctrl+o
  sleep 1.5
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 1.5
}
