#!/usr/bin/env bash
# Page images through the command line: names follow the order of --pages,
# sizes are the pages' sizes at the asked resolution, pixels match the PDF
# engine's own rendering, and every format is written and readable.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/jobs/pages3.pdf"
source "$(dirname "$0")/lib/need.sh"
need identify compare mutool
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# within W H EXPECTED_W EXPECTED_H: sizes agree to one pixel
within() { [ $(( ($1 - $3) * ($1 - $3) )) -le 1 ] && [ $(( ($2 - $4) * ($2 - $4) )) -le 1 ]; }

# PNG at 144 dpi, pages 3 then 1.
"$BIN" convert "$PDF" --to png --dpi 144 --pages 3,1 --out "$out" --quiet > "$out/stdout" || fail "png conversion failed"
dir="$out/pages3"
[ -d "$dir" ] || fail "no image folder"
[ "$(ls "$dir" | sort | tr '\n' ' ')" = "1.png 2.png " ] || fail "unexpected files: $(ls "$dir")"
grep -q "pages3.pdf -> $dir" "$out/stdout" || fail "no result line: $(cat "$out/stdout")"
read -r w h < <(identify -format '%w %h\n' "$dir/1.png")
within "$w" "$h" 840 1190 || fail "1.png is ${w}x${h}, page 3 at 144 dpi is 840x1190"
read -r w h < <(identify -format '%w %h\n' "$dir/2.png")
within "$w" "$h" 1224 1584 || fail "2.png is ${w}x${h}, page 1 at 144 dpi is 1224x1584"

mutool draw -q -r 144 -o "$out/ref3.png" "$PDF" 3 2>/dev/null
mutool draw -q -r 144 -o "$out/ref1.png" "$PDF" 1 2>/dev/null
for pair in "1.png ref3.png" "2.png ref1.png"; do
  set -- $pair
  # RMSE normalised to 0..1, printed in parentheses by compare.
  rmse=$(compare -metric RMSE "$dir/$1" "$out/$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v r="$rmse" 'BEGIN { exit !(r != "" && r < 0.02) }' || fail "$1 differs from the engine's rendering (RMSE $rmse)"
done

# JPEG at quality 80, GIF, BMP and TIFF at the default 96 dpi.
"$BIN" convert "$PDF" --to jpeg --quality 80 --pages 1 --out "$out/j" --quiet >/dev/null || fail "jpeg"
q=$(identify -format '%Q' "$out/j/pages3/1.jpg")
[ "$q" -ge 78 ] && [ "$q" -le 82 ] || fail "JPEG quality $q, asked 80"
[ "$(identify -format '%m' "$out/j/pages3/1.jpg")" = JPEG ] || fail "1.jpg is not a JPEG"
for fmt in gif:GIF:gif bmp:BMP:bmp tiff:TIFF:tiff; do
  IFS=: read -r to magick ext <<< "$fmt"
  "$BIN" convert "$PDF" --to "$to" --pages 2 --out "$out/$to" --quiet >/dev/null || fail "$to conversion"
  f="$out/$to/pages3/1.$ext"
  [ -f "$f" ] || fail "no $f"
  read -r m w h < <(identify -format '%m %w %h\n' "$f" | head -1)
  case "$m" in "$magick"*) ;; *) fail "$f is $m" ;; esac
  within "$w" "$h" 400 533 || fail "$f is ${w}x${h}, page 2 at 96 dpi is 400x533"
done
[ "$(identify -format '%C' "$out/tiff/pages3/1.tiff")" = None ] || fail "TIFF is compressed"

# A second conversion of the same file gets the next free name.
"$BIN" convert "$PDF" --to png --pages 1 --out "$out" --quiet >/dev/null || fail "second png conversion"
[ -f "$out/pages3(1)/1.png" ] || fail "second conversion did not write pages3(1)/1.png"
[ "$(ls "$dir" | wc -l)" -eq 2 ] || fail "the first output changed"
echo PASS
