#!/usr/bin/env bash
# A scanned page with two ruled tables whose cell walls stop short of the
# rules: with OCR, no wall comes out as "|" in .txt, .docx (as LibreOffice
# prints it) or .xlsx (as openpyxl reads it); each cell of the workbook holds
# one value, row by row as on the page; the one "|" of the running text
# stays; and the text keeps its words (word error rate of the .txt at most
# 5 %).
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}"
fixture="$FIX/ocr/scan_tables_eng.pdf"
truth="$FIX/ocr/scan_tables_eng.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
source "$(dirname "$0")/lib/need.sh"
need soffice pdftotext

for type in txt docx xlsx; do
  "$BIN" convert "$fixture" --ocr eng --to $type --out "$work" -q > /dev/null 2> "$work/err" ||
    fail "$type: $(cat "$work/err")"
done

# bars FILE: the "|" of a text, the running text's own one taken out.
bars() { sed 's/A | B//' "$1" | grep -o '|' | wc -l; }

txt="$work/scan_tables_eng.txt"
[ "$(bars "$txt")" -eq 0 ] || fail ".txt reads rules as '|': $(grep '|' "$txt")"
grep -q 'A | B' "$txt" || fail ".txt lost the '|' of the running text"
grep -q 'Region 2023 2024 Change' "$txt" || fail ".txt does not read the table row by row: $(cat "$txt")"
/usr/bin/python3 "$SRC/tools/compare/wer.py" "$truth" "$txt" 0.05 > "$work/wer" || fail ".txt word error rate $(cat "$work/wer")"

(cd "$work" && soffice -env:UserInstallation=file://$work/lo --headless --convert-to pdf --outdir "$work/lo" \
  "$work/scan_tables_eng.docx" > "$work/lo.log" 2>&1) || fail "LibreOffice: $(cat "$work/lo.log")"
pdftotext "$work/lo/scan_tables_eng.pdf" "$work/docx.txt" || fail "pdftotext of the .docx print"
[ "$(bars "$work/docx.txt")" -eq 0 ] || fail ".docx reads rules as '|': $(grep '|' "$work/docx.txt")"
grep -q 'A | B' "$work/docx.txt" || fail ".docx lost the '|' of the running text"

/usr/bin/python3 - "$work/scan_tables_eng.xlsx" "$truth" <<'PY' || fail ".xlsx cells"
import sys, warnings
import openpyxl
warnings.simplefilter("ignore")
rows = []
for ws in openpyxl.load_workbook(sys.argv[1]):
    for row in ws.iter_rows(values_only=True):
        cells = [str(v).strip() for v in row if v is not None and str(v).strip()]
        if cells:
            rows.append(cells)
bad = [c for cells in rows for c in cells if "|" in c and "A | B" not in c]
for c in bad:
    print("a cell holds a rule:", repr(c), file=sys.stderr)
# Each row of the two tables is a row of as many cells, one value each
# (the recognition may still misread a character of a value).
lines = open(sys.argv[2], encoding="utf-8").read().splitlines()
for want in [l.split() for l in lines[2:7] + lines[9:13]]:
    if not any(cells[0] == want[0] and len(cells) == len(want) and all(len(c.split()) == 1 for c in cells)
               for cells in rows):
        print("no row of one value a cell for", want, "in", rows, file=sys.stderr)
        bad.append(want)
sys.exit(1 if bad else 0)
PY
[ $status -eq 0 ] && echo PASS
exit $status
