#!/usr/bin/env bash
# A page of absurd size (a billion-point media box, a /UserUnit of 75,000)
# still gives its page image, drawn at a lower resolution within the
# 60-million-pixel bound the capture uses, instead of failing the file.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need tesseract
BIN="${DV_BIN:?}/docuvane"
DIR="${DV_FIXTURES:?}/robustness"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
MAX_PIXELS=60000000

for name in huge_mediabox user_unit; do
  "$BIN" convert "$DIR/$name.pdf" --to png --out "$work/png" > /dev/null 2> "$work/stderr" ||
    { fail "$name: png conversion failed: $(cat "$work/stderr")"; continue; }
  image="$work/png/$name/1.png"
  size=$(file -b "$image" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
  [ -n "$size" ] || { fail "$name: not a PNG: $(file -b "$image")"; continue; }
  read -r width height <<< "$size"
  [ "$width" -gt 0 ] && [ "$height" -gt 0 ] && [ $((width * height)) -le $MAX_PIXELS ] ||
    fail "$name: page image is $width x $height"
  "$BIN" convert "$DIR/$name.pdf" --to txt --out "$work/txt" > /dev/null 2>&1 || fail "$name: txt conversion failed"
  grep -q "Hello world" "$work/txt/$name.txt" || fail "$name: text lost"
done

# Scaled by its unit the letter's text is still on the lowered image.
tesseract "$work/png/user_unit/1.png" - 2> /dev/null | grep "Hello world" > /dev/null ||
  fail "user_unit: the page image lacks the text"
[ $status -eq 0 ] && echo PASS
exit $status
