#!/usr/bin/env bash
# Every real-world PDF of the shared corpus converts to Keynote without crash
# or hang; each package passes the structural checker, key2text and key2raw
# read it with one slide per page, LibreOffice prints it with one page per
# slide, key2text holds at least 95 % of pdftotext's words, and the ruled
# tables of column_span_1 and row_span_1 keep their grids
# (tools/sweep/keynote_corpus.sh). The files are swept in three groups at once to
# keep the check short. Skipped (not passed) when the corpus is absent.
set -uo pipefail
SRC="${DV_SRC:?}"
source "$(dirname "$0")/lib/need.sh"
need_corpus
need key2text key2raw pdftotext soffice
corpus=$CORPUS
# Sweeps run side by side; each starts LibreOffice once per file.
groups=3
files=("$corpus"/*.pdf)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
for g in $(seq 0 $((groups - 1))); do
  part=()
  for i in "${!files[@]}"; do
    [ $((i % groups)) -eq "$g" ] && part+=("${files[$i]}")
  done
  DV_BIN="${DV_BIN:?}" bash "$SRC/tools/sweep/keynote_corpus.sh" "${part[@]}" > "$work/sweep.$g" 2>&1 &
  pids+=($!)
done
rc=0
for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
cat "$work"/sweep.* | grep -v '^ok' >&2
echo "$(cat "$work"/sweep.* | grep -c '^ok') of ${#files[@]} files ok"
[ $rc -eq 0 ] && echo PASS
exit $rc
