#!/usr/bin/env bash
# One page crowded past any ordinary one (50,000 words on overlapping lines,
# 40,000 words on one baseline) converts with its words, where it used to
# take minutes. The timeout only keeps a regression from hanging the suite;
# the speed target is in tools/bench/dense_page.sh.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# Far above the few seconds these take, far below the minutes they took; a
# kill, since a cancel is seen only between pages.
LIMIT_SECONDS=90
/usr/bin/python3 "$SRC/tools/fixtures/robustness_dense_page.py" "$work" 50000 || { echo "FAIL: no fixture"; exit 1; }

# Words in the text: nearly all of them (a glyph drawn on top of the same
# glyph is dropped as a duplicate, as on any page).
for case in "dense_overlap 49000" "long_line 39000"; do
  read -r name least <<< "$case"
  timeout -s KILL "$LIMIT_SECONDS" "$BIN" convert -q "$work/$name.pdf" --to txt --out "$work/txt" > /dev/null 2> "$work/err" ||
    { fail "$name: txt: $(cat "$work/err")"; continue; }
  words=$(wc -w < "$work/txt/$name.txt")
  [ "$words" -ge "$least" ] || fail "$name: only $words words in the text"
done

timeout -s KILL "$LIMIT_SECONDS" "$BIN" convert -q "$work/dense_overlap.pdf" --to docx --out "$work/docx" > /dev/null 2> "$work/err" ||
  fail "docx: $(cat "$work/err")"
if [ -f "$work/docx/dense_overlap.docx" ]; then
  /usr/bin/python3 - "$work/docx/dense_overlap.docx" <<'PY' || fail "docx: python-docx cannot read it or words are lost"
import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
# Text boxes hold most of such a page: every text run of the body counts.
words = sum(len((t.text or "").split()) for t in d.element.body.iter(qn("w:t")))
sys.exit(0 if words >= 45000 else 1)
PY
fi
# Ctrl-C while such a page is being read, built, laid out or drawn ends the
# job, cancelled, with nothing under its name. The bound is a hang guard only
# (the cancel used to wait for the page's end); the figures are in
# tools/bench/cancel.sh.
CANCEL_GUARD_SECONDS=20
cancel_at() {  # NAME FILE SECONDS: SIGINT that long into a docx job of the file
  local name=$1 file=$2 after=$3 pid rc=0
  rm -rf "$work/cancel" && mkdir "$work/cancel"
  "$BIN" convert -q "$file" --to docx --out "$work/cancel" > /dev/null 2>&1 &
  pid=$!
  sleep "$after"
  kill -INT "$pid" 2> /dev/null
  for _ in $(seq 1 $((CANCEL_GUARD_SECONDS * 10))); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid"
    fail "cancel $name at $after s: the job went on for over $CANCEL_GUARD_SECONDS s after SIGINT"
  fi
  wait "$pid" || rc=$?
  # 130 for a cancelled job; 0 when the page was done before the signal came.
  [ "$rc" -eq 130 ] || [ "$rc" -eq 0 ] || fail "cancel $name at $after s: exit $rc"
  [ "$rc" -ne 130 ] || [ -z "$(ls -A "$work/cancel")" ] || fail "cancel $name at $after s: left $(ls -A "$work/cancel")"
}
cancel_at dense_overlap "$work/dense_overlap.pdf" 0.5
# The 40,000-word line, at a fifth, half and four fifths of its own run, so
# that the signal finds it in each of its steps on any build.
start=$(date +%s%N)
"$BIN" convert -q "$work/long_line.pdf" --to docx --out "$work/timed" > /dev/null 2>&1 || fail "long_line: docx"
run_ms=$((($(date +%s%N) - start) / 1000000))
for part in 20 50 80; do
  cancel_at long_line "$work/long_line.pdf" "$(awk -v ms="$run_ms" -v p="$part" 'BEGIN { printf "%.2f", ms * p / 100000 }')"
done

[ $status -eq 0 ] && echo PASS
exit $status
