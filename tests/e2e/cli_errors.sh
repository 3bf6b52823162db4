#!/usr/bin/env bash
# What a new user meets: every broken input gives one clear line on
# standard error, a non-zero exit and no output at all.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}/jobs"
CORPUS="${DV_SRC:-.}/../shared/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$work/in/folder.pdf"
printf 'this is plain text, not a PDF\n' > "$work/in/text.pdf"

# expect_error NAME EXPECTED-WORDS ARGS...: one stderr line holding the words,
# exit non-zero, nothing on stdout, nothing in the output folder.
expect_error() {
  local name=$1 words=$2; shift 2
  local out="$work/out-$name"
  mkdir -p "$out"
  "$BIN" convert "$@" --out "$out" > "$work/stdout" 2> "$work/stderr"
  local rc=$?
  [ $rc -ne 0 ] || fail "$name: exit status 0"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "$name: stderr is not one line: $(cat "$work/stderr")"
  grep -qi -- "$words" "$work/stderr" || fail "$name: stderr lacks '$words': $(cat "$work/stderr")"
  [ ! -s "$work/stdout" ] || fail "$name: stdout: $(cat "$work/stdout")"
  [ -z "$(ls -A "$out")" ] || fail "$name: left output: $(ls -A "$out")"
}

expect_error missing "no such file" "$work/in/nothere.pdf" --to png
expect_error folder "is a folder" "$work/in/folder.pdf" --to png
expect_error textfile "not a PDF" "$work/in/text.pdf" --to png
expect_error nopassword "protected by a password" "$FIX/protected.pdf" --to png
expect_error wrongpassword "password is wrong" "$FIX/protected.pdf" --to png --password nope
expect_error page0 "does not fit" "$FIX/pages3.pdf" --to png --pages 0
expect_error descending "does not fit" "$FIX/pages3.pdf" --to png --pages 9-3
expect_error beyond "does not fit" "$FIX/pages3.pdf" --to png --pages 4
expect_error unknowntype "unknown output type" "$FIX/pages3.pdf" --to html
expect_error badoption "unknown option" "$FIX/pages3.pdf" --frobnicate
if [ -f "$CORPUS/health_protected.pdf" ]; then
  expect_error corpusnopw "protected by a password" "$CORPUS/health_protected.pdf" --to png
  expect_error corpuswrongpw "password is wrong" "$CORPUS/health_protected.pdf" --to png --password wrong
fi

# A document none of whose pages can be read (its page tree leads nowhere):
# exit status 1, one line saying so, and nothing under the output's name nor
# hidden beside it, in each type and with recognition. A readable page
# among unreadable ones keeps the output.
ROBUST="${DV_FIXTURES:?}/robustness"
noread="no page of the document could be read; nothing was written"
for doc in only_page_loop no_readable_page; do
  for args in "--to docx" "--to xlsx" "--to csv" "--to txt" "--to png" "--to pages" "--to keynote" \
    "--to docx --ocr eng" "--to txt --ocr eng"; do
    name="$doc ${args// /}"
    # shellcheck disable=SC2086
    expect_error "$name" "$noread" "$ROBUST/$doc.pdf" $args
    # shellcheck disable=SC2086
    "$BIN" convert -q "$ROBUST/$doc.pdf" $args --out "$work/rc" > /dev/null 2>&1
    rc=$?
    [ $rc -eq 1 ] || fail "$name: exit status $rc, expected 1"
  done
done
"$BIN" convert -q "$ROBUST/tree_loop_page2.pdf" --to docx --out "$work/some" > /dev/null 2> "$work/stderr"
[ $? -eq 1 ] && grep -q "page 2 could not be read and is left empty; the other pages were converted" "$work/stderr" ||
  fail "some pages readable: $(cat "$work/stderr")"
[ -s "$work/some/tree_loop_page2.docx" ] || fail "some pages readable: no Word file"

# An output folder that cannot be made or written.
"$BIN" convert "$FIX/pages3.pdf" --to png --out /dev/null/sub > "$work/stdout" 2> "$work/stderr"
rc=$?
[ $rc -ne 0 ] || fail "unwritable: exit 0"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "unwritable: $(cat "$work/stderr")"
grep -q "output folder" "$work/stderr" || fail "unwritable: $(cat "$work/stderr")"
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/ro" && chmod 555 "$work/ro"
  "$BIN" convert "$FIX/pages3.pdf" --to png --out "$work/ro" > /dev/null 2> "$work/stderr"
  [ $? -ne 0 ] && grep -q "cannot write" "$work/stderr" || fail "read-only folder: $(cat "$work/stderr")"
  [ -z "$(ls -A "$work/ro")" ] || fail "read-only folder got output"
fi

# One bad file among good ones: the good one converts, the exit says "failed".
"$BIN" convert "$work/in/nothere.pdf" "$FIX/protected.pdf" --password userpass --to png --pages 1 \
  --out "$work/mixed" > "$work/stdout" 2> "$work/stderr"
rc=$?
[ $rc -eq 1 ] || fail "mixed: exit $rc"
[ "$(wc -l < "$work/stdout")" -eq 1 ] && grep -q "protected.pdf ->" "$work/stdout" || fail "mixed stdout: $(cat "$work/stdout")"
# The failure's line and the run's summary.
[ "$(wc -l < "$work/stderr")" -eq 2 ] || fail "mixed stderr: $(cat "$work/stderr")"
[ "$(tail -n 1 "$work/stderr")" = "1 converted, 1 failed" ] || fail "mixed summary: $(cat "$work/stderr")"
[ -f "$work/mixed/protected/1.png" ] || fail "the owner of the password got no image"

# With no arguments: the main window, or a clear word that it is not built.
"$BIN" > /dev/null 2> "$work/stderr"
rc=$?
if [ $rc -ne 0 ]; then
  grep -q "main window" "$work/stderr" || fail "no-argument run: $(cat "$work/stderr")"
fi
[ $status -eq 0 ] && echo PASS
exit $status
