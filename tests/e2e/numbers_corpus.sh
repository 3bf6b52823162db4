#!/usr/bin/env bash
# Every real-world PDF of the shared corpus converts to Numbers in both the
# default and the tables-only one-sheet mode without crash or hang, and
# every result passes numbers-check and opens in LibreOffice (and in
# numbers2csv when it holds a table). Skipped when the corpus is absent.
set -uo pipefail
SRC="${DV_SRC:?}"
corpus="$SRC/../shared/corpus"
[ -d "$corpus" ] || corpus="/work/shared/corpus"
[ -d "$corpus" ] || { echo "no corpus: skipped"; exit 0; }
DV_BIN="${DV_BIN:?}" "$SRC/tools/numbers-corpus-sweep" "$corpus" > "${TMPDIR:-/tmp}/numbers-corpus.$$" 2>&1
rc=$?
grep BAD "${TMPDIR:-/tmp}/numbers-corpus.$$" >&2
echo "$(grep -c '^ok' "${TMPDIR:-/tmp}/numbers-corpus.$$") files ok"
rm -f "${TMPDIR:-/tmp}/numbers-corpus.$$"
[ $rc -eq 0 ] && echo PASS
exit $rc
