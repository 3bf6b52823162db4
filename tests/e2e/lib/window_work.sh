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
