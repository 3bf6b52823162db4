#!/usr/bin/env bash
# The libraries' own complaints about a damaged picture (libjpeg's "Corrupt
# JPEG data", Leptonica's and libpng's lines) stay off the standard error
# stream of a run that succeeds; --verbose shows them, marked as the
# engine's. A full disk gives the job's one line and no library noise.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/robustness/truncated_jpeg.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

for type in docx png txt xlsx pptx; do
  "$BIN" convert -q "$PDF" --to "$type" --out "$work/$type" > /dev/null 2> "$work/err" || fail "$type: failed: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$type: noise on standard error: $(cat "$work/err")"
done
grep -q "Beside a broken picture" "$work/txt/truncated_jpeg.txt" || fail "text lost"
"$BIN" convert -q "$PDF" --to png --out "$work/verbose" --verbose > /dev/null 2> "$work/err" || fail "--verbose: failed"
grep -q "^docuvane: engine: Corrupt JPEG data" "$work/err" || fail "--verbose shows nothing: $(cat "$work/err")"
[ -s "$work/verbose/truncated_jpeg/1.png" ] || fail "--verbose: no page image"
"$BIN" convert --help | grep -- "--verbose" > /dev/null || fail "--help lacks --verbose"

if unshare -m true 2> /dev/null; then
  mkdir -p "$work/full"
  # shellcheck disable=SC2016
  unshare -m sh -c '
    mount -t tmpfs -o size=64k tmpfs "$3" || exit 99
    dd if=/dev/zero of="$3/filler" bs=4k 2> /dev/null
    "$1" convert -q "$2" --to png --out "$3/out"
  ' sh "$BIN" "$PDF" "$work/full" > /dev/null 2> "$work/err"
  rc=$?
  if [ $rc -ne 99 ]; then
    [ $rc -eq 1 ] || fail "full disk: exit status $rc"
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "full disk: not one line: $(cat "$work/err")"
    grep -q "No space left on device" "$work/err" || fail "full disk: $(cat "$work/err")"
  fi
fi
[ $status -eq 0 ] && echo PASS
exit $status
