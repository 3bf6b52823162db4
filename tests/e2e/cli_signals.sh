#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP during a 100-page OCR job read by eight
# readers cancel it: one "cancelled" line, nothing written (no output, no
# reserved name, no work folder beside it, nothing left in the temporary
# folder), and the exit status of the signal: 143 for SIGTERM, 130 for
# SIGINT and for SIGHUP (a closed terminal counts as a Ctrl-C).
# The time each took is printed (tools/bench/cancel.sh measures it). A
# reader of the messages that goes away (`| head -1`) costs the messages,
# not the run: every file is still converted and the status is 0.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Readers are deep in recognition by then (one page takes seconds).
readonly kSettleSeconds=3

pages=()
for _ in $(seq 1 100); do pages+=("$FIX/ocr/scan_eng.pdf"); done
qpdf --empty --pages "${pages[@]}" -- "$work/scan100.pdf"

declare -A expected=([TERM]=143 [INT]=130 [HUP]=130)
for sig in TERM INT HUP; do
  out="$work/o-$sig"
  mkdir "$out" "$out.tmp"
  TMPDIR="$out.tmp" "$BIN" convert --quiet --jobs 8 --ocr eng --to docx --out "$out" "$work/scan100.pdf" >"$out.out" 2>"$out.err" &
  pid=$!
  sleep "$kSettleSeconds"
  kill -0 "$pid" 2>/dev/null || fail "SIG$sig: the job ended before the signal: $(cat "$out.err")"
  t0=$(date +%s%N)
  kill -"$sig" "$pid"
  rc=0
  wait "$pid" || rc=$?
  t1=$(date +%s%N)
  pid=
  [ "$rc" -eq "${expected[$sig]}" ] || fail "SIG$sig: exit status $rc, expected ${expected[$sig]}: $(cat "$out.err")"
  [ "$(wc -l <"$out.err")" -eq 1 ] && grep -q "cancelled" "$out.err" || fail "SIG$sig: stderr: $(cat "$out.err")"
  [ ! -s "$out.out" ] || fail "SIG$sig: a result line: $(cat "$out.out")"
  [ -z "$(ls -A "$out")" ] || fail "SIG$sig: output left: $(ls -A "$out")"
  [ -z "$(ls -A "$out.tmp")" ] || fail "SIG$sig: temporary files left: $(ls -A "$out.tmp")"
  echo "SIG$sig: ended $(( (t1 - t0) / 1000000 )) ms after the signal"
done

# Three files to plain text, the messages into a reader that leaves after
# the first line.
for n in 1 2 3; do cp "$FIX/jobs/pages3.pdf" "$work/f$n.pdf"; done
set +o pipefail
"$BIN" convert --quiet --to txt --out "$work/txt" "$work/f1.pdf" "$work/f2.pdf" "$work/f3.pdf" 2>"$work/pipe.err" |
  head -1 >/dev/null
rc=${PIPESTATUS[0]}
set -o pipefail
[ "$rc" -eq 0 ] || fail "| head -1: exit status $rc: $(cat "$work/pipe.err")"
for n in 1 2 3; do [ -s "$work/txt/f$n.txt" ] || fail "| head -1: f$n.txt not written"; done
echo PASS
