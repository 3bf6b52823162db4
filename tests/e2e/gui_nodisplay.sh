#!/usr/bin/env bash
# Without any display, `docuvane` says in one line to use `docuvane convert`
# and exits 2 (no Qt abort, no core file); `docuvane convert` still converts.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

cd "$work" || exit 1
ulimit -c unlimited 2> /dev/null || true
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" "$BIN" > out.txt 2> err.txt
rc=$?
[ "$rc" -eq 2 ] || fail "exit status $rc, expected 2"
[ "$(wc -l < err.txt)" -eq 1 ] || fail "expected one line, got: $(cat err.txt)"
grep -q "docuvane convert" err.txt || fail "the line does not point to docuvane convert: $(cat err.txt)"
[ ! -s out.txt ] || fail "unexpected output: $(cat out.txt)"
ls core* > /dev/null 2>&1 && fail "core file left behind"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
  "$BIN" convert "${DV_FIXTURES:?}/gui/three_pages.pdf" --to txt --out "$work/out" > conv.log 2>&1 \
  || fail "convert failed: $(cat conv.log)"
grep -q "Page 2" "$work/out/three_pages.txt" 2> /dev/null || fail "no text converted"
exit $status
