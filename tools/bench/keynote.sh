#!/bin/bash
# Keynote speed and peak memory of `docuvane convert --to keynote`, beside
# `--to docx` on the same files in the same run, and the converter's peak
# memory at 10, 100, 400 and 1000 pages of one document (slides go to
# fragment files and are copied into index.apxl at the end, so memory should
# not grow with the page count). Not a test: it prints figures.
#   tools/bench/keynote.sh [BUILD_DIR] [PDF...]
# Defaults: build/ (a RelWithDebInfo tree) and a generated 100-page
# text-and-table document plus ../shared/corpus/diesel_engines.pdf.
# Env: DV_BENCH_RUNS (runs per figure, best time and highest peak kept; default 3).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
shift || true
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
runs=${DV_BENCH_RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 10 100 400 1000; do
  /usr/bin/python3 "$here/tools/bench/make_text_table_pdf.py" $n "$work/texttable$n.pdf" || exit 2
done
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$work/texttable100.pdf")
  [ -f "$here/../shared/corpus/diesel_engines.pdf" ] && files+=("$here/../shared/corpus/diesel_engines.pdf")
fi

# measure TYPE PDF: "SECONDS KIB" (best wall time, highest peak resident
# size over $runs runs) or "- -" when a run made no output.
measure() {
  local type=$1 pdf=$2 best="" peak=0 i secs kib
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    /usr/bin/time -v -o "$work/time.txt" "$exe" convert "$pdf" --to "$type" --out "$work/out" > "$work/run.log" 2>&1 < /dev/null
    if [ -z "$(find "$work/out" -type f | head -1)" ]; then
      echo "- -"
      return
    fi
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + p[k]; print s }' "$work/time.txt")
    kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$secs; fi
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  echo "$best $peak"
}
pages_of() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }

printf '%-28s %6s  %-8s %9s %10s %9s\n' file pages type seconds pages/s "peak MB"
for pdf in "${files[@]}"; do
  n=$(pages_of "$pdf")
  for type in keynote docx; do
    read -r secs kib <<< "$(measure "$type" "$pdf")"
    if [ "$secs" = "-" ]; then
      printf '%-28s %6s  %-8s %9s\n' "$(basename "$pdf")" "$n" "$type" "no output"
      continue
    fi
    printf '%-28s %6s  %-8s %9s %10.1f %9.1f\n' "$(basename "$pdf")" "$n" "$type" "$secs" \
      "$(awk -v n="$n" -v s="$secs" 'BEGIN { print (s > 0 ? n / s : 0) }')" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')"
  done
done

echo
echo "Keynote peak memory by page count (one document, generated):"
for n in 10 100 400 1000; do
  read -r secs kib <<< "$(measure keynote "$work/texttable$n.pdf")"
  printf '  %5s pages  %9s s  %9.1f MB\n' "$n" "$secs" "$(awk -v k="${kib:-0}" 'BEGIN { print k / 1024 }')"
done
