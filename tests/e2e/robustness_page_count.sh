#!/usr/bin/env bash
# A page tree that claims a billion pages in a one-page file is refused with
# its one line (fixtures: tools/fixtures/robustness_page_count.sh), under an address-space limit no honest one-page job comes near,
# for every kind of output and for --ocr (the renderer opens the file itself);
# before the bound, per-page tables were sized by the claim and the process died.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# Two gigabytes of address space: the engine, fonts and a one-page job fit in
# a fraction of it, a table per claimed page does not.
LIMIT_BYTES=$((2 * 1024 * 1024 * 1024))

limited() { prlimit --as="$LIMIT_BYTES" -- "$@"; }

# The honest original converts under the same limit, so a refusal below
# means the claim was caught, not that the limit starves every job.
limited "$BIN" convert "$FIX/extraction/letter.pdf" --to txt --out "$work/honest" > /dev/null 2> "$work/stderr" ||
  fail "honest letter: $(cat "$work/stderr")"

for args in "--to txt" "--to docx" "--to xlsx" "--to png" "--to txt --ocr eng"; do
  name=${args//[^a-z]/}
  out="$work/out-$name"
  mkdir -p "$out"
  # shellcheck disable=SC2086
  limited "$BIN" convert "$FIX/robustness/count_billion.pdf" $args --out "$out" > "$work/stdout" 2> "$work/stderr"
  rc=$?
  [ $rc -eq 1 ] || fail "$args: exit status $rc (a signal or abort is above 128): $(cat "$work/stderr")"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "$args: stderr is not one line: $(cat "$work/stderr")"
  grep -q "more pages than it holds" "$work/stderr" || fail "$args: stderr lacks the reason: $(cat "$work/stderr")"
  [ -z "$(ls -A "$out")" ] || fail "$args: left output: $(ls -A "$out")"
done

# A page tree counting fewer than no pages is damaged, whatever code its
# number spells: -4 is not a missing password, -1 not an engine that could
# not start, and 4294967292 (read as -4) neither.
for name in minus4 minus1 wrapped; do
  for args in "convert --to txt" "convert --to docx" "convert --to png" "convert --to txt --ocr eng" "areas --save"; do
    out="$work/out-$name-${args//[^a-z]/}"
    mkdir -p "$out"
    # shellcheck disable=SC2086
    if [ "$args" = "areas --save" ]; then
      "$BIN" areas "$FIX/robustness/count_$name.pdf" --save "$out/t.vnsp" > /dev/null 2> "$work/stderr"
    else
      "$BIN" $args "$FIX/robustness/count_$name.pdf" --out "$out" > /dev/null 2> "$work/stderr"
    fi
    rc=$?
    [ $rc -eq 1 ] || fail "$name, $args: exit status $rc: $(cat "$work/stderr")"
    [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "$name, $args: stderr is not one line: $(cat "$work/stderr")"
    grep -q "page tree is damaged" "$work/stderr" || fail "$name, $args: $(cat "$work/stderr")"
    [ -z "$(ls -A "$out")" ] || fail "$name, $args: left output: $(ls -A "$out")"
  done
  "$BIN" dump "$FIX/robustness/count_$name.pdf" --page 1 > /dev/null 2> "$work/stderr"
  grep -q "page tree is damaged" "$work/stderr" || fail "$name, dump: $(cat "$work/stderr")"
done

limited "$BIN" dump "$FIX/robustness/count_billion.pdf" --page 1 > /dev/null 2> "$work/stderr"
rc=$?
[ $rc -ne 0 ] && [ $rc -lt 128 ] || fail "dump: exit status $rc"
grep -q "more pages than it holds" "$work/stderr" || fail "dump: stderr lacks the reason: $(cat "$work/stderr")"

[ $status -eq 0 ] && echo PASS
exit $status
