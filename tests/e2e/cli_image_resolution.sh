#!/usr/bin/env bash
# Page images state the resolution they were drawn at, as ImageMagick reads
# it. PNG and BMP store dots per metre, so they are read back in inches.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need identify
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
for dpi in 150 43 300; do
  for format in png jpeg tiff bmp; do
    out="$work/$format-$dpi"
    "$BIN" convert "$FIX/jobs/pages3.pdf" --to "$format" --dpi "$dpi" --pages 2 --out "$out" -q > /dev/null 2> "$work/err" ||
      { fail "$format $dpi: $(cat "$work/err")"; continue; }
    image=$(ls "$out"/pages3/1.*)
    read -r x y <<< "$(identify -units PixelsPerInch -format '%x %y' "$image")"
    [ "$(printf '%.0f %.0f' "$x" "$y")" = "$dpi $dpi" ] || fail "$format at $dpi dpi says $x $y"
  done
done
[ $status -eq 0 ] && echo PASS
exit $status
