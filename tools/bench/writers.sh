#!/usr/bin/env bash
# What the document writers alone cost on the heavy pages
# (tools/fixtures/heavy_pages.py), apart from reading and analysing them:
# for each kind, doubled from its first size, and each type, the writer's
# time in its page calls and in its final write (CPU time of the job's
# thread inside them), the peak resident size while it writes, the output's
# size and, for .docx, that of word/document.xml; and how the writer's time
# grew from the size before. Target: at most 2.5 times per doubling (for a
# writer time of half a second or more, below which the noise dominates).
#   tools/bench/writers.sh [BUILD_DIR]
# Env: DV_HEAVY_KINDS (default all), DV_WRITER_TYPES (default "docx rtf doc
# epub txt"), DV_HEAVY_LAST (stop each kind at this size), DV_BENCH_LIMIT
# (seconds a conversion may take, default 600; then the kind's larger sizes
# are skipped for that type). Needs gdb (with Python), which reads the
# writers' calls out of the build's symbols.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
command -v gdb >/dev/null || { echo "tools/bench/writers.sh needs gdb" >&2; exit 2; }
gen="$here/tools/fixtures/heavy_pages.py"
types=${DV_WRITER_TYPES:-docx rtf doc epub txt}
limit=${DV_BENCH_LIMIT:-600}
readonly GROWTH_LIMIT=2.5   # per doubling of the content
readonly GROWTH_FLOOR=0.5   # writer seconds below which the growth is not judged
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}
kinds=${DV_HEAVY_KINDS:-$(/usr/bin/python3 "$gen" --kinds | cut -d' ' -f1)}
failed=0

echo "-- the writer's own share, --jobs 1 ($(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg))"
printf '%-11s %7s %-5s %6s %8s %8s %8s %8s %8s %11s %11s\n' kind size type pages "page s" "final s" growth \
  "start MB" "peak MB" "output" "document"
for kind in $kinds; do
  read -r _ first last < <(/usr/bin/python3 "$gen" --kinds | awk -v k="$kind" '$1 == k')
  [ -n "$first" ] || { echo "no kind $kind" >&2; exit 2; }
  last=${DV_HEAVY_LAST:-$last}
  declare -A previous=() over=()
  for ((size = first; size <= last; size *= 2)); do
    /usr/bin/python3 "$gen" "$work/pdf" "$kind" "$size"
    pdf="$work/pdf/${kind}_$size.pdf"
    for type in $types; do
      if [ -n "${over[$type]:-}" ]; then
        printf '%-11s %7d %-5s %6s\n' "$kind" "$size" "$type" skipped
        continue
      fi
      rm -rf "$work/out" && mkdir -p "$work/out"
      line=$(timeout -s KILL "$limit" gdb -q -batch -x "$here/tools/bench/lib/writer_phase.py" \
        --args "$exe" convert -q --jobs 1 --to "$type" --out "$work/out" "$pdf" 2>/dev/null | grep '^WRITER ')
      if [ -z "$line" ]; then
        printf '%-11s %7d %-5s %6s\n' "$kind" "$size" "$type" ">${limit}s"
        over[$type]=1
        failed=1
        continue
      fi
      read -r _ pages page_s final_s start_mb peak_mb <<<"$line"
      output=$(find "$work/out" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
      document=-
      [ "$type" != docx ] || document=$(unzip -l "$work/out/"*.docx word/document.xml 2>/dev/null | awk 'NR == 4 { print $1 }')
      seconds=$(awk -v a="$page_s" -v b="$final_s" 'BEGIN { print a + b }')
      growth=-
      if [ -n "${previous[$type]:-}" ]; then
        growth=$(awk -v a="${previous[$type]}" -v b="$seconds" 'BEGIN { printf "%.2f", b / (a > 0.001 ? a : 0.001) }')
        awk -v a="${previous[$type]}" -v b="$seconds" -v g="$GROWTH_LIMIT" -v f="$GROWTH_FLOOR" \
          'BEGIN { exit !(b >= f && b / (a > 0.001 ? a : 0.001) > g) }' && { growth="$growth!"; failed=1; }
      fi
      previous[$type]=$seconds
      printf '%-11s %7d %-5s %6d %8s %8s %8s %8d %8d %11d %11s\n' "$kind" "$size" "$type" "$pages" "$page_s" \
        "$final_s" "$growth" "$start_mb" "$peak_mb" "$output" "$document"
    done
  done
  unset previous over
done
[ $failed -eq 0 ] && echo "every writer within its targets" || { echo "some writers missed their targets (!)"; exit 1; }
