#!/usr/bin/env bash
# Pages that ask for drawing without end (tools/fixtures/robustness_nested_masks.py:
# soft masks inside soft masks' forms, forms that draw forms twice, a Type 3
# glyph that does so, a pattern of cells smaller than a pixel, a page of
# more painting than a page may take): each converted to .txt, .docx and
# .png with the default readers inside a 1 GB memory group (the target: exit
# 0 and well under a minute each, where such pages took the machine's
# memory or minutes), with the group's peak and the wall time. Then how
# long a cancel takes while such a page is drawn: SIGTERM is sent a few
# seconds into jobs that are still drawing one (target: ended within 2 s,
# exit 143, nothing written).
#   tools/bench/hostile_pages.sh [BUILD_DIR]   (default build/; another
#       build, an earlier commit's, gives the figures before a change)
# Needs root and cgroup v1's memory controller (tools/bench/lib/memory_group.sh).
# Env: DV_BENCH_GROUP_MB (default 1024), DV_BENCH_LIMIT (seconds a run may
# take before it is killed, default 120), DV_BENCH_SETTLE (seconds before
# the signal, default 3).
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
source "$here/tools/bench/lib/memory_group.sh"
problem=$(group_problem)
[ -z "$problem" ] || { echo "tools/bench/hostile_pages.sh: $problem" >&2; exit 2; }
group_mb=${DV_BENCH_GROUP_MB:-1024}
limit=${DV_BENCH_LIMIT:-120}
settle=${DV_BENCH_SETTLE:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}
/usr/bin/python3 "$here/tools/fixtures/robustness_nested_masks.py" "$work/pdf"

echo "-- each page in a ${group_mb} MB memory group, default readers ($(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg))"
printf '%-30s %-5s %5s %9s %9s  %s\n' page type exit "peak MB" seconds "words of the page in the text"
for pdf in "$work"/pdf/*.pdf; do
  name=$(basename "$pdf" .pdf)
  for type in txt docx png; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    GROUP_LOG="$work/log" group_run "$group_mb" "$limit" "$exe" convert -q --to "$type" --out "$work/out" "$pdf" ||
      { echo "cannot run in a memory group" >&2; exit 2; }
    words=
    [ "$type" != txt ] || words=$(tr -s ' \n' '  ' < "$work/out/$name.txt" 2>/dev/null)
    printf '%-30s %-5s %5d %9d %9s  %s\n' "$name" "$type" "$GROUP_STATUS" "$GROUP_PEAK_MB" "$GROUP_SECONDS" "$words"
  done
done

# A job that is still drawing such a page when SIGTERM comes (recognition
# draws it at 288 dpi; a page image at 600 dpi; eight such pages one after
# the other to Word).
pages=()
for _ in 1 2 3 4 5 6 7 8; do pages+=("$work/pdf/nested_masks_doubling_12.pdf"); done
qpdf --empty --pages "${pages[@]}" -- "$work/pdf/doubling_8_pages.pdf"
echo "-- SIGTERM ${settle} s into a job drawing a page"
for c in "nested_masks_doubling_12:--ocr eng --to txt" "nested_masks_doubling_12:--to png --dpi 600" \
         "nested_masks_doubling_12:--to docx" "doubling_8_pages:--to docx" "doubling_8_pages:--to png"; do
  name=${c%%:*}
  read -r -a options <<< "${c#*:}"
  rm -rf "$work/out" && mkdir -p "$work/out"
  "$exe" convert -q "${options[@]}" --out "$work/out" "$work/pdf/$name.pdf" >/dev/null 2>&1 &
  pid=$!
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    printf '%-26s %-26s finished before the signal (exit %d)\n' "$name" "${c#*:}" $?
    continue
  fi
  t0=$(date +%s%N)
  kill -TERM "$pid"
  rc=0
  wait "$pid" || rc=$?
  t1=$(date +%s%N)
  printf '%-26s %-26s exit %d, %5d ms after SIGTERM, %d files left\n' "$name" "${c#*:}" "$rc" \
    $(((t1 - t0) / 1000000)) "$(ls -A "$work/out" | wc -l)"
done
