#!/usr/bin/env bash
# Border-based spreadsheet output end to end: a text line above a ruled 3 x 4
# table whose header spans columns B and C, with a red cell and the number
# 12.5, converted with --sheet-mode borders to .xlsx (plain and keep-format)
# and to CSV, then read by openpyxl, LibreOffice Calc and Python's csv module;
# and the table recognizer's ruled 3 x 4 fixtures, each as its drawn grid.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}/spreadsheet_borders/ruled_merged_3x4.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

source "$(dirname "$0")/lib/need.sh"
need "$BIN" soffice
[ -f "$FIX" ] || { echo "FAIL: fixture missing: $FIX" >&2; exit 1; }

# convert NAME ARGS...: runs one conversion into $work/NAME; 2 means the
# borders mode is not available in this build.
convert() {
  local name=$1; shift
  mkdir -p "$work/$name"
  if ! "$BIN" convert "$FIX" --sheet-mode borders "$@" --out "$work/$name" > "$work/$name.log" 2>&1; then
    if grep -qiE 'not available in this build|unknown option|sheet-mode' "$work/$name.log"; then
      return 2
    fi
    fail "convert $name: $(cat "$work/$name.log")"
    return 1
  fi
  return 0
}

convert plain --to xlsx
rc=$?
[ $rc -ne 2 ] || { echo "FAIL: --sheet-mode borders is refused: $(tail -n 3 "$work/plain.log")" >&2; exit 1; }
convert keep --to xlsx --keep-format
convert csv --to csv

check_package() {  # xlsx: every XML part well-formed, no template leftovers
  local x="$work/unz-$2"
  mkdir -p "$x"
  (cd "$x" && unzip -q "$1") || { fail "not a zip: $1"; return; }
  [ -e "$x/xl/worksheets/sheet1.xml" ] || fail "no sheet1.xml in $1"
  [ -e "$x/_rels/temp.rels" ] && fail "temp.rels in package $1"
  for part in $(cd "$x" && find . -name '*.xml' -o -name '*.rels'); do
    xmllint --noout "$x/$part" 2>>"$work/xml.err" || fail "malformed $part of $1: $(cat "$work/xml.err")"
  done
}

for name in plain keep; do
  xlsx=$(find "$work/$name" -name '*.xlsx' | head -n 1)
  [ -n "$xlsx" ] && [ -s "$xlsx" ] || { fail "no workbook from $name: $(ls -R "$work/$name")"; continue; }
  check_package "$xlsx" "$name"
  /usr/bin/python3 - "$xlsx" "$name" <<'PY' || fail "openpyxl checks ($name)"
import sys, warnings
warnings.simplefilter("ignore")
import openpyxl
path, mode = sys.argv[1], sys.argv[2]
ws = openpyxl.load_workbook(path).worksheets[0]
errors = []
def want(cond, msg):
    if not cond:
        errors.append(msg)
want(ws["A1"].value == "Quarterly report", "A1 is %r" % ws["A1"].value)
want(all(ws.cell(row=2, column=c).value is None for c in range(1, 5)), "row 2 is not a spacer")
grid = [[ws.cell(row=r, column=c).value for c in range(1, 5)] for r in range(3, 6)]
want(grid == [["Item", "Measures", None, "Note"], ["Apples", 12.5, "kg", "red"], ["Pears", 7, "kg", "green"]],
     "table rows 3-5 are %r" % grid)
want(all(ws.cell(row=6, column=c).value is None for c in range(1, 5)), "row 6 is not a spacer")
want("B3:C3" in [str(m) for m in ws.merged_cells.ranges], "merges: %r" % [str(m) for m in ws.merged_cells.ranges])
want(ws["B4"].data_type == "n" and ws["B4"].value == 12.5, "B4 not numeric: %r" % ws["B4"].value)
def sides(r, c):
    for m in ws.merged_cells.ranges:
        if m.min_row <= r <= m.max_row and m.min_col <= c <= m.max_col:
            return [s for s, inner in (("left", c > m.min_col), ("right", c < m.max_col),
                                       ("top", r > m.min_row), ("bottom", r < m.max_row)) if not inner]
    return ["left", "right", "top", "bottom"]
thinless = [ws.cell(row=r, column=c).coordinate for r in range(3, 6) for c in range(1, 5)
            if not all(getattr(ws.cell(row=r, column=c).border, s).style == "thin" for s in sides(r, c))]
want(not thinless, "cells without thin borders: %r" % thinless)
if mode == "keep":
    # The page's red reaches the sheet through the PDF engine's colour
    # conversion, which may land one step below full red (FE).
    rgb = ws["D4"].fill.fgColor.rgb or ""
    want(ws["D4"].fill.fill_type == "solid" and len(rgb) == 8 and rgb[:2] == "FF" and int(rgb[2:4], 16) >= 0xFE
         and rgb[4:] == "0000", "D4 fill is %r" % rgb)
    if rgb != "FFFF0000":
        print("note: D4 fill is %s, not FFFF0000" % rgb)
else:
    want(ws["D4"].fill.fill_type is None, "D4 filled without keep-format")
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY
done

# LibreOffice Calc reads the same grid.
xlsx=$(find "$work/plain" -name '*.xlsx' | head -n 1)
if [ -n "$xlsx" ]; then
  HOME="$work" timeout 180 soffice --headless --convert-to csv --outdir "$work/lo" "$xlsx" > "$work/lo.log" 2>&1 \
    || fail "LibreOffice could not convert: $(cat "$work/lo.log")"
  got=$(cat "$work/lo/"*.csv 2>/dev/null)
  expected=$'Quarterly report,,,\n,,,\nItem,Measures,,Note\nApples,12.5,kg,red\nPears,7,kg,green'
  [ "$got" = "$expected" ] || fail "LibreOffice grid differs:\n$got"
fi

# The table recognizer's ruled fixtures: each table lands as its drawn 3 x 4 grid.
for pdf in "${DV_FIXTURES}"/tables/*_3x4.pdf; do
  [ -f "$pdf" ] || continue
  name=$(basename "$pdf" .pdf)
  mkdir -p "$work/grid-$name"
  "$BIN" convert "$pdf" --to xlsx --sheet-mode borders --out "$work/grid-$name" > "$work/grid-$name.log" 2>&1 \
    || { fail "convert $name: $(cat "$work/grid-$name.log")"; continue; }
  /usr/bin/python3 - "$work/grid-$name/$name.xlsx" "$name" <<'PY2' || fail "grid of $name"
import sys, warnings
warnings.simplefilter("ignore")
import openpyxl
path, name = sys.argv[1], sys.argv[2]
ws = openpyxl.load_workbook(path).worksheets[0]
# Find the table's first row: the row holding r1c1.
start = next((c.row for r in ws.iter_rows() for c in r if c.value == "r1c1"), None)
if start is None:
    sys.exit("no r1c1 in %s" % name)
grid = [[ws.cell(row=start + r, column=c + 1).value for c in range(5)] for r in range(4)]
want = [["r%dc%d" % (r + 1, c + 1) for c in range(4)] + [None] for r in range(3)] + [[None] * 5]
merges = [str(m) for m in ws.merged_cells.ranges]
if name.startswith("merged"):
    want[0][1] = None
    if merges != ["A%d:B%d" % (start, start)]:
        sys.exit("%s merges %r" % (name, merges))
elif merges:
    sys.exit("%s merges %r" % (name, merges))
if grid != want:
    sys.exit("%s grid %r" % (name, grid))
PY2
done

# The border-based CSV: balanced quotes, one field per column plus the trailing empty one.
csvfile=$(find "$work/csv" -name '*.csv' | head -n 1)
if [ -z "$csvfile" ]; then
  fail "no CSV file: $(ls -R "$work/csv")"
else
  /usr/bin/python3 - "$csvfile" <<'PY' || fail "CSV checks"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), strict=True))
want = [["Quarterly report", ""], [""] * 2,
        ["Item", "Measures", "", "Note", ""], ["Apples", "12.5", "kg", "red", ""], ["Pears", "7", "kg", "green", ""],
        [""] * 2, [""] * 2]
if rows != want:
    print("CSV rows: %r" % rows, file=sys.stderr)
    sys.exit(1)
PY
fi
exit $status
