#!/usr/bin/env bash
# The README's first command: the bundled sample becomes a Word document that
# keeps its text, its ruled table, its picture and its link, and that
# LibreOffice opens.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

"$BIN" convert "$SRC/examples/sample.pdf" --to docx --out "$work" > "$work/log" 2>&1 || fail "convert: $(cat "$work/log")"
docx="$work/sample.docx"
[ -s "$docx" ] || { fail "no sample.docx: $(ls "$work")"; exit 1; }

mkdir "$work/x"
(cd "$work/x" && unzip -q "$docx") || fail "not a zip"
for part in $(cd "$work/x" && find . -name '*.xml' -o -name '*.rels'); do
  xmllint --noout "$work/x/$part" 2>>"$work/xml.err" || fail "malformed $part: $(cat "$work/xml.err")"
done

/usr/bin/python3 - "$docx" <<'PY' || fail "python-docx checks"
import sys, docx
d = docx.Document(sys.argv[1])
text = "\n".join(p.text for p in d.paragraphs)
cells = [c.text.strip() for t in d.tables for row in t.rows for c in row.cells]
# Tables may also stand in text boxes; collect their text from the XML too.
body = d.element.body.xml
errors = []
for want in ["Quarterly report", "This sample shows what a conversion keeps", "second paragraph carries a link"]:
    if want not in text and want not in body:
        errors.append("missing text: " + want)
for want in ["Region", "North", "12.5", "15.25"]:
    if want not in cells and want not in body:
        errors.append("missing cell: " + want)
rels = d.part.rels.values()
if not any(r.reltype.endswith("/hyperlink") and "example.com/report" in r.target_ref for r in rels):
    errors.append("no hyperlink to www.example.com/report")
if not any(r.reltype.endswith("/image") for r in rels):
    errors.append("no picture")
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

HOME="$work" timeout 180 soffice --headless --convert-to txt:Text --outdir "$work/lo" "$docx" > "$work/lo.log" 2>&1 \
  || fail "LibreOffice could not convert: $(cat "$work/lo.log")"
grep -q "Quarterly report" "$work/lo/sample.txt" 2>/dev/null || fail "LibreOffice text lacks the heading"
exit $status
