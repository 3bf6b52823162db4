#!/usr/bin/env bash
# A .docx through the command line: a sound package that a real reader
# opens, with the pages' text in the order asked, and the "(1)" rule.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/jobs/pages3.pdf"
PY=/usr/bin/python3
source "$(dirname "$0")/lib/need.sh"
need unzip xmllint
need_python docx
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$BIN" convert "$PDF" --to docx --pages 3,1 --out "$out" --quiet > "$out/stdout" || fail "conversion failed"
doc="$out/pages3.docx"
[ -f "$doc" ] || fail "no $doc"
grep -q "pages3.pdf -> $doc" "$out/stdout" || fail "result line: $(cat "$out/stdout")"
unzip -tq "$doc" >/dev/null || fail "broken zip"
mkdir "$out/parts"
unzip -q "$doc" -d "$out/parts"
[ -f "$out/parts/[Content_Types].xml" ] && [ -f "$out/parts/word/document.xml" ] || fail "parts missing: $(unzip -Z1 "$doc")"
while IFS= read -r -d '' part; do
  xmllint --noout "$part" || fail "${part#$out/parts/} is not well-formed"
done < <(find "$out/parts" -type f \( -name '*.xml' -o -name '*.rels' \) -print0)
"$PY" - "$doc" <<'PYEOF' || fail "python-docx check"
import sys, docx
d = docx.Document(sys.argv[1])
text = " ".join(p.text for p in d.paragraphs)
i3, i1 = text.find("Page three"), text.find("Page one")
assert i3 >= 0 and i1 >= 0, text
assert i3 < i1, "pages out of order: " + text
assert "Page two" not in text, text
PYEOF

"$BIN" convert "$PDF" --to docx --out "$out" --quiet >/dev/null || fail "second conversion"
[ -f "$out/pages3(1).docx" ] || fail "second conversion did not write pages3(1).docx"
echo PASS
