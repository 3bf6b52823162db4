#!/usr/bin/env bash
# The page read alone (dv_bench_read_steps: capture, graphics and pictures,
# text build, links, crops, a redraw, the thumbnail; no analysis) on the
# heavy pages of tools/fixtures/heavy_pages.py and the dense pages of
# tools/fixtures/robustness_dense_page.py, each kind doubled up to its last
# size. Prints the seconds of each step, their sum, the peak memory, and
# how the sum grew from the size before (target: at most 2.5 times per
# doubling for reads of a second or more). The pick of rectangles from the
# graphics that the text build needs belongs to the analysis: its seconds
# are shown apart ("attrs") and not summed.
#   tools/bench/read_steps.sh [BUILD_DIR]
# Env: DV_HEAVY_KINDS (kinds, default all and "dense"), DV_HEAVY_LAST (stop
# each kind at this size), DV_BENCH_LIMIT (seconds a read may take, default
# 120; a kind stops at the first size past it), DV_READ_NO_ATTRS=1 (the
# text built without the analysis's pick of rectangles).
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe=$build/bin/dv_bench_read_steps
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
gen="$here/tools/fixtures/heavy_pages.py"
dense="$here/tools/fixtures/robustness_dense_page.py"
limit=${DV_BENCH_LIMIT:-120}
readonly GROWTH_LIMIT=2.5
readonly GROWTH_FLOOR=1.0
readonly DENSE_FIRST=25000 DENSE_LAST=400000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}
kinds=${DV_HEAVY_KINDS:-"$(/usr/bin/python3 "$gen" --kinds | cut -d' ' -f1 | tr '\n' ' ') dense"}
steps="capture paint text links crops redraw thumbnail"
shown="$steps attrs"
failed=0

printf '%-14s %7s' kind size
for s in $shown; do printf ' %9s' "$s"; done
printf ' %9s %7s %7s\n' total "peak MB" growth

# time_one KIND SIZE PDF
time_one() {
  local kind=$1 size=$2 pdf=$3
  local rc=0
  timeout -s KILL "$limit" "$exe" ${DV_READ_NO_ATTRS:+--no-attrs} "$pdf" > "$work/steps" 2>/dev/null || rc=$?
  local total
  total=$(awk -v steps="$steps" 'BEGIN { n = split(steps, s); for (i = 1; i <= n; ++i) want[s[i]] = 1 }
                                 want[$1] { sum += $2 } END { printf "%.2f", sum }' "$work/steps")
  printf '%-14s %7d' "$kind" "$size"
  for s in $shown; do
    printf ' %9s' "$(awk -v s="$s" '$1 == s { print $2 }' "$work/steps")"
  done
  local peak growth=-
  peak=$(awk '/^peak memory/ { print $3 }' "$work/steps")
  if [ -n "$previous" ]; then
    growth=$(awk -v a="$previous" -v b="$total" 'BEGIN { printf "%.2f", b / (a > 0.01 ? a : 0.01) }')
    awk -v a="$previous" -v b="$total" -v g="$GROWTH_LIMIT" -v f="$GROWTH_FLOOR" \
      'BEGIN { exit !(b >= f && b / (a > 0.01 ? a : 0.01) > g) }' && { growth="$growth!"; failed=1; }
  fi
  [ "$rc" -eq 0 ] || { total=">$limit"; failed=1; }
  printf ' %9s %7s %7s\n' "$total" "${peak:--}" "$growth"
  previous=$total
  [ "$rc" -eq 0 ]
}

for kind in $kinds; do
  previous=
  if [ "$kind" = dense ]; then
    for name in dense_overlap long_line dense_grid; do
      previous=
      for ((size = DENSE_FIRST; size <= ${DV_HEAVY_LAST:-$DENSE_LAST}; size *= 2)); do
        /usr/bin/python3 "$dense" "$work/pdf" "$size"
        time_one "$name" "$size" "$work/pdf/$name.pdf" || break
      done
    done
    continue
  fi
  read -r _ first last < <(/usr/bin/python3 "$gen" --kinds | awk -v k="$kind" '$1 == k')
  [ -n "$first" ] || { echo "no kind $kind" >&2; exit 2; }
  last=${DV_HEAVY_LAST:-$last}
  for ((size = first; size <= last; size *= 2)); do
    /usr/bin/python3 "$gen" "$work/pdf" "$kind" "$size"
    time_one "$kind" "$size" "$work/pdf/${kind}_$size.pdf" || break
  done
done
exit $failed
