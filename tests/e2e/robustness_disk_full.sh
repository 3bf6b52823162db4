#!/usr/bin/env bash
# A full disk at the destination fails each job with one line that names the
# output and the cause ("No space left on device"), exit status 1, and
# nothing under the output's name. A full temporary folder fails each job
# that needs it with one line that names the output and says that the
# temporary folder is full, never blaming the destination: also when the
# folder only fills up during the job and the writer has given the space
# back by the time it fails. The disks are tmpfs mounts in a private mount
# namespace.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
# A mount namespace of our own is what lets the check fill or remove a
# folder; some containers refuse one.
unshare -m true 2> /dev/null || skip "no mount namespace here"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/full" "$work/tmpfull" "$work/tmpsmall"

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
  for type in docx pages numbers keynote pptx xlsx epub rtf doc png jpeg gif bmp tiff; do
    TMPDIR="$4" "$1" convert -q "$2" --to "$type" --out "$5" 2>&1
    echo "tmp rc=$?"
  done
  echo "tmp left: $(ls -A "$5" 2> /dev/null | tr "\n" " ")"
  # Room for the work files to start, not for all of them: the package is
  # removed again when its write fails.
  mount -t tmpfs -o size=160k tmpfs "$6" || exit 99
  for type in docx pptx pages png keynote numbers; do
    TMPDIR="$6" "$1" convert -q "$7" --to "$type" --out "$8" 2>&1
    echo "fills rc=$?"
  done
  # Room for every page of the Numbers job, not for the index they are
  # gathered into at the end.
  mount -t tmpfs -o size=2m tmpfs "$6" || exit 99
  TMPDIR="$6" "$1" convert -q "$7" --to numbers --out "$8" 2>&1
  echo "fills rc=$?"
  echo "fills left: $(ls -A "$8" 2> /dev/null | tr "\n" " ")"
' sh "$BIN" "$FIX/extraction/letter.pdf" "$work/full" "$work/tmpfull" "$work/out2" \
  "$work/tmpsmall" "$FIX/gui/twenty_pages.pdf" "$work/out3" > "$work/log" 2>&1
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
[ "$(grep -vc '^rc=\|^left:\|^tmp \|^fills ' "$work/log")" -eq 29 ] || fail "more than one line per job: $(cat "$work/log")"
grep -qx "left: " "$work/log" || fail "left output: $(grep '^left:' "$work/log")"
[ "$(grep -c '^tmp rc=1$' "$work/log")" -eq 14 ] || fail "full temporary folder: exit statuses: $(cat "$work/log")"
# A page image is named by its file in the output's folder.
lines=$(grep -c "letter.pdf: cannot write $work/out2/letter\(\.[a-z]*\|/1\.[a-z]*\): the temporary folder $work/tmpfull is full$" "$work/log")
[ "$lines" -eq 14 ] || fail "full temporary folder: not every line names the output and the folder: $(cat "$work/log")"
grep -qx "tmp left: " "$work/log" || fail "full temporary folder: left output: $(grep '^tmp left:' "$work/log")"
[ "$(grep -c '^fills rc=1$' "$work/log")" -eq 7 ] || fail "filling temporary folder: exit statuses: $(cat "$work/log")"
lines=$(grep -c "twenty_pages.pdf: cannot write $work/out3/twenty_pages\(\.[a-z]*\|/1\.[a-z]*\): the temporary folder $work/tmpsmall is full$" "$work/log")
[ "$lines" -eq 7 ] || fail "filling temporary folder: not every line names the output and the folder: $(cat "$work/log")"
grep -qx "fills left: " "$work/log" || fail "filling temporary folder: left output: $(grep '^fills left:' "$work/log")"
[ $status -eq 0 ] && echo PASS
exit $status
