#!/usr/bin/env bash
# Page images: pages per second at 96 and 300 dpi through `docuvane convert
# --to png`, beside `mutool draw` at the same dpi in the same run, and the
# peak memory of a 200-page job.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/bench/make_text_doc.py "$work/doc200.pdf" 200
/usr/bin/python3 tools/bench/make_text_doc.py "$work/doc40.pdf" 40
for dpi in 96 300; do
  f="$work/doc40.pdf"
  [ $dpi = 96 ] && f="$work/doc200.pdf"
  n=$(pdfinfo "$f" | awk '/^Pages:/{print $2}')
  rm -rf "$work/out" "$work/mu"; mkdir -p "$work/out" "$work/mu"
  s=$(date +%s.%N)
  /usr/bin/time -o "$work/t" -f "%M" build/bin/docuvane convert "$f" --to png --dpi $dpi --out "$work/out" >/dev/null
  e=$(date +%s.%N)
  m=$(date +%s.%N)
  mutool draw -q -r $dpi -o "$work/mu/p%d.png" "$f"
  me=$(date +%s.%N)
  awk -v n=$n -v a=$s -v b=$e -v c=$m -v d=$me -v dpi=$dpi -v mem="$(cat "$work/t")" 'BEGIN {
    printf "%d dpi, %d pages: docuvane %.2f pages/s (peak %d MiB), mutool %.2f pages/s, ratio %.2f\n",
      dpi, n, n/(b-a), mem/1024, n/(d-c), (n/(b-a))/(n/(d-c)) }'
done
