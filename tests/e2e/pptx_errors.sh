#!/usr/bin/env bash
# PowerPoint output where it cannot go: an output folder below a plain file,
# and (when we can drop privileges) a folder without write permission. Each
# gives one clear line, a non-zero exit and neither a .pptx nor a temporary
# file beside it.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/pptx/three_pages.pdf"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

check() {  # check NAME OUTDIR LOG RC
  local name=$1 out=$2 log=$3 rc=$4
  [ "$rc" -ne 0 ] || fail "$name: exit 0"
  [ "$(grep -c . "$log")" -eq 1 ] || fail "$name: not one line: $(cat "$log")"
  grep -qi "cannot" "$log" || fail "$name: unclear message: $(cat "$log")"
  [ -z "$(find "$work" -name '*.pptx*' -o -name '*.zip*' | head -1)" ] || fail "$name: left $(find "$work" -name '*.pptx*')"
}

mkdir -p "$work/tmp"
touch "$work/plain"
TMPDIR="$work/tmp" "$BIN" convert "$PDF" --to pptx --out "$work/plain/out" > "$work/log1" 2>&1
check "below a file" "$work/plain/out" "$work/log1" $?
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left: $(ls -A "$work/tmp")"

if [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null; then
  mkdir -p "$work/ro" "$work/tmp2"
  chmod 755 "$work"
  chmod 555 "$work/ro"
  chmod 777 "$work/tmp2"
  cp "$PDF" "$work/in.pdf" && chmod 644 "$work/in.pdf"
  TMPDIR="$work/tmp2" setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$BIN" convert "$work/in.pdf" --to pptx --out "$work/ro" > "$work/log2" 2>&1
  check "read-only folder" "$work/ro" "$work/log2" $?
  [ -z "$(ls -A "$work/tmp2")" ] || fail "temporary files left: $(ls -A "$work/tmp2")"
fi
exit $status
