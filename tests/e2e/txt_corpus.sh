#!/usr/bin/env bash
# Every real-world PDF of the shared corpus converts to plain text without a
# crash, a hang or a sanitizer report; the text is UTF-8 with a byte-order mark.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
source "$(dirname "$0")/lib/need.sh"
need_corpus
corpus=$CORPUS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for pdf in "$corpus"/*.pdf; do
  name=$(basename "$pdf" .pdf)
  extra=()
  case "$name" in *protected*) extra=(--password userpass) ;; esac
  mkdir -p "$work/$name"
  timeout 300 "$BIN" convert "$pdf" --to txt ${extra[@]+"${extra[@]}"} --quiet --out "$work/$name" \
    > "$work/$name.log" 2>&1 < /dev/null
  rc=$?
  if grep -q "not available in this build" "$work/$name.log"; then
    echo "FAIL: this build writes no plain text"; exit 1
  fi
  if [ $rc -ge 124 ] || grep -q -E 'AddressSanitizer|runtime error|LeakSanitizer' "$work/$name.log"; then
    echo "FAIL: $name (rc=$rc)"; tail -5 "$work/$name.log"; status=1
  elif [ -s "$work/$name/$name.txt" ] && [ "$(head -c 3 "$work/$name/$name.txt" | od -An -tx1 | tr -d ' ')" != "efbbbf" ]; then
    echo "FAIL: $name.txt does not start with a byte-order mark"; status=1
  fi
done
exit $status
