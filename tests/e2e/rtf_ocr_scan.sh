#!/usr/bin/env bash
# A scanned page (two paragraphs, a part in two columns, a ruled table)
# converted with OCR to RTF: ASCII with balanced groups, a document that
# LibreOffice prints on one page, lines that land where the page model put
# them (the distance between consecutive lines within 1 pt) and a word error
# rate of at most 5 %. The fixture comes from tools/fixtures/make_rtf_fixtures.py.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdfinfo
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
PDF="${DV_FIXTURES:?}/rtf/scan_layout.pdf"
TXT="${DV_FIXTURES:?}/rtf/scan_layout.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

"$BIN" convert "$PDF" --ocr eng --to rtf --out "$work/out" > "$work/log" 2>&1 || fail "convert: $(tail -3 "$work/log")"
rtf="$work/out/scan_layout.rtf"
[ -s "$rtf" ] || { fail "no scan_layout.rtf: $(ls "$work/out" 2>&1)"; exit 1; }
/usr/bin/python3 "$SRC/tools/check/rtf_file.py" "$rtf" || fail "not ASCII or unbalanced"
"$BIN" dump "$PDF" --page 1 --ocr eng > "$work/dump.json" || fail "dump"

HOME="$work/home" timeout 180 soffice --headless --convert-to pdf --outdir "$work/lo" "$rtf" > "$work/lo.log" 2>&1 \
  || fail "LibreOffice to pdf: $(cat "$work/lo.log")"
lopdf="$work/lo/scan_layout.pdf"
[ "$(pdfinfo "$lopdf" 2> /dev/null | awk '/^Pages:/ {print $2}')" = 1 ] || fail "LibreOffice prints $(pdfinfo "$lopdf" | grep Pages)"
pdftotext -bbox-layout "$lopdf" "$work/bbox.html" || fail "pdftotext -bbox-layout"
pdftotext -layout "$lopdf" "$work/lo.txt" || fail "pdftotext"

# Lines paired by their text; the distance from each line to the next one
# of the page model must be that of LibreOffice's page within 1 pt.
/usr/bin/python3 - "$work/dump.json" "$work/bbox.html" <<'PY' || fail "line distances"
import json, re, sys
from lxml import etree
norm = lambda s: " ".join(s.split())
model = []
def walk(o):
    if isinstance(o, dict):
        if o.get("type") == "line" and "words" in o:
            model.append((o["box"][1], norm(" ".join(w["text"] for w in o["words"]))))
        for v in o.values():
            walk(v)
    elif isinstance(o, list):
        for v in o:
            walk(v)
walk(json.load(open(sys.argv[1])))
tree = etree.parse(sys.argv[2], etree.HTMLParser())
printed = {}
# LibreOffice sets the words after a mid-line tab stop apart (it keeps its
# own default tabs), so the pieces of one baseline are also tried together.
rows = {}
for line in tree.iter("line"):
    text = norm(" ".join(w.text or "" for w in line.iter("word")))
    y = float(line.get("ymin"))
    printed.setdefault(text, y)
    rows.setdefault(round(y * 2) / 2, []).append((float(line.get("xmin")), text))
for y, pieces in rows.items():
    printed.setdefault(norm(" ".join(t for _, t in sorted(pieces))), y)
model.sort()
pairs = [(y, printed[t], t) for y, t in model if t in printed]
if len(pairs) < max(2, len(model) - 1):
    print("only %d of %d lines found in LibreOffice's page: %s" % (len(pairs), len(model), sorted(printed)))
    sys.exit(1)
bad = []
for (y1, p1, t1), (y2, p2, t2) in zip(pairs, pairs[1:]):
    if abs((y2 - y1) - (p2 - p1)) > 1.0:
        bad.append("%r -> %r: %.2f pt in the page model, %.2f pt printed" % (t1, t2, y2 - y1, p2 - p1))
if bad:
    print("\n".join(bad))
    sys.exit(1)
PY

# The word error rate of the printed text against the page model's own text,
# and against the text the scan was made from where the OCR pass read it.
/usr/bin/python3 - "$work/dump.json" "$work/model.txt" <<'PY'
import json, sys
lines = []
def walk(o):
    if isinstance(o, dict):
        if o.get("type") == "line" and "words" in o:
            lines.append((o["box"][1], o["box"][0], " ".join(w["text"] for w in o["words"])))
        for v in o.values():
            walk(v)
    elif isinstance(o, list):
        for v in o:
            walk(v)
walk(json.load(open(sys.argv[1])))
# Side-by-side lines read row by row, as the printed page is read below.
rows = {}
for y, x, text in lines:
    rows.setdefault(round(y), []).append((x, text))
open(sys.argv[2], "w").write("\n".join(" ".join(t for _, t in sorted(r)) for _, r in sorted(rows.items())) + "\n")
PY
/usr/bin/python3 "$SRC/tools/compare/wer.py" "$work/model.txt" "$work/lo.txt" 0.05 > "$work/wer" ||
  fail "word error rate against the page model $(cat "$work/wer") above 0.05"
# The source read row by row like the printed page: the two columns side
# by side, then the table's rows.
/usr/bin/python3 - "$TXT" "$work/source.txt" <<'PY2'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
paragraphs, left, right, table = lines[:5], lines[5:8], lines[8:11], lines[11:]
open(sys.argv[2], "w").write("\n".join(paragraphs + [a + " " + b for a, b in zip(left, right)] + table) + "\n")
PY2
/usr/bin/python3 "$SRC/tools/compare/wer.py" "$work/source.txt" "$work/lo.txt" 0.05 > "$work/wer2" ||
  fail "word error rate against the source $(cat "$work/wer2") above 0.05"
grep -q "Treasurer" "$work/model.txt" || fail "the OCR pass gives no text for the scan's ruled table"

# An output folder that cannot be written: one line, non-zero exit.
"$BIN" convert "$PDF" --ocr eng --to rtf --out /dev/null/sub > /dev/null 2> "$work/stderr"
[ $? -ne 0 ] && [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "unwritable: $(cat "$work/stderr")"
exit $status
