#!/usr/bin/env bash
# Preview: time to the first painted page and pages painted per second while
# scrolling a generated 200-page document at scales 1 and 2, beside
# `mutool draw -r 72` and `-r 144` of the same pages in the same run (to raw
# pixels, so neither side pays for compressing them); and the peak memory of
# the view for 200 and 400 pages. The view keeps page images up to a fixed
# bound, so memory rises with the pages seen until that bound (about 100
# pages at scale 1, 25 at scale 2) and stays flat after it.
# Usage: tools/bench/preview.sh [BUILD_DIR]   (default build/)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
cmake --build "$build" --target dv_bench_preview >/dev/null
bench="$build/bin/dv_bench_preview"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
# Peak memory may grow by this share from 200 to 400 pages: the page table
# grows a little with the count, the image cache does not.
growth_allowed=1.10
/usr/bin/python3 "$src/tools/bench/make_text_doc.py" "$work/doc200.pdf" 200
/usr/bin/python3 "$src/tools/bench/make_text_doc.py" "$work/doc400.pdf" 400
now() { date +%s.%N; }
status=0
for scale in 1 2; do
  dpi=$((72 * scale))
  line200=$("$bench" "$work/doc200.pdf" $scale 2>/dev/null)
  line400=$("$bench" "$work/doc400.pdf" $scale 2>/dev/null)
  a=$(now); mutool draw -q -r $dpi -F pam -o /dev/null "$work/doc200.pdf" 1 2>/dev/null; b=$(now)
  mutool draw -q -r $dpi -F pam -o /dev/null "$work/doc200.pdf" 2>/dev/null; c=$(now)
  awk -v l200="$line200" -v l400="$line400" -v a=$a -v b=$b -v c=$c -v dpi=$dpi -v allowed=$growth_allowed '
    function field(line, key,   n, i, kv, parts) {
      n = split(line, parts, " ")
      for (i = 1; i <= n; i++) { split(parts[i], kv, "="); if (kv[1] == key) return kv[2] }
      return ""
    }
    BEGIN {
      pages = field(l200, "pages")
      printf "scale %s (%d dpi), %d pages: first page %.3f s, scrolling %.1f pages/s; mutool draw -r %d: first page %.3f s, %.1f pages/s\n",
        field(l200, "scale"), dpi, pages, field(l200, "first_page_s"), field(l200, "scroll_pages_per_s"),
        dpi, b - a, pages / (c - b)
      m200 = field(l200, "peak_kib"); m400 = field(l400, "peak_kib")
      printf "  peak memory: %d MiB at 200 pages, %d MiB at 400 pages (x%.2f)\n", m200 / 1024, m400 / 1024, m400 / m200
      if (m400 > m200 * allowed) { print "  peak memory grows with the page count"; exit 1 }
    }' || status=1
done
exit $status
