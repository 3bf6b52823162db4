#!/usr/bin/env bash
# Marked areas from the command line: a template's table area makes a table
# of words that no line rules, --no-auto-tables leaves a ruled table as text,
# `docuvane areas` detects a table and saves a template that converts back
# into the same table, and wrong uses give one line and no output. Python's
# docx reader checks the cells; LibreOffice opens every document. Fixtures:
# tools/fixtures/make_area_fixtures.py (grid.vnsp is the table area of
# ruled_p2.pdf's page 2 as `docuvane areas` saves it: 4 row and 5 column lines).
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}/areas"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

convert() {  # out-folder, then the arguments
  local out="$1"; shift
  "$BIN" convert -q --to docx --out "$work/$out" "$@" > "$work/$out.log" 2>&1 || fail "convert $*: $(cat "$work/$out.log")"
}

# tables FILE: one line per table, "rows x columns: text of cell (2,3)".
tables() {
  /usr/bin/python3 - "$1" <<'PY'
import sys, docx
for t in docx.Document(sys.argv[1]).tables:
    print("%d x %d: %s" % (len(t.rows), len(t.columns), t.cell(1, 2).text.strip()))
PY
}

# all_cells FILE: every table holds r<row>c<column> in its own cell.
all_cells() {
  /usr/bin/python3 - "$1" <<'PY'
import sys, docx
bad = []
for n, t in enumerate(docx.Document(sys.argv[1]).tables):
    for r in range(3):
        for c in range(4):
            want = "r%dc%d" % (r + 1, c + 1)
            got = t.cell(r, c).text.strip()
            if got != want:
                bad.append("table %d cell (%d,%d): %r, not %r" % (n + 1, r + 1, c + 1, got, want))
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
}

convert grid --areas "$FIX/grid.vnsp" "$FIX/grid_words.pdf"
got=$(tables "$work/grid/grid_words.docx")
[ "$got" = $'3 x 4: r2c3\n3 x 4: r2c3' ] || fail "with --areas: tables '$got'"
all_cells "$work/grid/grid_words.docx" > "$work/cells.log" || fail "cells: $(cat "$work/cells.log")"

convert plain "$FIX/grid_words.pdf"
[ -z "$(tables "$work/plain/grid_words.docx")" ] || fail "without --areas the unruled grid became a table"

convert noauto --no-auto-tables "$FIX/ruled_p2.pdf"
[ -z "$(tables "$work/noauto/ruled_p2.docx")" ] || fail "--no-auto-tables still found a table"
convert auto "$FIX/ruled_p2.pdf"
[ "$(tables "$work/auto/ruled_p2.docx")" = "3 x 4: r2c3" ] || fail "the ruled table: '$(tables "$work/auto/ruled_p2.docx")'"

# Detected, saved, loaded back: the table comes from the template alone.
"$BIN" areas "$FIX/ruled_p2.pdf" --detect --save "$work/ruled.vnap" > "$work/areas.log" 2>&1 \
  || fail "areas: $(cat "$work/areas.log")"
xmllint --noout "$work/ruled.vnap" || fail "the saved template is not well-formed"
[ "$(xmllint --xpath 'count(/root/*)' "$work/ruled.vnap")" = "1" ] || fail "pages other than 2 in the template"
"$BIN" areas "$FIX/ruled_p2.pdf" --load "$work/ruled.vnap" --save "$work/again.vnap" > "$work/areas.log" 2>&1 \
  || fail "areas --load: $(cat "$work/areas.log")"
cmp -s "$work/ruled.vnap" "$work/again.vnap" || fail "loading and saving again changed the template"
convert loaded --no-auto-tables --areas "$work/ruled.vnap" "$FIX/ruled_p2.pdf"
[ "$(tables "$work/loaded/ruled_p2.docx")" = "3 x 4: r2c3" ] || fail "from the template: '$(tables "$work/loaded/ruled_p2.docx")'"
all_cells "$work/loaded/ruled_p2.docx" > "$work/cells.log" || fail "cells from the template: $(cat "$work/cells.log")"

# Area coordinates are those of the page as shown: a CropBox offset from the
# MediaBox moves nothing out of its cell.
"$BIN" areas "$FIX/offset_crop.pdf" --detect --save "$work/crop.vnap" > "$work/areas.log" 2>&1 \
  || fail "areas on the cropped page: $(cat "$work/areas.log")"
convert crop --no-auto-tables --areas "$work/crop.vnap" "$FIX/offset_crop.pdf"
all_cells "$work/crop/offset_crop.docx" > "$work/cells.log" || fail "cropped page: $(cat "$work/cells.log")"
[ "$(tables "$work/crop/offset_crop.docx")" = "3 x 4: r2c3" ] || fail "cropped page: '$(tables "$work/crop/offset_crop.docx")'"

# Wrong uses: one line on standard error, a non-zero exit, nothing written.
echo "not xml" > "$work/text.vnsp"
refuse() {  # what, then the arguments
  local what="$1"; shift
  rm -rf "$work/refused"
  "$BIN" convert -q --to docx --out "$work/refused" "$@" > "$work/r.out" 2> "$work/r.err"
  local rc=$?
  [ "$rc" -ne 0 ] || fail "$what: exit 0"
  [ "$(wc -l < "$work/r.err")" -eq 1 ] || fail "$what: not one line: $(cat "$work/r.err")"
  [ -z "$(ls -A "$work/refused" 2>/dev/null)" ] || fail "$what: wrote $(ls "$work/refused")"
}
refuse "--rotate without --ocr" --rotate 1=90 "$FIX/grid_words.pdf"
refuse "missing template" --areas "$work/none.vnsp" "$FIX/grid_words.pdf"
refuse "template that is not XML" --areas "$work/text.vnsp" "$FIX/grid_words.pdf"
refuse "--areas-page 0" --areas "$FIX/grid.vnsp" --areas-page 0 "$FIX/grid_words.pdf"
refuse "--areas-page past the end" --areas "$FIX/grid.vnsp" --areas-page 3 "$FIX/grid_words.pdf"
refuse "--rotate 45" --ocr eng --rotate 1=45 "$FIX/grid_words.pdf"

# A page scanned a quarter turn off reads only once --rotate turns it back.
wer() {  # word error rate of the text file against the fixture's lines, in percent
  /usr/bin/python3 - "$1" <<'PY'
import sys
truth = ("The harbour office opens at seven in the morning and closes at six in the evening on working "
         "days. Ferries leave every hour from the northern pier and tickets are sold at the counter "
         "beside the gate.").split()
got = open(sys.argv[1], encoding="utf-8-sig").read().split()
row = list(range(len(got) + 1))
for i, t in enumerate(truth, 1):
    prev, row[0] = row[0], i
    for j, g in enumerate(got, 1):
        prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (t != g))
print(round(100 * row[-1] / len(truth)))
PY
}
"$BIN" convert -q --to txt --ocr eng --rotate 1=90 --out "$work/upright" "$FIX/quarter_turn.pdf" > "$work/ocr.log" 2>&1 \
  || fail "OCR with --rotate: $(cat "$work/ocr.log")"
"$BIN" convert -q --to txt --ocr eng --out "$work/sideways" "$FIX/quarter_turn.pdf" > "$work/ocr.log" 2>&1 \
  || fail "OCR without --rotate: $(cat "$work/ocr.log")"
upright=$(wer "$work/upright/quarter_turn.txt")
sideways=$(wer "$work/sideways/quarter_turn.txt")
[ "$upright" -le 5 ] || fail "turned upright: $upright % word errors"
[ "$sideways" -gt 50 ] || fail "left sideways: only $sideways % word errors"

mkdir -p "$work/home"
for doc in "$work/grid/grid_words.docx" "$work/loaded/ruled_p2.docx"; do
  HOME="$work/home" timeout 120 soffice --headless --infilter="MS Word 2007 XML" --convert-to txt:Text \
    --outdir "$work/lo" "$doc" > "$work/lo.log" 2>&1 || fail "LibreOffice: $(cat "$work/lo.log")"
  txt="$work/lo/$(basename "${doc%.docx}").txt"
  grep -q "r2c3" "$txt" 2>/dev/null || fail "LibreOffice shows no r2c3 in $(basename "$doc")"
done
[ "$status" -eq 0 ] && echo "areas_convert: ok"
exit "$status"
