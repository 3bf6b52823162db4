#!/usr/bin/env bash
# Plain text of a scanned page without OCR: the job is done, no file is
# written, and the user is told the document has no text.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BIN" convert "$FIX/ocr/scan_eng.pdf" --to txt --out "$work" > "$work/out" 2> "$work/err"
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: exit $rc: $(cat "$work/err")" >&2; exit 1; }
[ ! -e "$work/scan_eng.txt" ] || { echo "FAIL: a text file was written" >&2; exit 1; }
grep -q "no text found" "$work/err" || { echo "FAIL: no notice: $(cat "$work/err")" >&2; exit 1; }
grep -q "nothing written" "$work/out" || { echo "FAIL: result line: $(cat "$work/out")" >&2; exit 1; }
# With OCR the same page has text.
"$BIN" convert "$FIX/ocr/scan_eng.pdf" --to txt --ocr eng --out "$work" > "$work/out" 2> "$work/err" \
  || { echo "FAIL: OCR text: $(cat "$work/err")" >&2; exit 1; }
grep -q "annual meeting" "$work/scan_eng.txt" || { echo "FAIL: OCR text lacks the words" >&2; exit 1; }
echo PASS
