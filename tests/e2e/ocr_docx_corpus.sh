#!/usr/bin/env bash
# Every real-world PDF of the shared corpus converts with OCR to a Word
# document without a crash, a hang or a sanitizer report, and LibreOffice
# opens every document that was written.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
source "$(dirname "$0")/lib/need.sh"
need_corpus
corpus=$CORPUS
need soffice
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
mkdir -p "$work/out"
for pdf in "$corpus"/*.pdf; do
  name=$(basename "$pdf" .pdf)
  extra=()
  case "$name" in *protected*) extra=(--password userpass) ;; esac
  timeout 600 "$BIN" convert "$pdf" --to docx --ocr eng ${extra[@]+"${extra[@]}"} --quiet --out "$work/out" \
    > "$work/$name.log" 2>&1 < /dev/null
  rc=$?
  if grep -q "not available in this build" "$work/$name.log"; then
    echo "FAIL: this build writes no Word documents from OCR pages"; exit 1
  fi
  if [ $rc -ge 124 ] || grep -q -E 'AddressSanitizer|runtime error|LeakSanitizer' "$work/$name.log"; then
    echo "FAIL: $name (rc=$rc)"; grep -v 'LEAK!' "$work/$name.log" | tail -5; status=1
  fi
done
for docx in "$work"/out/*.docx; do
  [ -e "$docx" ] || continue
  name=$(basename "$docx" .docx)
  (cd "$work" && timeout 300 soffice -env:UserInstallation=file://$work/lo --headless --convert-to txt:Text \
     --outdir "$work/lo" "$docx" > "$work/lo-$name.log" 2>&1)
  [ -e "$work/lo/$name.txt" ] || { echo "FAIL: LibreOffice cannot open $name.docx"; status=1; }
done
exit $status
