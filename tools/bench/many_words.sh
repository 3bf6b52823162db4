#!/bin/bash
# Peak memory and time of one page of very many short words, converted to
# every type. The page is the clean grid of tools/fixtures/robustness_dense_page.py
# (200,000 words in 1-pt type by default); every writer should stay under
# 1 GB on it. Not a test: it prints figures, and marks a type over the mark.
#   tools/bench/many_words.sh [BUILD_DIR] [WORDS]
# Env: DV_BENCH_TYPES (the types, space-separated; default: all of them).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
words=${2:-200000}
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time (Debian package: time)" >&2; exit 2; }
types=${DV_BENCH_TYPES:-docx rtf doc xlsx csv pptx epub txt png pages numbers keynote}
# The mark every type should stay under, in KiB (1 GB).
LIMIT_KIB=$((1024 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}

/usr/bin/python3 "$here/tools/fixtures/robustness_dense_page.py" "$work" "$words" || exit 2
pdf=$work/dense_grid.pdf
echo "dense_grid.pdf: $words words on one page, $(stat -c %s "$pdf") bytes"
printf '%-8s %9s %10s %12s  %s\n' type seconds "peak MB" "output KB" note
over=0
for type in $types; do
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -v -o "$work/time.txt" "$exe" convert "$pdf" --to "$type" --out "$work/out" \
    > "$work/run.log" 2>&1 < /dev/null
  status=$?
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + p[k]; print s }' "$work/time.txt")
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  bytes=$(find "$work/out" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  note=""
  [ "$status" -ne 0 ] && note="exit $status"
  [ "$bytes" -eq 0 ] && note="$note no output"
  if [ "${kib:-0}" -ge "$LIMIT_KIB" ]; then note="$note over 1 GB"; over=1; fi
  printf '%-8s %9s %10.1f %12.1f  %s\n' "$type" "$secs" "$(awk -v k="${kib:-0}" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$bytes" 'BEGIN { print b / 1024 }')" "$note"
done
[ $over -eq 0 ] && echo "every type under 1 GB" || echo "some type over 1 GB"
