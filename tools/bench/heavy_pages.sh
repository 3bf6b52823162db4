#!/usr/bin/env bash
# Heavy but ordinary pages (tools/fixtures/heavy_pages.py: plans, forms, dot
# maps, shaded tables, heat maps, bars, scattered labels, thumbnails, long
# text, curves, label sheets, many fonts, links, many pages), each doubled
# from well under a second up to twice the sizes users reported, converted
# to .txt, .docx and .xlsx (and .png where the page draws), one reader.
# Prints time and peak memory per size and how the time grew from the size
# before. Targets: at most 2.5 times per doubling (for runs of a second or
# more, below which the start-up dominates) and no page over 20 s. Then a
# SIGTERM 3 s into the largest page of each kind (target: ended within 2 s,
# exit 143, nothing left), and the largest form to .docx in a 1 GB memory
# group (where one can be made: root and cgroup v1).
#   tools/bench/heavy_pages.sh [BUILD_DIR]   (default build/; an earlier
#       commit's build gives the figures before a change)
# Env: DV_HEAVY_KINDS (kinds to run, default all), DV_HEAVY_TYPES (default
# "txt docx xlsx png"; a type may carry convert options after "+", e.g.
# "xlsx+--sheet-mode=borders+--keep-format"), DV_HEAVY_LAST (stop each kind
# at this size), DV_HEAVY_CANCEL_TYPES (the types the SIGTERM goes into,
# default docx), DV_BENCH_LIMIT
# (seconds a run may take before it is killed and the kind's larger sizes
# skipped for that type, default 120), DV_BENCH_SETTLE (seconds before the
# signal, default 3), DV_HEAVY_CANCEL=0 / DV_HEAVY_GROUP=0 skip those parts.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
gen="$here/tools/fixtures/heavy_pages.py"
limit=${DV_BENCH_LIMIT:-120}
settle=${DV_BENCH_SETTLE:-3}
types=${DV_HEAVY_TYPES:-txt docx xlsx png}
readonly GROWTH_LIMIT=2.5       # per doubling of the content
readonly SECONDS_LIMIT=20       # any one page
readonly GROWTH_FLOOR=1.0       # below this many seconds start-up dominates
readonly CANCEL_LIMIT_MS=2000
# Kinds whose pages are mostly drawing: their page images are timed too.
readonly DRAWN_KINDS=" plan dots bars curves heatmap thumbnails table widetable forms "
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}

kinds=${DV_HEAVY_KINDS:-$(/usr/bin/python3 "$gen" --kinds | cut -d' ' -f1)}
# One line of names, so that a kind can be looked for between spaces.
kinds=$(echo $kinds)
failed=0
declare -A largest

echo "-- each page alone, --jobs 1 ($(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg)), limit ${limit} s a run"
printf '%-11s %7s %-5s %5s %9s %8s %7s  %s\n' kind size type exit seconds "peak MB" growth "words (txt: ours / pdftotext)"
for kind in $kinds; do
  read -r _ first last < <(/usr/bin/python3 "$gen" --kinds | awk -v k="$kind" '$1 == k')
  [ -n "$first" ] || { echo "no kind $kind" >&2; exit 2; }
  last=${DV_HEAVY_LAST:-$last}
  declare -A previous=() over=()
  for ((size = first; size <= last; size *= 2)); do
    /usr/bin/python3 "$gen" "$work/pdf" "$kind" "$size"
    pdf="$work/pdf/${kind}_$size.pdf"
    largest[$kind]=$pdf
    for variant in $types; do
      type=${variant%%+*}
      extra=${variant#"$type"}
      IFS=+ read -r -a options <<<"${extra#+}"
      [ "$type" != png ] || [[ "$DRAWN_KINDS" == *" $kind "* ]] || continue
      if [ -n "${over[$variant]:-}" ]; then
        printf '%-11s %7d %-5s %5s %9s\n' "$kind" "$size" "$variant" - "skipped"
        continue
      fi
      rm -rf "$work/out" && mkdir -p "$work/out"
      rc=0
      /usr/bin/time -f "%e %M" -o "$work/time" timeout -s KILL "$limit" \
        "$exe" convert -q --jobs 1 --to "$type" "${options[@]}" --out "$work/out" "$pdf" >/dev/null 2>&1 || rc=$?
      read -r seconds kib < <(tail -n 1 "$work/time")
      [ "$rc" -ne 137 ] || { seconds=">$limit"; over[$variant]=1; failed=1; }
      growth=-
      if [ -n "${previous[$variant]:-}" ] && [ "$rc" -ne 137 ]; then
        growth=$(awk -v a="${previous[$variant]}" -v b="$seconds" 'BEGIN { printf "%.2f", b / (a > 0.01 ? a : 0.01) }')
        awk -v a="${previous[$variant]}" -v b="$seconds" -v g="$GROWTH_LIMIT" -v f="$GROWTH_FLOOR" \
          'BEGIN { exit !(b >= f && b / (a > 0.01 ? a : 0.01) > g) }' && { growth="$growth!"; failed=1; }
      fi
      [ "$rc" -eq 137 ] || ! awk -v s="$seconds" -v t="$SECONDS_LIMIT" 'BEGIN { exit !(s > t) }' ||
        { seconds="$seconds!"; failed=1; }
      previous[$variant]=${seconds%!}
      words=
      if [ "$type" = txt ] && [ "$rc" -eq 0 ]; then
        # The other reader is only a reference: on the largest ruled tables it
        # takes minutes, and a count it did not finish is shown as such.
        reference=$(timeout -s KILL "$limit" pdftotext "$pdf" "$work/reference.txt" 2>/dev/null &&
          wc -w <"$work/reference.txt" || echo "(pdftotext over ${limit} s)")
        words="$(cat "$work/out/"*.txt 2>/dev/null | wc -w) / $reference"
      fi
      printf '%-11s %7d %-5s %5d %9s %8d %7s  %s\n' "$kind" "$size" "$variant" "$rc" "$seconds" $((kib / 1024)) \
        "$growth" "$words"
    done
  done
  unset previous over
done

if [ "${DV_HEAVY_CANCEL:-1}" != 0 ]; then
  for variant in ${DV_HEAVY_CANCEL_TYPES:-docx}; do
  type=${variant%%+*}
  extra=${variant#"$type"}
  IFS=+ read -r -a options <<<"${extra#+}"
  echo "-- SIGTERM ${settle} s into the largest page of each kind, to $variant"
  for kind in $kinds; do
    pdf=${largest[$kind]}
    rm -rf "$work/out" && mkdir -p "$work/out"
    "$exe" convert -q --jobs 1 --to "$type" "${options[@]}" --out "$work/out" "$pdf" >/dev/null 2>&1 &
    pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
      rc=0
      wait "$pid" || rc=$?
      printf '%-11s %-22s finished before the signal (exit %d)\n' "$kind" "$(basename "$pdf")" "$rc"
      continue
    fi
    t0=$(date +%s%N)
    kill -TERM "$pid"
    rc=0
    wait "$pid" || rc=$?
    ms=$((($(date +%s%N) - t0) / 1000000))
    left=$(ls -A "$work/out" | wc -l)
    mark=
    [ "$ms" -le "$CANCEL_LIMIT_MS" ] && [ "$rc" -eq 143 ] && [ "$left" -eq 0 ] || { mark=" !"; failed=1; }
    printf '%-11s %-22s exit %d, %5d ms after SIGTERM, %d files left%s\n' "$kind" "$(basename "$pdf")" "$rc" \
      "$ms" "$left" "$mark"
  done
  done
fi

if [ "${DV_HEAVY_GROUP:-1}" != 0 ] && [[ " $kinds " == *" form "* ]]; then
  source "$here/tools/bench/lib/memory_group.sh"
  problem=$(group_problem)
  if [ -n "$problem" ]; then
    echo "-- no memory group: $problem"
  else
    read -r _ _ last < <(/usr/bin/python3 "$gen" --kinds | awk '$1 == "form"')
    size=$((last / 2))
    /usr/bin/python3 "$gen" "$work/pdf" form "$size"
    rm -rf "$work/out" && mkdir -p "$work/out"
    GROUP_LOG="$work/log" group_run 1024 "$limit" "$exe" convert -q --to docx --out "$work/out" \
      "$work/pdf/form_$size.pdf" || { echo "cannot run in a memory group" >&2; exit 2; }
    [ "$GROUP_STATUS" -eq 0 ] || failed=1
    printf -- '-- form of %d fields to .docx in a 1 GB memory group: exit %d, peak %d MB, %s s, %s bytes\n' \
      "$size" "$GROUP_STATUS" "$GROUP_PEAK_MB" "$GROUP_SECONDS" "$(stat -c %s "$work/out/"*.docx 2>/dev/null)"
  fi
fi

[ $failed -eq 0 ] && echo "every page within its targets" || { echo "some pages missed their targets (!)"; exit 1; }
