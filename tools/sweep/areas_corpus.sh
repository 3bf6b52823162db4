#!/bin/bash
# Every PDF of the corpus through the area road: `docuvane areas --detect
# --save` of all pages, two reloads of that template (the second changing
# nothing), and `docuvane convert
# --to docx --areas`; LibreOffice must open each .docx. One line per file:
#   OK file (tables: N)   or   FAIL file: why
# Not part of ctest (it takes minutes); exit 1 when any file failed.
#   tools/sweep/areas_corpus.sh [BUILD_DIR] [CORPUS_DIR]
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
corpus=${2:-$here/../shared/corpus}
exe=$build/bin/docuvane
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
# Each step gets this long before it counts as a hang.
step_limit=120
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
failures=0
for pdf in "$corpus"/*.pdf; do
  name=$(basename "$pdf" .pdf)
  pass=()
  [ "$name" = health_protected ] && pass=(--password userpass)
  out="$work/$name"
  mkdir -p "$out"
  why=""
  timeout "$step_limit" "$exe" areas "$pdf" "${pass[@]}" --detect --save "$out/t.vnap" > "$out/areas.log" 2>&1 \
    || why="areas --detect: $(tail -1 "$out/areas.log")"
  if [ -z "$why" ]; then
    timeout "$step_limit" "$exe" areas "$pdf" "${pass[@]}" --load "$out/t.vnap" --save "$out/again.vnap" > "$out/load.log" 2>&1 \
      || why="areas --load: $(tail -1 "$out/load.log")"
  fi
  # A line's list follows its shape on loading (wider than 2 points:
  # horizontal), so a short thick rule that detection filed as vertical may
  # move once; from the first reload on the template must stay the same.
  if [ -z "$why" ]; then
    timeout "$step_limit" "$exe" areas "$pdf" "${pass[@]}" --load "$out/again.vnap" --save "$out/third.vnap" > "$out/load.log" 2>&1 \
      || why="areas --load (second): $(tail -1 "$out/load.log")"
  fi
  if [ -z "$why" ] && ! cmp -s "$out/again.vnap" "$out/third.vnap"; then why="reloaded template differs"; fi
  if [ -z "$why" ]; then
    timeout "$step_limit" "$exe" convert -q --to docx "${pass[@]}" --areas "$out/t.vnap" --out "$out/docx" "$pdf" \
      > "$out/convert.log" 2>&1 || why="convert --areas: $(tail -1 "$out/convert.log")"
  fi
  docx="$out/docx/$name.docx"
  if [ -z "$why" ] && [ -f "$docx" ] && command -v soffice > /dev/null; then
    HOME="$work/home" timeout "$step_limit" soffice --headless --infilter="MS Word 2007 XML" --convert-to txt:Text \
      --outdir "$out/lo" "$docx" > "$out/lo.log" 2>&1 && [ -f "$out/lo/$name.txt" ] || why="LibreOffice cannot open the .docx"
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name: $why"
    failures=$((failures + 1))
  else
    tables=$(grep -o "<Type>0</Type>" "$out/t.vnap" | wc -l)
    echo "OK $name (table areas: $tables)"
  fi
done
[ "$failures" -eq 0 ]
