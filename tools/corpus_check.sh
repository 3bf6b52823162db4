#!/usr/bin/env bash
# Crash and hang hunt over a folder of real-world PDFs: every file is
# converted to every given type with a time limit; a crash (signal), a hang or
# a sanitizer report is a failure, an ordinary conversion error is not.
# Usage: tools/corpus_check.sh [DIR] [TYPE...]   (default: ../shared/corpus, docx txt xlsx csv png)
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:-../shared/corpus}
shift || true
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(docx txt xlsx csv png)
BIN=${DV_BIN:-build/bin}/docuvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0
for pdf in "$dir"/*.pdf; do
  for t in "${types[@]}"; do
    extra=()
    case "$t" in ocr-docx) t=docx; extra=(--ocr eng) ;; esac
    case "$pdf" in *protected*) extra+=(--password userpass) ;; esac
    out="$work/$(basename "$pdf" .pdf)-$t"
    mkdir -p "$out"
    timeout 300 "$BIN" convert "$pdf" --to "$t" ${extra[@]+"${extra[@]}"} --out "$out" \
      > "$out.log" 2>&1 < /dev/null
    rc=$?
    if [ $rc -ge 124 ] || grep -q -E 'AddressSanitizer|runtime error|LeakSanitizer' "$out.log"; then
      echo "BAD  rc=$rc $(basename "$pdf") -> $t"; tail -5 "$out.log"; bad=1
    elif [ $rc -ne 0 ]; then
      echo "fail rc=$rc $(basename "$pdf") -> $t: $(tail -1 "$out.log")"
    fi
    rm -rf "$out"
  done
done
exit $bad
