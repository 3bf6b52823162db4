#!/usr/bin/env bash
# OCR without its language data: the engine says "Error during processing.",
# the job fails with a reason and leaves no document.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/res" "$work/out"
cp -r "${DOCUVANE_RESOURCES:?}/DocxRes" "$work/res/"   # the templates, but no tessdata
DOCUVANE_RESOURCES="$work/res" "$BIN" convert "$FIX/ocr/scan_eng.pdf" --ocr eng --to docx --out "$work/out" \
  > "$work/stdout" 2> "$work/stderr"
rc=$?
[ $rc -ne 0 ] || { echo "FAIL: exit 0" >&2; exit 1; }
grep -q "Error during processing." "$work/stdout" || { echo "FAIL: no engine message: $(cat "$work/stdout")" >&2; exit 1; }
grep -q "could not be recognised" "$work/stderr" || { echo "FAIL: reason: $(cat "$work/stderr")" >&2; exit 1; }
[ -z "$(ls -A "$work/out")" ] || { echo "FAIL: left output: $(ls "$work/out")" >&2; exit 1; }
echo PASS
