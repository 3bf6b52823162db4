#!/usr/bin/env bash
# Keynote sweep over a folder of real-world PDFs. Every file is converted
# with --to keynote under a time limit, and the package is read back:
# the structural checker, key2text, key2raw (one slide per page, every text
# box starting on its slide: tools/check/keynote_on_slide.py) and LibreOffice (a
# PDF with one page per slide); the words key2text finds are
# counted against pdftotext's (tools/compare/keynote_words.py, at least 95 %; text
# the PDF paints twice at one place counts once).
# One line per file:
#   ok    NAME  SECONDS  PAGES  WORDS
#   BAD   NAME  ...      what went wrong
# Usage: tools/sweep/keynote_corpus.sh [DIR | FILE.pdf...]   (default: ../shared/corpus)
# Env: DV_BIN (default build/bin), DV_CORPUS_TIMEOUT (seconds, default 300),
# DV_CORPUS_PASSWORD (for *protected* files, default userpass).
# Exit status 1 when any line is BAD.
set -uo pipefail
# Files and folders given are taken from where the script was started.
if [ $# -gt 0 ] && [ -f "$1" ]; then
  pdfs=()
  for f in "$@"; do pdfs+=("$(realpath "$f")"); done
elif [ $# -gt 0 ]; then
  pdfs=("$(realpath "$1")"/*.pdf)
fi
cd "$(dirname "$0")/../.."
[ $# -gt 0 ] || pdfs=(../shared/corpus/*.pdf)
BIN=${DV_BIN:-build/bin}/docuvane
[ -x "$BIN" ] || { echo "no $BIN: build docuvane or set DV_BIN" >&2; exit 2; }
limit=${DV_CORPUS_TIMEOUT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
bad=0
for pdf in "${pdfs[@]}"; do
  name=$(basename "$pdf" .pdf)
  args=()
  case "$name" in *protected*) args=(--password "${DV_CORPUS_PASSWORD:-userpass}") ;; esac
  out="$work/$name"
  mkdir -p "$out"
  start=$(date +%s.%N)
  timeout "$limit" "$BIN" convert "$pdf" "${args[@]}" --to keynote --out "$out" > "$out/log" 2>&1
  rc=$?
  secs=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  key="$out/$name.key"
  why=""
  if [ $rc -ge 124 ]; then why="crash or hang (status $rc)"
  elif [ $rc -ne 0 ]; then why="failed: $(tail -1 "$out/log")"
  elif [ ! -s "$key" ]; then why="no package"
  fi
  pages=$(pdfinfo "${args[@]/--password/-upw}" "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  words="-"
  if [ -z "$why" ]; then
    /usr/bin/python3 tools/check/keynote_package.py "$key" 2> "$out/check" || why="structure: $(head -1 "$out/check")"
  fi
  if [ -z "$why" ]; then
    timeout 300 key2text "$key" > "$out/key.txt" 2>/dev/null || why="key2text cannot read it"
  fi
  if [ -z "$why" ]; then
    slides=$(timeout 300 key2raw "$key" 2>/dev/null | grep -c 'startSlide(')
    [ "$slides" = "$pages" ] || why="key2raw shows $slides slides for $pages pages"
  fi
  if [ -z "$why" ]; then
    /usr/bin/python3 tools/check/keynote_on_slide.py "$key" > /dev/null 2> "$out/onslide" ||
      why="key2raw places a text box off its slide: $(head -1 "$out/onslide")"
  fi
  if [ -z "$why" ]; then
    HOME="$work/home" timeout 300 soffice --headless --convert-to pdf --outdir "$out" "$key" > /dev/null 2>&1
    lo=$(pdfinfo "$out/$name.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    [ "$lo" = "$pages" ] || why="LibreOffice prints ${lo:-no} pages for $pages"
  fi
  if [ -z "$why" ]; then
    words=$(/usr/bin/python3 tools/compare/keynote_words.py "${args[@]}" "$pdf" "$out/key.txt") || why="words: $words"
  fi
  # Ruled tables keep the rows and columns of their drawn grid.
  grid=""
  if [ -z "$why" ] && { [ "$name" = column_span_1 ] || [ "$name" = row_span_1 ]; }; then
    grid=$(timeout 300 key2raw "$key" 2>/dev/null | awk '/startTableObject/ { c = gsub(/style:column-width/, "&"); r = 0; t = 1 }
      /openTableRow/ && t { r++ } /endTableObject/ { printf "%dx%d ", r, c; t = 0 }')
    model=$("$BIN" dump "$pdf" --page 1 --to keynote 2>/dev/null | /usr/bin/python3 -c '
import json, sys
out = []
def walk(n):
    if isinstance(n, dict):
        if n.get("type") == "table":
            out.append("%dx%d" % (len(n["rows"]) - 1, len(n["cols"]) - 1))
        for v in n.values():
            walk(v)
    elif isinstance(n, list):
        for v in n:
            walk(v)
walk(json.load(sys.stdin))
print(" ".join(out), end=" ")')
    [ "$grid" = "$model" ] || why="tables ${grid:-none}, the page's grids ${model:-none}"
    grid="tables $grid"
  fi
  if [ -z "$why" ]; then
    printf 'ok    %-32s %6ss  %4s pages  %s %s\n' "$name" "$secs" "$pages" "$words" "$grid"
  else
    printf 'BAD   %-32s %6ss  %s\n' "$name" "$secs" "$why"
    bad=1
  fi
  rm -rf "$out"
done
exit $bad
