#!/usr/bin/env bash
# A scanned page converted to Word with OCR: one paragraph per recognised
# line, a package that xmllint, python-docx and LibreOffice read, and a word
# error rate of at most 5 % against the text the scan was made from.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:-$SRC/tests/fixtures}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

"$BIN" convert "$FIX/ocr/scan_eng.pdf" --to docx --ocr eng --out "$work" > "$work/log" 2>&1
rc=$?
if [ $rc -ne 0 ] && grep -q "not available in this build" "$work/log"; then
  fail "this build writes no Word documents from OCR pages"; exit 1
fi
[ $rc -eq 0 ] || fail "convert: $(tail -3 "$work/log")"
docx="$work/scan_eng.docx"
[ -s "$docx" ] || { fail "no scan_eng.docx: $(ls "$work")"; exit 1; }

mkdir "$work/x"
(cd "$work/x" && unzip -q "$docx") || fail "not a zip"
for part in $(cd "$work/x" && find . -name '*.xml' -o -name '*.rels'); do
  xmllint --noout "$work/x/$part" 2>>"$work/xml.err" || fail "malformed $part: $(cat "$work/xml.err")"
done

# One paragraph with text per line of the source text.
/usr/bin/python3 - "$docx" "$FIX/ocr/scan_eng.txt" "$work/docx.txt" <<'PY' || fail "python-docx checks"
import sys, docx
d = docx.Document(sys.argv[1])
lines = [p.text for p in d.paragraphs if p.text.strip()]
want = [l for l in open(sys.argv[2], encoding="utf-8").read().splitlines() if l.strip()]
open(sys.argv[3], "w", encoding="utf-8").write("\n".join(lines) + "\n")
if len(lines) != len(want):
    print(f"{len(lines)} text paragraphs for {len(want)} lines: {lines}", file=sys.stderr)
    sys.exit(1)
PY
/usr/bin/python3 "$SRC/tools/compare/wer.py" "$FIX/ocr/scan_eng.txt" "$work/docx.txt" 0.05 > "$work/wer" ||
  fail "word error rate $(cat "$work/wer") above 0.05"

(cd "$work" && soffice -env:UserInstallation=file://$work/lo --headless --convert-to txt:Text \
   --outdir "$work/lo-out" "$docx" > "$work/lo.log" 2>&1) || fail "LibreOffice: $(cat "$work/lo.log")"
[ -s "$work/lo-out/scan_eng.txt" ] || fail "LibreOffice wrote no text"
/usr/bin/python3 "$SRC/tools/compare/wer.py" "$FIX/ocr/scan_eng.txt" "$work/lo-out/scan_eng.txt" 0.05 > "$work/lo-wer" ||
  fail "LibreOffice text: word error rate $(cat "$work/lo-wer")"
exit $status
