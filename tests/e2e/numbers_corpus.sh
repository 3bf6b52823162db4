#!/usr/bin/env bash
# Every real-world PDF of the shared corpus converts to Numbers in both the
# default and the tables-only one-sheet mode without crash or hang, and
# every result passes numbers-check and opens in LibreOffice (and in
# numbers2csv when it holds a table). Skipped (not passed) when the corpus is absent.
set -uo pipefail
SRC="${DV_SRC:?}"
source "$(dirname "$0")/lib/need.sh"
need_corpus
need soffice numbers2csv unzip
corpus=$CORPUS
DV_BIN="${DV_BIN:?}" "$SRC/tools/sweep/numbers_corpus.sh" "$corpus" > "${TMPDIR:-/tmp}/numbers-corpus.$$" 2>&1
rc=$?
grep BAD "${TMPDIR:-/tmp}/numbers-corpus.$$" >&2
echo "$(grep -c '^ok' "${TMPDIR:-/tmp}/numbers-corpus.$$") files ok"
rm -f "${TMPDIR:-/tmp}/numbers-corpus.$$"

# Ruled tables: each table the page model holds lands in the document and in
# LibreOffice's .ods with the rows and columns "docuvane dump" shows.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp"
for name in column_span_1 row_span_1 twotables_1; do
  pdf="$corpus/$name.pdf"
  [ -f "$pdf" ] || continue
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/{print $2}')
  for p in $(seq 1 "$pages"); do
    "$DV_BIN/docuvane" dump "$pdf" --page "$p" --to numbers
    echo
  done > "$work/$name.json"
  TMPDIR="$work/tmp" "$DV_BIN/docuvane" convert "$pdf" --to numbers --quiet --out "$work" > /dev/null 2>&1
  HOME="$work/home" timeout 120 soffice --headless --norestore --convert-to ods --outdir "$work" \
    "$work/$name.numbers" > /dev/null 2>&1
  /usr/bin/python3 - "$work/$name.json" "$work/$name.numbers" "$work/$name.ods" <<'PY' || { echo "FAIL: $name table shapes" >&2; rc=1; }
import json, sys, zipfile
from lxml import etree
def tables(node):
    if node.get("type") == "table":
        yield (len(node["rows"]) - 1, len(node["cols"]) - 1)
    for key in ("flows", "blocks", "lines", "children"):
        for child in node.get(key) or []:
            yield from tables(child)
want = []
for chunk in open(sys.argv[1]).read().split("\n\n"):
    if chunk.strip():
        page = json.loads(chunk)
        for top in page.get("flows", []) + [b.get("content", b) for b in page.get("textBoxes", [])]:
            want += list(tables(top))
sf = "http://developer.apple.com/namespaces/sf"
doc = etree.fromstring(zipfile.ZipFile(sys.argv[2]).read("index.xml"))
got = [(int(g.get("{%s}numrows" % sf)), int(g.get("{%s}numcols" % sf)))
       for g in doc.iter("{%s}grid" % sf) if g.getparent().tag.endswith("tabular-model")
       and g.getparent().getparent().tag.endswith("}tabular-info") and "-prototype" not in str(g.getparent().getparent().getparent().tag)]
got = got[:len(want)] if len(got) > len(want) else got
if sorted(got) != sorted(want):
    sys.exit("document grids %s, page model %s" % (got, want))
T = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
ods = etree.fromstring(zipfile.ZipFile(sys.argv[3]).read("content.xml"))
shapes = []
for t in ods.iter("{%s}table" % T):
    if t.get("{%s}name" % T).startswith("Sheet "):
        continue
    rows = t.findall("{%s}table-row" % T)
    n = sum(int(r.get("{%s}number-rows-repeated" % T, "1")) for r in rows)
    cols = sum(int(c.get("{%s}number-columns-repeated" % T, "1")) for c in t.iter("{%s}table-column" % T))
    shapes.append((n, cols))
if sorted(shapes) != sorted(want):
    sys.exit("LibreOffice tables %s, page model %s" % (shapes, want))
PY
done
[ $rc -eq 0 ] && echo PASS
exit $rc
