#!/usr/bin/env bash
# Layout work on one crowded page: 50,000 words on overlapping lines, 40,000
# words on one baseline and 50,000 on a clean grid, to docx, txt and xlsx,
# with time and peak memory of each. Target: every page within 10 s.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TARGET_SECONDS=10
/usr/bin/python3 tools/fixtures/robustness_dense_page.py "$work" "${1:-50000}"
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$PWD/resources}
slow=0
for name in dense_overlap long_line dense_grid; do
  for type in docx txt xlsx; do
    /usr/bin/time -f "%e %M" -o "$work/time" build/bin/docuvane convert -q "$work/$name.pdf" --to "$type" \
      --out "$work/out" > /dev/null
    read -r seconds kib < "$work/time"
    echo "$name -> $type: $seconds s, peak $kib KiB"
    awk -v s="$seconds" -v t="$TARGET_SECONDS" 'BEGIN { exit !(s > t) }' && slow=1
  done
done
[ $slow -eq 0 ] && echo "every page within $TARGET_SECONDS s" || { echo "over $TARGET_SECONDS s"; exit 1; }
