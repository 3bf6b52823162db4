#!/usr/bin/env bash
# The share of the words pdftotext finds in a PDF that the Numbers document
# made from it holds, as LibreOffice reads it back (text boxes and table
# cells; the cells as numbers2csv reads them, where LibreOffice drops their
# tabs). Text the PDF paints twice at one place counts once, numbers are
# matched by value, words without the punctuation at their ends
# (tools/compare/pdf_words.py says why). Prints
# "NAME words found/total percent" per file; exits 1 when a file falls
# below the threshold (default 98 percent).
# Usage: tools/compare/numbers_word_coverage.sh [--min PERCENT] FILE.pdf...
# Env: DV_BIN (default build/bin), DV_CORPUS_PASSWORD (for *protected*
# files, default userpass).
set -uo pipefail
cd "$(dirname "$0")/../.."
min=98
if [ "${1:-}" = --min ]; then min=$2; shift 2; fi
BIN=${DV_BIN:-build/bin}/docuvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp"
status=0
for pdf in "$@"; do
  name=$(basename "$pdf" .pdf)
  rm -rf "$work/out" "$work/ods"
  password=""
  case "$name" in *protected*) password=${DV_CORPUS_PASSWORD:-userpass} ;; esac
  TMPDIR="$work/tmp" "$BIN" convert "$pdf" ${password:+--password "$password"} --to numbers --quiet --out "$work/out" > /dev/null 2>&1
  HOME="$work/home" timeout 120 soffice --headless --norestore --convert-to ods --outdir "$work/ods" \
    "$work/out/$name.numbers" > /dev/null 2>&1
  rm -f "$work/cells.csv"
  if command -v numbers2csv > /dev/null; then
    timeout 120 numbers2csv "$work/out/$name.numbers" > "$work/cells.csv" 2> /dev/null || rm -f "$work/cells.csv"
  fi
  /usr/bin/python3 - "$pdf" "$work/ods/$name.ods" "$name" "$min" "$PWD/tools/compare" "$password" "$work/cells.csv" \
    <<'PY' || status=1
import csv, os, sys, zipfile
from collections import Counter
from lxml import etree
pdf, ods, name, least = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
sys.path.insert(0, sys.argv[5])
from pdf_words import number_key, reference_words, tokens as split
# The iWork writers write a bullet (U+2022) as a middle dot by rule.
page = " ".join(reference_words(pdf, sys.argv[6] or None)).replace("\u2022", "\u00b7")
want = Counter(number_key(w) for w in split(page))
try:
    c = etree.fromstring(zipfile.ZipFile(ods).read("content.xml"))
except (OSError, KeyError, zipfile.BadZipFile):
    print("%s no .ods" % name)
    sys.exit(1)
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
# Tabs, runs of blanks and line breaks are elements of their own in ODF.
for e in c.iter(TEXT + "tab", TEXT + "s", TEXT + "line-break"):
    e.tail = " " + (e.tail or "")
# LibreOffice's spreadsheet import drops the tabs inside a cell (libetonyek
# reports them, numbers2raw shows insertTab), which glues the words on both
# sides: the cells are read from libetonyek's own CSV when it gives one.
# Otherwise a number cell is read by its value: LibreOffice shows it in a
# format of its own choosing (no decimals, thousands separators), the value
# is what the document holds.
words = []
cells = sys.argv[7]
from_csv = os.path.isfile(cells) and os.path.getsize(cells) > 0
if from_csv:
    with open(cells, encoding="utf-8", errors="replace", newline="") as f:
        for row in csv.reader(f):
            for text in row:
                words += split(text)
for cell in c.iter(TABLE + "table-cell"):
    if from_csv:
        for p in list(cell.iter(TEXT + "p")):
            p.getparent().remove(p)
    elif cell.get(OFFICE + "value-type") == "float" and cell.get(OFFICE + "value") is not None:
        words.append(cell.get(OFFICE + "value"))
        for p in list(cell.iter(TEXT + "p")):
            p.getparent().remove(p)
words += split(" ".join("".join(p.itertext()) for p in c.iter(TEXT + "p")))
got = Counter(number_key(w) for w in words)
total = sum(want.values())
found = sum(min(n, got[w]) for w, n in want.items())
share = 100.0 * found / total if total else 100.0
print("%s words %d/%d %.1f%%" % (name, found, total, share))
sys.exit(0 if share >= least else 1)
PY
done
exit $status
