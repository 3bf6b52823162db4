#!/usr/bin/env bash
# Converts PDFs with two builds of docuvane and reports, per file and mode,
# whether the outputs are the same: .xlsx by their part names and each part's
# bytes (archive times differ between runs), CSV folders by every file's
# name and bytes, .pages (OCR road) by their entries' bytes with the random
# table identifiers blanked. For checking
# that a change in when pages are written or released leaves the bytes as
# they were.
#   tools/compare/sheet_outputs.sh BEFORE_BIN AFTER_BIN [PDF...]
# Default PDFs: the spreadsheet and table fixtures and ../shared/corpus.
# Env: DV_COMPARE_PAGES=PDF... adds OCR-to-Pages runs (both layouts) of those
# files; DV_COMPARE_TIMEOUT seconds per conversion (default 300).
# Lines: "same MODE FILE", "DIFF MODE FILE", "fail MODE FILE" (both builds
# failed alike), "FAILDIFF MODE FILE" (one failed). Exit 1 on any DIFF/FAILDIFF.
set -uo pipefail
cd "$(dirname "$0")/../.."
before=${1:?usage: tools/compare/sheet_outputs.sh BEFORE_BIN AFTER_BIN [PDF...]}
after=${2:?usage: tools/compare/sheet_outputs.sh BEFORE_BIN AFTER_BIN [PDF...]}
shift 2
limit=${DV_COMPARE_TIMEOUT:-300}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  for f in tests/fixtures/spreadsheet/*.pdf tests/fixtures/spreadsheet_borders/*.pdf tests/fixtures/tables/*.pdf \
           ../shared/corpus/*.pdf; do
    [ -f "$f" ] && files+=("$f")
  done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# digest OUT: one line per output entry, "name sha256", sorted.
digest() {
  local out=$1
  if [ -d "$out" ]; then
    (cd "$out" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
  elif [ -f "$out" ]; then
    unzip -Z1 "$out" | while IFS= read -r name; do
      case "$name" in */) continue ;; esac
      # unzip reads the name as a pattern: "[Content_Types].xml" needs its bracket quoted.
      printf '%s %s\n' "$name" "$(unzip -p "$out" "${name//\[/[[]}" | sed -E 's/sf:id="[0-9A-F]+"/sf:id=""/g' | sha256sum | cut -d' ' -f1)"
    done
  fi
}

# run BIN OUTDIR PDF ARGS...: converts; prints the digest of what was made.
run() {
  local bin=$1 out=$2 pdf=$3
  shift 3
  rm -rf "$out"; mkdir -p "$out"
  local extra=()
  case "$(basename "$pdf")" in *protected*) extra+=(--password userpass) ;; esac
  timeout "$limit" "$bin" convert --quiet "$pdf" "$@" "${extra[@]}" --out "$out" > /dev/null 2>&1 < /dev/null
  local rc=$?
  local made
  made=$(find "$out" -mindepth 1 -maxdepth 1 | head -1)
  echo "rc=$rc"
  [ -n "$made" ] && digest "$made"
}

n_same=0 n_diff=0
compare() {
  local mode=$1 pdf=$2
  shift 2
  local a b
  a=$(run "$before" "$work/a" "$pdf" "$@")
  b=$(run "$after" "$work/b" "$pdf" "$@")
  if [ "$a" = "$b" ]; then
    if [ "${a%%$'\n'*}" = "rc=0" ]; then echo "same $mode $(basename "$pdf")"; else echo "fail $mode $(basename "$pdf")"; fi
    n_same=$((n_same + 1))
  elif [ "${a%%$'\n'*}" != "${b%%$'\n'*}" ]; then
    echo "FAILDIFF $mode $(basename "$pdf") (${a%%$'\n'*} / ${b%%$'\n'*})"
    n_diff=$((n_diff + 1))
  else
    echo "DIFF $mode $(basename "$pdf")"
    diff <(echo "$a") <(echo "$b") | head -5
    n_diff=$((n_diff + 1))
  fi
}

for pdf in "${files[@]}"; do
  compare xlsx-borders "$pdf" --to xlsx --sheet-mode borders
  compare xlsx-borders-one "$pdf" --to xlsx --sheet-mode borders --one-sheet
  compare xlsx-data "$pdf" --to xlsx --sheet-mode data
  compare xlsx-data-one "$pdf" --to xlsx --sheet-mode data --one-sheet
  compare csv-borders "$pdf" --to csv --sheet-mode borders
  compare csv-borders-one "$pdf" --to csv --sheet-mode borders --one-sheet
  compare csv-data "$pdf" --to csv --sheet-mode data
  compare csv-data-one "$pdf" --to csv --sheet-mode data --one-sheet
done
for pdf in ${DV_COMPARE_PAGES:-}; do
  compare pages-ocr "$pdf" --to pages --ocr eng
  compare pages-ocr-flowing "$pdf" --to pages --ocr eng --flowing
done
echo "compared: $n_same same, $n_diff different"
[ "$n_diff" -eq 0 ]
