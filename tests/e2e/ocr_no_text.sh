#!/usr/bin/env bash
# A document in which recognition finds no text is named in every type that
# recognises, as plain text names it: its result line says so (without
# advice to recognise what was recognised), its output is still written
# where the type writes one, and a run over several files counts it as
# without text, so every type ends a run with the same summary. One reader
# and several say the same.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need_python docx openpyxl
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
blank="$FIX/gui/blank_page.pdf"
text="$FIX/gui/one_page.pdf"
missing="$FIX/robustness/missing_kids_all.pdf"

# type | what the blank page's job leaves (empty: nothing)
types=(docx:blank_page.docx rtf:blank_page.rtf doc:blank_page.doc csv:blank_page xlsx:blank_page.xlsx
       epub:blank_page.epub pages:blank_page.pages pptx:blank_page.pptx txt:)
for entry in "${types[@]}"; do
  IFS=: read -r to output <<<"$entry"
  o="$work/$to"
  mkdir "$o"
  "$BIN" convert -q --to "$to" --ocr eng --out "$o" "$blank" > "$work/out" 2> "$work/err"
  rc=$?
  [ $rc -eq 0 ] || fail "$to: exit $rc: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$to: $(cat "$work/err")"
  if [ -n "$output" ]; then
    [ "$(cat "$work/out")" = "$blank -> $o/$output (recognition found no text)" ] || fail "$to: $(cat "$work/out")"
    [ -s "$o/$output" ] || [ -d "$o/$output" ] || fail "$to: $output was not written"
  else
    [ "$(cat "$work/out")" = "$blank -> nothing written (recognition found no text)" ] || fail "$to: $(cat "$work/out")"
    [ -z "$(ls -A "$o")" ] || fail "$to left $(ls -A "$o")"
  fi
done
# The written files open in their readers, without a word.
/usr/bin/python3 - "$work/docx/blank_page.docx" "$work/xlsx/blank_page.xlsx" <<'PYEOF' || fail "the outputs do not open empty"
import sys, warnings, docx, openpyxl
warnings.simplefilter("ignore")  # openpyxl on a workbook without a default style
assert not "".join(p.text for p in docx.Document(sys.argv[1]).paragraphs).strip()
book = openpyxl.load_workbook(sys.argv[2])
assert not any(c.value not in (None, "") for sheet in book for row in sheet.iter_rows() for c in row)
PYEOF

# Several files (without text, with text, with no page, without text
# again): the same summary for every type, and for one reader or several.
for entry in "${types[@]}"; do
  IFS=: read -r to output <<<"$entry"
  for jobs in 1 4; do
    o="$work/many-$to-$jobs"
    mkdir "$o"
    "$BIN" convert -q --to "$to" --ocr eng --jobs "$jobs" --out "$o" "$blank" "$text" "$missing" "$blank" \
      > "$work/out" 2> "$work/err"
    rc=$?
    [ $rc -eq 1 ] || fail "several files to $to --jobs $jobs: exit $rc: $(cat "$work/err")"
    [ "$(cat "$work/err")" = "$missing: no page of the document could be read; nothing was written
1 converted, 1 failed, 2 without text" ] || fail "several files to $to --jobs $jobs: $(cat "$work/err")"
    [ "$(grep -c "^$blank -> .*(recognition found no text)$" "$work/out")" -eq 2 ] ||
      fail "several files to $to --jobs $jobs: $(cat "$work/out")"
    grep -q "^$text -> $o/one_page[^ ]*$" "$work/out" || fail "several files to $to --jobs $jobs: $(cat "$work/out")"
  done
done
echo PASS
