#!/usr/bin/env bash
# A full disk at the destination fails each job with one line that names the
# output and the cause ("No space left on device"), exit status 1, and
# nothing under the output's name. A full temporary folder fails each job
# with one line that names the output and says that the temporary folder is
# full. The disks are full tmpfs mounts in a private mount namespace.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
# A mount namespace of our own is what lets the check fill or remove a
# folder; some containers refuse one.
unshare -m true 2> /dev/null || skip "no mount namespace here"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/full" "$work/tmpfull"

# shellcheck disable=SC2016
unshare -m sh -c '
  mount -t tmpfs -o size=256k tmpfs "$3" || exit 99
  # Fill it: every later write of data fails.
  dd if=/dev/zero of="$3/filler" bs=4k 2> /dev/null
  for type in docx xlsx csv png rtf pptx epub txt; do
    "$1" convert -q "$2" --to "$type" --out "$3/out" 2>&1
    echo "rc=$?"
  done
  echo "left: $(ls -A "$3/out" 2> /dev/null | tr "\n" " ")"
  mount -t tmpfs -o size=256k tmpfs "$4" || exit 99
  dd if=/dev/zero of="$4/filler" bs=4k 2> /dev/null
  for type in docx pages numbers keynote pptx xlsx epub rtf doc; do
    TMPDIR="$4" "$1" convert -q "$2" --to "$type" --out "$5" 2>&1
    echo "tmp rc=$?"
  done
  echo "tmp left: $(ls -A "$5" 2> /dev/null | tr "\n" " ")"
' sh "$BIN" "$FIX/extraction/letter.pdf" "$work/full" "$work/tmpfull" "$work/out2" > "$work/log" 2>&1
rc=$?
[ $rc -ne 99 ] || skip "cannot mount a tmpfs"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
[ "$(grep -c '^rc=1$' "$work/log")" -eq 8 ] || fail "exit statuses: $(cat "$work/log")"
# Each line names the output (the page-image file in its folder), never a
# work path of the run, and the cause.
out="$work/full/out/letter"
lines=$(grep -c "letter.pdf: cannot write $out[^:]*: No space left on device$" "$work/log")
[ "$lines" -eq 8 ] || fail "not every line names the output and the cause: $(cat "$work/log")"
! grep -q -e '/proc/self/fd' -e '\.dvtmp-' "$work/log" || fail "a line names a work path: $(cat "$work/log")"
# One line per job: the PNG library's own complaint is kept off it.
[ "$(grep -vc '^rc=\|^left:\|^tmp ' "$work/log")" -eq 17 ] || fail "more than one line per job: $(cat "$work/log")"
grep -qx "left: " "$work/log" || fail "left output: $(grep '^left:' "$work/log")"
[ "$(grep -c '^tmp rc=1$' "$work/log")" -eq 9 ] || fail "full temporary folder: exit statuses: $(cat "$work/log")"
lines=$(grep -c "letter.pdf: cannot write $work/out2/letter\.[a-z]*: the temporary folder $work/tmpfull is full$" "$work/log")
[ "$lines" -eq 9 ] || fail "full temporary folder: not every line names the output and the folder: $(cat "$work/log")"
grep -qx "tmp left: " "$work/log" || fail "full temporary folder: left output: $(grep '^tmp left:' "$work/log")"
[ $status -eq 0 ] && echo PASS
exit $status
