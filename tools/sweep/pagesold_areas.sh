#!/usr/bin/env bash
# Every PDF of a folder through the OCR-to-Pages road with marked areas: the
# template `docuvane areas --detect` saves for the file (all pages), then
# `docuvane convert --to pages --ocr LANG --areas` in the chosen layouts; each
# package must pass xmllint, the Pages document checker and the grid check
# (tools/check/pages_tables.py), and LibreOffice must open it (import to .odt).
# One line per file and layout:
#   ok    NAME  LAYOUT  SECONDS  (tables: N)
#   fail  NAME  LAYOUT  the converter's own error line (an ordinary failure)
#   BAD   NAME  LAYOUT  a crash, a hang, success without a package, a checker
#                       fault, or a package LibreOffice cannot open
# Not part of ctest (OCR of a whole corpus takes many minutes).
# Usage: tools/sweep/pagesold_areas.sh [DIR]   (default: ../shared/corpus)
# Env: DV_BIN (folder of docuvane, default build/bin), DV_SWEEP_OCR (language,
# default eng), DV_SWEEP_LAYOUTS (default "textbox flowing"), DV_SWEEP_LO=0
# skips LibreOffice, DV_CORPUS_TIMEOUT (seconds per step, default 600),
# DV_CORPUS_PASSWORD (for *protected* files, default userpass).
# Exit status 1 when any line is BAD.
set -uo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-../shared/corpus}
BIN=${DV_BIN:-build/bin}/docuvane
[ -x "$BIN" ] || { echo "no $BIN: build docuvane or set DV_BIN" >&2; exit 2; }
lang=${DV_SWEEP_OCR:-eng}
limit=${DV_CORPUS_TIMEOUT:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lo-home"
n_ok=0 n_fail=0 n_bad=0
# A crash or a kill by timeout ends with a status above 128 (124 for timeout).
crashed() { [ "$1" -ge 124 ]; }
while IFS= read -r -d '' pdf; do
  name=$(basename "$pdf" .pdf)
  pass=()
  case "$name" in *protected*) pass=(--password "${DV_CORPUS_PASSWORD:-userpass}") ;; esac
  template="$work/$name.vnap"
  timeout "$limit" "$BIN" areas "$pdf" "${pass[@]}" --detect --save "$template" > "$work/areas.log" 2>&1 < /dev/null
  rc=$?
  if [ $rc -ne 0 ]; then
    if crashed $rc; then echo "BAD   $name  areas  status $rc: $(tail -1 "$work/areas.log")"; n_bad=$((n_bad + 1))
    else echo "fail  $name  areas  $(tail -1 "$work/areas.log")"; n_fail=$((n_fail + 1)); fi
    continue
  fi
  tables=$(xmllint --xpath 'count(//Type[text()="0"])' "$template" 2>/dev/null || echo "?")
  for layout in ${DV_SWEEP_LAYOUTS:-textbox flowing}; do
    flags=()
    [ "$layout" = flowing ] && flags=(--flowing)
    out="$work/$layout"
    rm -rf "$out"; mkdir -p "$out"
    start=$(date +%s)
    timeout "$limit" "$BIN" convert -q "$pdf" --to pages --ocr "$lang" "${flags[@]}" "${pass[@]}" --areas "$template" \
      --out "$out" > "$work/log" 2>&1 < /dev/null
    rc=$?
    secs=$(( $(date +%s) - start ))
    doc=$(find "$out" -name '*.pages' | head -1)
    why=""
    if crashed $rc; then why="status $rc: $(tail -1 "$work/log")"
    elif [ $rc -ne 0 ]; then echo "fail  $name  $layout  $(tail -1 "$work/log")"; n_fail=$((n_fail + 1)); continue
    elif [ -z "$doc" ]; then why="success without a package"
    elif ! unzip -p "$doc" index.xml | xmllint --noout - > /dev/null 2>&1; then why="xmllint"
    elif ! /usr/bin/python3 tools/check/pages_package.py "$doc" > "$work/check" 2>&1; then why="checker: $(head -1 "$work/check")"
    elif ! /usr/bin/python3 tools/check/pages_tables.py "$doc" > "$work/grids" 2>&1; then why="grids: $(cat "$work/grids")"
    elif [ "${DV_SWEEP_LO:-1}" != 0 ]; then
      rm -rf "$work/lo"; mkdir -p "$work/lo"
      HOME="$work/lo-home" timeout "$limit" soffice --headless --norestore --convert-to odt --outdir "$work/lo" "$doc" \
        > /dev/null 2>&1
      [ -s "$work/lo/$(basename "$doc" .pages).odt" ] || why="LibreOffice could not open it"
    fi
    if [ -n "$why" ]; then echo "BAD   $name  $layout  $why"; n_bad=$((n_bad + 1))
    else echo "ok    $name  $layout  ${secs}s  (tables: $tables)"; n_ok=$((n_ok + 1)); fi
  done
done < <(find "$dir" -maxdepth 1 -name '*.pdf' -print0 | sort -z)
echo "ok $n_ok  fail $n_fail  BAD $n_bad"
[ "$n_bad" -eq 0 ]
