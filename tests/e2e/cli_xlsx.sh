#!/usr/bin/env bash
# An .xlsx through the command line (cells from the text positions): a
# workbook that a real reader opens, one sheet per page, with the text.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/jobs/pages3.pdf"
PY=/usr/bin/python3
source "$(dirname "$0")/lib/need.sh"
need unzip
need_python openpyxl
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$BIN" convert "$PDF" --to xlsx --sheet-mode data --pages 1-2 --out "$out" --quiet >/dev/null || fail "conversion failed"
book="$out/pages3.xlsx"
[ -f "$book" ] || fail "no $book"
unzip -tq "$book" >/dev/null || fail "broken zip"
"$PY" - "$book" <<'PYEOF' || fail "openpyxl check"
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
assert len(wb.sheetnames) == 2, wb.sheetnames
texts = []
for ws in wb.worksheets:
    texts.append(" ".join(str(c.value) for row in ws.iter_rows() for c in row if c.value is not None))
assert "Page one" in texts[0], texts
assert "Page two" in texts[1], texts
PYEOF

"$BIN" convert "$PDF" --to xlsx --one-sheet --out "$out" --quiet >/dev/null || fail "one-sheet conversion"
"$PY" -c "import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1]); assert len(wb.sheetnames)==1, wb.sheetnames" \
  "$out/pages3(1).xlsx" || fail "one sheet expected in pages3(1).xlsx"

# Tables from ruling lines, and CSV folders in both modes.
"$BIN" convert "$PDF" --to xlsx --sheet-mode borders --out "$out/b" --quiet >/dev/null || fail "borders conversion"
"$PY" -c "import openpyxl,sys; openpyxl.load_workbook(sys.argv[1])" "$out/b/pages3.xlsx" || fail "borders workbook"
for mode in data borders; do
  "$BIN" convert "$PDF" --to csv --sheet-mode "$mode" --pages 2 --out "$out/c-$mode" --quiet >/dev/null || fail "csv $mode"
  f="$out/c-$mode/pages3/Page1.csv"
  [ -f "$f" ] || fail "no $f: $(ls -R "$out/c-$mode")"
  "$PY" -c "import csv,sys; rows=list(csv.reader(open(sys.argv[1],encoding='utf-8'),strict=True)); assert any('two' in ' '.join(r) for r in rows), rows" "$f" \
    || fail "csv $mode content"
done
echo PASS
