#!/bin/bash
# PDF-to-RTF speed and peak memory of `docuvane convert --to rtf`, beside
# LibreOffice's own PDF import exported to RTF on the same files in the same
# run, and the converter's peak memory at 100 and 1,200 pages of one
# document for .rtf and .doc, with one reader and with the default pool (the
# writer keeps each page's text in a work file of the temporary folder, so
# memory should not grow with the page count: 1,200 pages within 1.5 times
# the peak of 100). Not a test: it prints figures.
#   tools/bench/rtf.sh [BUILD_DIR] [PDF...]
# Defaults: build/ (use a RelWithDebInfo tree), a generated 100-page
# text-and-table document, ../shared/corpus/diesel_engines.pdf and
# ../shared/corpus/image.pdf.
# Env: DV_BENCH_RUNS (runs per figure, best time and highest peak kept; default 3);
#      DV_BENCH_OCR=1 also measures OCR-page RTF at 10 and 60 pages (minutes).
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
# wall time, highest peak resident size) or "- -" when a run made no .rtf
# or .doc.
measure() {
  local outdir=$1 best="" peak=0 i secs kib
  shift
  for ((i = 0; i < runs; i++)); do
    rm -rf "$outdir" && mkdir -p "$outdir"
    /usr/bin/time -v -o "$work/time.txt" "$@" > "$work/run.log" 2>&1 < /dev/null
    if [ -z "$(find "$outdir" \( -name '*.rtf' -o -name '*.doc' \) | head -1)" ]; then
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

# dv PDF [OPTION...]: the converter on PDF, to RTF unless the options say otherwise.
dv() {
  local f=$1
  shift
  measure "$work/dv" "$exe" convert "$f" --to rtf "$@" --out "$work/dv"
}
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

# The peak at two page counts of one document: "100 pages: 28.1 MiB  1200
# pages: 29.0 MiB  x1.03". by_pages LABEL SMALL LARGE OPTION...
by_pages() {
  local label=$1 small=$2 large=$3 line kib peaks=()
  shift 3
  line=$(printf '%-30s' "$label")
  for n in "$small" "$large"; do
    read -r _ kib <<< "$(dv "$work/texttable$n.pdf" "$@")"
    peaks+=("$kib")
    line+=$(awk -v n="$n" -v k="$kib" 'BEGIN { if (k == "-") printf "  %d pages: failed", n; else printf "  %d pages: %.1f MiB", n, k / 1024 }')
  done
  line+=$(awk -v a="${peaks[0]}" -v b="${peaks[1]}" 'BEGIN { if (a != "-" && b != "-" && a > 0) printf "  x%.2f", b / a }')
  echo "$line"
}

/usr/bin/python3 "$here/tools/bench/make_text_table_pdf.py" 1200 "$work/texttable1200.pdf" || exit 2
echo "memory by page count (peak resident size; the target is x1.5 at most)"
by_pages "rtf, one reader" 100 1200 --jobs 1
by_pages "doc, one reader" 100 1200 --to doc --jobs 1
by_pages "rtf, eight readers" 100 1200 --jobs 8
# The default pool starts more readers for a longer document (one per dozen
# pages, up to one per core), each with its own engine: that, not the page
# count, is what these two lines add over the eight-reader one.
by_pages "rtf, default readers" 100 1200
by_pages "doc, default readers" 100 1200 --to doc
if [ "${DV_BENCH_OCR:-0}" = 1 ]; then
  for n in 10 60; do /usr/bin/python3 "$here/tools/bench/make_text_table_pdf.py" $n "$work/texttable$n.pdf" || exit 2; done
  runs=1 by_pages "rtf with OCR, one reader" 10 60 --ocr eng --jobs 1
fi
