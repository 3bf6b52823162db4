#!/usr/bin/env bash
# OCR without its language data: the engine says "Error during processing.",
# the job fails with a reason and leaves no document; a resource folder
# without the language's file is refused before the job, naming itself.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/res/tessdata" "$work/out"
# The templates and a language file the engine cannot load: the run starts,
# the engine has no language data.
cp -r "${DOCUVANE_RESOURCES:?}/DocxRes" "${DOCUVANE_RESOURCES:?}/XlsxRes" "$work/res/"
: > "$work/res/tessdata/eng.traineddata"
DOCUVANE_RESOURCES="$work/res" "$BIN" convert "$FIX/ocr/scan_eng.pdf" --ocr eng --to docx --out "$work/out" \
  > "$work/stdout" 2> "$work/stderr"
rc=$?
[ $rc -ne 0 ] || { echo "FAIL: exit 0" >&2; exit 1; }
grep -q "Error during processing." "$work/stdout" || { echo "FAIL: no engine message: $(cat "$work/stdout")" >&2; exit 1; }
grep -q "could not be recognised" "$work/stderr" || { echo "FAIL: reason: $(cat "$work/stderr")" >&2; exit 1; }
[ -z "$(ls -A "$work/out")" ] || { echo "FAIL: left output: $(ls "$work/out")" >&2; exit 1; }

# No language file, or no language folder at all: the run names the folder
# and DOCUVANE_RESOURCES before any job, not Tesseract's variable.
for missing in "$work/res/tessdata/eng.traineddata" "$work/res/tessdata"; do
  rm -rf "$missing"
  DOCUVANE_RESOURCES="$work/res" "$BIN" convert "$FIX/ocr/scan_eng.pdf" --ocr eng --to docx --out "$work/out" \
    > "$work/stdout" 2> "$work/stderr"
  rc=$?
  [ $rc -eq 1 ] || { echo "FAIL: no tessdata: exit $rc" >&2; exit 1; }
  grep -q "DOCUVANE_RESOURCES" "$work/stderr" && grep -qF "$work/res" "$work/stderr" ||
    { echo "FAIL: no tessdata: $(cat "$work/stderr")" >&2; exit 1; }
  ! grep -q "TESSDATA_PREFIX" "$work/stdout" "$work/stderr" || { echo "FAIL: Tesseract's advice passed on" >&2; exit 1; }
  [ -z "$(ls -A "$work/out")" ] || { echo "FAIL: left output: $(ls "$work/out")" >&2; exit 1; }
done
echo PASS
