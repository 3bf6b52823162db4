#!/usr/bin/env bash
# With TMPDIR and /tmp both unusable every job fails with the one line naming
# why, and no work file appears at the file system root, in the working
# folder or at the destination. /tmp is made read-only in a private mount
# namespace, so the run needs no change to the machine; it keeps what it
# holds, so a checkout or build under /tmp still runs.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
# A mount namespace of our own is what lets the check fill or remove a
# folder; some containers refuse one.
unshare -m true 2> /dev/null || skip "no mount namespace here"
work=$(mktemp -d -p "${DV_BIN}/..")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out" "$work/cwd"
before=$(ls -A /)

# shellcheck disable=SC2016
unshare -m sh -c '
  { mount --bind /tmp /tmp && mount -o remount,bind,ro /tmp; } || exit 99
  # The output and working folders stay writable wherever the build lies.
  mount -t tmpfs tmpfs "$4" && mount -t tmpfs tmpfs "$5" || exit 99
  cd "$4" || exit 98
  for type in docx txt png; do
    TMPDIR=/tmp/gone "$1" convert "$2" "$3" --to "$type" --out "$5"
    echo "rc=$?"
  done
  # Its messages go to standard output with a mark, its JSON is counted.
  echo "dump_json=$(TMPDIR=/tmp/gone "$1" dump "$2" --page 1 2> "$4/.dump.err" | grep -c "^{")"
  sed "s/^/dump: /" "$4/.dump.err"
  rm -f "$4/.dump.err"
  echo "out: $(ls -A "$5" | tr "\n" " ")"
  echo "cwd: $(ls -A "$4" | tr "\n" " ")"
' sh "$BIN" "$FIX/jobs/pages3.pdf" "$FIX/extraction/letter.pdf" "$work/cwd" "$work/out" \
  > "$work/stdout" 2> "$work/stderr"
rc=$?
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
[ $rc -ne 99 ] || skip "cannot mount in the namespace"
[ "$(grep -c '^rc=1$' "$work/stdout")" -eq 3 ] || fail "exit statuses: $(cat "$work/stdout") $(cat "$work/stderr")"
# Two files in each of three runs: one line per file.
lines=$(grep -c "no temporary folder (/tmp/gone: No such file or directory; /tmp: Read-only file system)" "$work/stderr")
[ "$lines" -eq 6 ] || fail "not one line per job: $(cat "$work/stderr")"
grep -qx "out: " "$work/stdout" || fail "left output: $(grep '^out:' "$work/stdout")"
grep -qx "cwd: " "$work/stdout" || fail "work files in the working folder: $(grep '^cwd:' "$work/stdout")"
# dump reads a page through the same capture: the same line, no JSON.
grep -qx "dump: docuvane: .*pages3.pdf: no temporary folder (/tmp/gone: No such file or directory; /tmp: Read-only file system)" \
  "$work/stdout" || fail "dump: $(grep '^dump' "$work/stdout")"
grep -qx "dump_json=0" "$work/stdout" || fail "dump printed a page without a temporary folder"
[ "$(ls -A /)" = "$before" ] || fail "the root changed: $(ls -A /)"
[ $status -eq 0 ] && echo PASS
exit $status
