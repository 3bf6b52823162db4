#!/usr/bin/env bash
# The run's own words: usage errors before any file is touched, the closing
# summary of a batch, and a resource folder that is not there.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# usage_error NAME WORDS ARGS...: exit 2, one stderr line with the words and
# the help hint, nothing made in the output folder.
usage_error() {
  local name=$1 words=$2; shift 2
  local out="$work/out-$name"
  mkdir -p "$out"
  "$BIN" convert "$@" --out "$out" > "$work/stdout" 2> "$work/stderr"
  local rc=$?
  [ $rc -eq 2 ] || fail "$name: exit $rc"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "$name: stderr: $(cat "$work/stderr")"
  grep -qF -- "$words" "$work/stderr" || fail "$name: lacks '$words': $(cat "$work/stderr")"
  grep -qF "see 'docuvane convert --help'" "$work/stderr" || fail "$name: no help hint"
  [ -z "$(ls -A "$out")" ] || fail "$name: left output: $(ls -A "$out")"
}
usage_error pages "--pages 'a' does not fit" "$FIX/jobs/pages3.pdf" "$FIX/jobs/protected.pdf" --pages a
usage_error optvalue "--out needs a value, not the option --to" "$FIX/jobs/pages3.pdf" --out --to txt
usage_error suggest "did you mean --pages?" "$FIX/jobs/pages3.pdf" --page 1
# A type this build has no writer for: refused once for all the files.
notbuilt=$("$BIN" convert --help | sed -n 's/.*not in this build yet: \([a-z]*\).*/\1/p')
if [ -n "$notbuilt" ]; then
  usage_error notbuilt "$notbuilt output is not in this build yet" "$FIX/jobs/pages3.pdf" "$FIX/jobs/pages3.pdf" --to "$notbuilt"
fi

# '--' lets a file name start with '-'.
mkdir -p "$work/dash"
cp "$FIX/jobs/pages3.pdf" "$work/dash/-x.pdf"
(cd "$work/dash" && "$BIN" convert --to txt --out out -- -x.pdf > /dev/null 2> "$work/stderr") ||
  fail "-- before -x.pdf: $(cat "$work/stderr")"
[ -f "$work/dash/out/-x.txt" ] || fail "-- before -x.pdf: no -x.txt"

# An option the type does not read: a warning, and the job still runs.
"$BIN" convert "$FIX/jobs/pages3.pdf" --to txt --dpi 150 --out "$work/warn" > /dev/null 2> "$work/stderr" ||
  fail "warning run failed: $(cat "$work/stderr")"
grep -qx "warning: --dpi does not apply to txt output; it is ignored" "$work/stderr" || fail "warning: $(cat "$work/stderr")"

# A batch of three with one failure: each failure names its file, one summary line, exit 1.
cp "$FIX/jobs/pages3.pdf" "$work/a.pdf"
cp "$FIX/jobs/pages3.pdf" "$work/b.pdf"
"$BIN" convert "$work/a.pdf" "$work/missing.pdf" "$work/b.pdf" --to txt --out "$work/batch" \
  > "$work/stdout" 2> "$work/stderr"
rc=$?
[ $rc -eq 1 ] || fail "batch: exit $rc"
grep -q "^$work/missing.pdf: no such file" "$work/stderr" || fail "batch: failure line: $(cat "$work/stderr")"
[ "$(tail -n 1 "$work/stderr")" = "2 converted, 1 failed" ] || fail "batch: summary: $(cat "$work/stderr")"
[ "$(wc -l < "$work/stdout")" -eq 2 ] || fail "batch: stdout: $(cat "$work/stdout")"

# A file without text is counted apart.
if [ -f "$FIX/ocr/scan_eng.pdf" ]; then
  "$BIN" convert "$work/a.pdf" "$FIX/ocr/scan_eng.pdf" --to txt --out "$work/notext" > /dev/null 2> "$work/stderr"
  rc=$?
  [ $rc -eq 0 ] || fail "no-text batch: exit $rc"
  [ "$(tail -n 1 "$work/stderr")" = "1 converted, 0 failed, 1 without text" ] || fail "no-text batch: $(cat "$work/stderr")"
fi

# A resource folder that is not there, or is some other folder.
for bad in "$work/nowhere" "$work"; do
  DOCUVANE_RESOURCES="$bad" "$BIN" convert "$work/a.pdf" --to docx --out "$work/res" > /dev/null 2> "$work/stderr"
  rc=$?
  [ $rc -eq 1 ] || fail "resources $bad: exit $rc"
  grep -q "DOCUVANE_RESOURCES" "$work/stderr" && grep -qF "$bad" "$work/stderr" ||
    fail "resources $bad: $(cat "$work/stderr")"
  grep -q "TESSDATA_PREFIX" "$work/stderr" && fail "resources $bad: Tesseract's advice: $(cat "$work/stderr")"
done

# The check asks only for what the chosen type reads: a resource folder
# without the spreadsheet templates still writes text and Word documents,
# and a spreadsheet job names what is missing.
mkdir -p "$work/partial"
for entry in "$DOCUVANE_RESOURCES"/*; do
  [ "$(basename "$entry")" = XlsxRes ] || ln -s "$entry" "$work/partial/"
done
for type in txt docx png; do
  DOCUVANE_RESOURCES="$work/partial" "$BIN" convert -q "$work/a.pdf" --to "$type" --out "$work/partial-out" \
    > /dev/null 2> "$work/stderr" || fail "no XlsxRes, --to $type: $(cat "$work/stderr")"
done
DOCUVANE_RESOURCES="$work/partial" "$BIN" convert -q "$work/a.pdf" --to xlsx --out "$work/partial-out" \
  > /dev/null 2> "$work/stderr"
[ $? -eq 1 ] && grep -q "has no XlsxRes" "$work/stderr" || fail "no XlsxRes, --to xlsx: $(cat "$work/stderr")"
DOCUVANE_RESOURCES="$work/nowhere" "$BIN" convert -q "$work/a.pdf" --to txt --out "$work/nowhere-out" \
  > /dev/null 2> "$work/stderr" || fail "no resource folder, --to txt: $(cat "$work/stderr")"

# Version and help.
"$BIN" --version | grep "^Docuvane OCR [0-9]" > /dev/null || fail "--version"
"$BIN" -V | grep "^Docuvane OCR [0-9]" > /dev/null || fail "-V"
"$BIN" help convert | grep "^usage: docuvane convert" > /dev/null || fail "help convert"
[ $status -eq 0 ] && echo PASS
exit $status
