#!/bin/bash
# Page readers at work: wall time, CPU share and peak memory of docuvane with
# one reader (--jobs 1) and with the default (one per CPU the run may use, as
# `nproc` counts them: run it under `taskset -c 0-2` to see three), beside the
# peers in the same run:
#   - 100 scanned pages with OCR to .docx, beside `ocrmypdf -l eng
#     --force-ocr --sidecar` and the `tesseract` command per page (one after
#     another, and as many at once as there are cores), on 288-dpi rasters;
#   - 100 and 1000 text pages to .docx, .txt, .xlsx and png (96 dpi),
#     beside `pdftotext`, `mutool draw` and LibreOffice's PDF import;
#   - the start of a text job: 1 and 600 text pages to .txt with the default
#     readers, runs taken in turn with `pdftotext` of the same file, median
#     wall times and their ratio (the program loads no recognition engine
#     for such a job, so a one-page job costs little more than its start).
# Not a test: it prints one line per figure.
#   tools/bench/parallel.sh [BUILD_DIR]
# Env: DV_BENCH_RUNS (runs per figure, best time and highest peak; default 1),
#      DV_BENCH_TXT_RUNS (runs of each side for the text-job ratios; default 21),
#      DV_BENCH_SKIP ("ocr", "text100", "text1000", "lo", "lo1000", "txtstart":
#      parts to leave out).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
runs=${DV_BENCH_RUNS:-1}
skip=${DV_BENCH_SKIP:-}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
export DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$here/resources}

# A LibreOffice conversion of a long document is cut off after this long.
readonly kPeerTimeout=900

skipped() { [[ " $skip " == *" $1 "* ]]; }

# measure LABEL OUTDIR CMD...: runs CMD in OUTDIR $runs times and prints
# the best wall time, its CPU share and the highest peak resident size.
measure() {
  local label=$1 outdir=$2 best="" cpu="" peak=0 i secs kib share
  shift 2
  for ((i = 0; i < runs; i++)); do
    rm -rf "$outdir" && mkdir -p "$outdir"
    (cd "$outdir" && /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/run.log" 2>&1 </dev/null)
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + p[k]; print s }' "$work/time.txt")
    kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    share=$(awk -F': ' '/Percent of CPU/ { print $2 }' "$work/time.txt")
    if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$secs; cpu=$share; fi
    [ "${kib:-0}" -gt "$peak" ] && peak=$kib
  done
  if [ -z "$(find "$outdir" -mindepth 1 | head -1)" ]; then
    printf '%-44s %s\n' "$label" "no output ($(tail -1 "$work/run.log"))"
  else
    printf '%-44s %8.2f s %6s CPU %8d MB peak\n' "$label" "$best" "$cpu" $((peak / 1024))
  fi
}

echo "machine: $cores CPUs usable, load $(cut -d' ' -f1-3 /proc/loadavg) at start"

if ! skipped ocr; then
  pages=()
  for _ in $(seq 1 100); do pages+=("$here/tests/fixtures/ocr/scan_eng.pdf"); done
  qpdf --empty --pages "${pages[@]}" -- "$work/scan100.pdf"
  echo "-- 100 scanned pages, OCR to .docx"
  measure "docuvane --jobs 1" "$work/o1" "$exe" convert --quiet --jobs 1 --ocr eng --to docx --out . "$work/scan100.pdf"
  measure "docuvane (default: at most $cores readers)" "$work/o2" "$exe" convert --quiet --ocr eng --to docx --out . "$work/scan100.pdf"
  if command -v ocrmypdf >/dev/null; then
    measure "ocrmypdf -l eng --force-ocr --sidecar" "$work/o3" ocrmypdf -q -l eng --force-ocr --sidecar side.txt \
      "$work/scan100.pdf" out.pdf
  fi
  mkdir -p "$work/rasters"
  pdftoppm -r 288 -gray -png "$work/scan100.pdf" "$work/rasters/p"
  measure "tesseract per page, one at a time" "$work/o4" bash -c \
    'for f in '"$work"'/rasters/*.png; do OMP_THREAD_LIMIT=1 tesseract "$f" "$(basename "$f" .png)" -l eng >/dev/null 2>&1; done'
  measure "tesseract per page, $cores at a time" "$work/o5" bash -c \
    'ls '"$work"'/rasters/*.png | OMP_THREAD_LIMIT=1 xargs -P '"$cores"' -I{} sh -c '"'"'tesseract "$1" "$(basename "$1" .png)" -l eng >/dev/null 2>&1'"'"' _ {}'
fi

for n in 100 1000; do
  skipped "text$n" && continue
  /usr/bin/python3 "$here/tools/bench/make_text_doc.py" "$work/text$n.pdf" "$n" || exit 2
  echo "-- $n text pages"
  for type in docx txt xlsx png; do
    extra=()
    [ "$type" = png ] && extra=(--dpi 96)
    measure "docuvane --to $type --jobs 1" "$work/t$type-1" "$exe" convert --quiet --jobs 1 --to "$type" "${extra[@]}" \
      --out . "$work/text$n.pdf"
    measure "docuvane --to $type (default)" "$work/t$type-d" "$exe" convert --quiet --to "$type" "${extra[@]}" \
      --out . "$work/text$n.pdf"
  done
  measure "pdftotext" "$work/p1" pdftotext "$work/text$n.pdf" out.txt
  measure "mutool draw -r 96 (png)" "$work/p2" mutool draw -q -r 96 -o "page%d.png" "$work/text$n.pdf"
  if command -v soffice >/dev/null && ! skipped lo && ! skipped "lo$n"; then
    measure "LibreOffice import to .docx" "$work/p3" timeout "$kPeerTimeout" soffice \
      "-env:UserInstallation=file://$work/home/lo" --headless --infilter=writer_pdf_import --convert-to docx \
      --outdir . "$work/text$n.pdf"
  fi
done
# seconds CMD...: the wall time of CMD in seconds, to the microsecond.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
}

# median N...: the middle one.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# beside LABEL PDF: the median wall time of `docuvane convert --to txt` and
# of `pdftotext` on PDF, runs taken in turn so that both see the same load.
beside() {
  local label=$1 pdf=$2 i ours=() theirs=() a b
  for ((i = 0; i < ${DV_BENCH_TXT_RUNS:-21}; i++)); do
    rm -rf "$work/txt" && mkdir -p "$work/txt"
    ours+=("$(seconds "$exe" convert --quiet --to txt --out "$work/txt" "$pdf")")
    theirs+=("$(seconds pdftotext "$pdf" "$work/txt/p.txt")")
  done
  a=$(median "${ours[@]}")
  b=$(median "${theirs[@]}")
  printf '%-44s %8.3f s  pdftotext %8.3f s  ratio %s\n' "$label" "$a" "$b" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
}

if ! skipped txtstart; then
  /usr/bin/python3 "$here/tools/bench/make_text_doc.py" "$work/text1.pdf" 1 || exit 2
  /usr/bin/python3 "$here/tools/bench/make_text_doc.py" "$work/text600.pdf" 600 || exit 2
  echo "-- text jobs beside pdftotext (median of ${DV_BENCH_TXT_RUNS:-21} runs each, in turn)"
  beside "1 text page to .txt" "$work/text1.pdf"
  beside "600 text pages to .txt" "$work/text600.pdf"
fi
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
