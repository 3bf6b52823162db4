#!/bin/bash
# PDF-to-RTF speed and peak memory of `docuvane convert --to rtf`, beside
# LibreOffice's own PDF import exported to RTF on the same files in the same
# run. The RTF writer holds the whole document, pictures included, in memory
# until the job ends, so the picture-heavy file shows the peak that costs.
# Not a test: it prints figures.
#   tools/bench/rtf.sh [BUILD_DIR] [PDF...]
# Defaults: build/ (use a RelWithDebInfo tree), a generated 100-page
# text-and-table document, ../shared/corpus/diesel_engines.pdf and
# ../shared/corpus/image.pdf.
# Env: DV_BENCH_RUNS (runs per figure, best time and highest peak kept; default 3).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
shift || true
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
runs=${DV_BENCH_RUNS:-3}
have_lo=0
command -v soffice > /dev/null && have_lo=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

/usr/bin/python3 "$here/tools/bench/make_text_table_pdf.py" 100 "$work/texttable100.pdf" || exit 2
/usr/bin/python3 "$here/tools/bench/make_text_table_pdf.py" 5 "$work/texttable5.pdf" || exit 2

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$work/texttable100.pdf")
  for f in diesel_engines.pdf image.pdf; do
    [ -f "$here/../shared/corpus/$f" ] && files+=("$here/../shared/corpus/$f")
  done
fi

# measure OUTDIR CMD...: runs CMD $runs times; prints "SECONDS KIB" (best
# wall time, highest peak resident size) or "- -" when a run made no .rtf.
measure() {
  local outdir=$1 best="" peak=0 i secs kib
  shift
  for ((i = 0; i < runs; i++)); do
    rm -rf "$outdir" && mkdir -p "$outdir"
    /usr/bin/time -v -o "$work/time.txt" "$@" > "$work/run.log" 2>&1 < /dev/null
    if [ -z "$(find "$outdir" -name '*.rtf' | head -1)" ]; then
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

dv() { measure "$work/dv" "$exe" convert "$1" --to rtf --out "$work/dv"; }
lo() {
  measure "$work/lo" env HOME="$work/home" timeout 900 soffice --headless --infilter=writer_pdf_import \
    --convert-to rtf --outdir "$work/lo" "$1"
}

# LibreOffice's first start lays out its profile; keep that out of the figures.
[ $have_lo -eq 1 ] && HOME="$work/home" soffice --headless --infilter=writer_pdf_import --convert-to rtf \
  --outdir "$work/warm" "$work/texttable5.pdf" > /dev/null 2>&1

echo "rtf benchmark: $(basename "$exe") in $build, best of $runs runs, peak = maximum resident set size"
for f in "${files[@]}"; do
  pages=$(pdfinfo "$f" 2> /dev/null | awk '/^Pages:/ { print $2 }')
  read -r s k <<< "$(dv "$f")"
  size=$(find "$work/dv" -name '*.rtf' -printf '%s' 2> /dev/null | head -1)
  if [ $have_lo -eq 1 ]; then read -r ls lk <<< "$(lo "$f")"; else ls=- lk=-; fi
  awk -v f="$(basename "$f")" -v n="$pages" -v s="$s" -v k="$k" -v ls="$ls" -v lk="$lk" -v sz="${size:-0}" '
    function rate(sec) { return (sec == "-" || sec <= 0) ? "       -" : sprintf("%8.1f", n / sec) }
    function mib(kb) { return kb == "-" ? "     -" : sprintf("%6.1f", kb / 1024) }
    BEGIN {
      printf "%-22s %4d pages  docuvane %s pages/s, peak %s MiB, %.1f MiB of RTF   LibreOffice %s pages/s, peak %s MiB",
        f, n, rate(s), mib(k), sz / 1048576, rate(ls), mib(lk)
      if (s != "-" && ls != "-" && s > 0) printf "   speed x%.1f", ls / s
      printf "\n"
    }'
done
