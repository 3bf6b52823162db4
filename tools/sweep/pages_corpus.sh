#!/usr/bin/env bash
# Converts every PDF of a folder to Pages in both layouts (text boxes, and
# flowing paragraphs with --flowing) and checks every package: the document
# checker (tools/check/pages_package.py), pages2text, and LibreOffice's iWork import
# to .odt. One line per file and layout:
#   ok    NAME  LAYOUT  SECONDS
#   fail  NAME  LAYOUT  the converter's own error line (an ordinary failure)
#   BAD   NAME  LAYOUT  a crash, a hang, success without a package, a checker
#                       fault, or a package a reader cannot open
# Usage: tools/sweep/pages_corpus.sh [DIR]   (default: ../shared/corpus)
# Env: DV_BIN (folder of docuvane, default build/bin), DV_CORPUS_TIMEOUT
# (seconds per conversion, default 300), DV_CORPUS_PASSWORD (for *protected*
# files, default userpass), DV_SWEEP_LO=0 skips LibreOffice, DV_SWEEP_OCR=LANG
# reads the pages with OCR in that language (the OCR-pages writer).
# Exit status 1 when any line is BAD.
set -uo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-../shared/corpus}
BIN=${DV_BIN:-build/bin}/docuvane
[ -x "$BIN" ] || { echo "no $BIN: build docuvane or set DV_BIN" >&2; exit 2; }
limit=${DV_CORPUS_TIMEOUT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lo-home"
n_ok=0 n_fail=0 n_bad=0
while IFS= read -r -d '' pdf; do
  name=$(basename "$pdf" .pdf)
  extra=()
  [ -n "${DV_SWEEP_OCR:-}" ] && extra+=(--ocr "$DV_SWEEP_OCR")
  case "$name" in *protected*) extra+=(--password "${DV_CORPUS_PASSWORD:-userpass}") ;; esac
  for layout in textbox flowing; do
    flags=()
    [ "$layout" = flowing ] && flags=(--flowing)
    out="$work/$layout"
    rm -rf "$out"; mkdir -p "$out"
    start=$(date +%s)
    timeout "$limit" "$BIN" convert "$pdf" --to pages "${flags[@]}" "${extra[@]}" --out "$out" \
      > "$work/log" 2>&1 < /dev/null
    rc=$?
    secs=$(( $(date +%s) - start ))
    pkg="$out/$name.pages"
    if [ $rc -ge 124 ]; then
      echo "BAD   $name  $layout  rc=$rc (crash or hang) $(tail -1 "$work/log")"; n_bad=$((n_bad + 1)); continue
    fi
    if [ $rc -ne 0 ]; then
      echo "fail  $name  $layout  $(grep -v '^\s*$' "$work/log" | tail -1)"; n_fail=$((n_fail + 1)); continue
    fi
    if [ ! -s "$pkg" ]; then
      echo "BAD   $name  $layout  success without $name.pages"; n_bad=$((n_bad + 1)); continue
    fi
    why=""
    /usr/bin/python3 tools/check/pages_package.py "$pkg" > "$work/check" 2>&1 || why="checker: $(head -1 "$work/check")"
    if [ -z "$why" ]; then
      timeout 120 pages2text "$pkg" > "$work/text" 2>&1 || why="pages2text failed"
    fi
    if [ -z "$why" ] && [ "${DV_SWEEP_LO:-1}" = 1 ]; then
      rm -rf "$work/odt"
      HOME="$work/lo-home" timeout 180 soffice --headless --convert-to odt --outdir "$work/odt" "$pkg" \
        > /dev/null 2>&1
      [ -s "$work/odt/$name.odt" ] || why="LibreOffice made no .odt"
    fi
    if [ -n "$why" ]; then
      echo "BAD   $name  $layout  $why"; n_bad=$((n_bad + 1))
    else
      echo "ok    $name  $layout  ${secs}s"; n_ok=$((n_ok + 1))
    fi
  done
done < <(find "$dir" -name '*.pdf' -print0 | sort -z)
echo "ok $n_ok, failed $n_fail, bad $n_bad"
[ $n_bad -eq 0 ]
