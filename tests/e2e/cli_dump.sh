#!/usr/bin/env bash
# `docuvane dump`: the page model as JSON that a JSON reader accepts, with
# the page's size and its words; a page that does not exist is refused.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/jobs/pages3.pdf"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$BIN" dump "$PDF" --page 2 | /usr/bin/python3 -c '
import json, sys
page = json.load(sys.stdin)
assert (page["width"], page["height"]) == (300, 400), (page["width"], page["height"])
words = []
def walk(node):
    if node.get("type") == "word":
        words.append(node["text"])
        assert len(node["box"]) == 4 and node["font"]["size"] > 0, node
    for key in ("children", "words"):
        for child in node.get(key, []):
            walk(child)
for flow in page["flows"]:
    walk(flow)
assert "two" in " ".join(words), words
' || fail "dump of page 2"

# A ruled 3 x 4 table: its edges and every cell with its text, span,
# borders and fill.
"$BIN" dump "${DV_FIXTURES}/tables/ruled_3x4.pdf" --page 1 --to docx | /usr/bin/python3 -c '
import json, sys
page = json.load(sys.stdin)
tables = []
def walk(node):
    if isinstance(node, dict):
        if node.get("type") == "table":
            tables.append(node)
        for v in node.values():
            walk(v)
    elif isinstance(node, list):
        for v in node:
            walk(v)
walk(page)
assert len(tables) == 1, len(tables)
t = tables[0]
assert (len(t["rows"]), len(t["cols"]), len(t["cells"])) == (4, 5, 12), (len(t["rows"]), len(t["cols"]), len(t["cells"]))
for cell in t["cells"]:
    assert cell["start"] == cell["end"], cell
    for side in ("left", "top", "right", "bottom"):
        b = cell["borders"][side]
        assert b["color"][3] > 0 and b["width"] > 0 and b["style"] == 0, (cell["start"], side, b)  # solid
    assert len(cell["fill"]) == 4
    assert cell["content"] is not None, cell["start"]
' || fail "dump of a ruled table"

if "$BIN" dump "$PDF" --page 9 > /dev/null 2> "${TMPDIR:-/tmp}/dv_dump_err.$$"; then
  fail "page 9 of 3 was dumped"
fi
grep -q "page 9 does not exist" "${TMPDIR:-/tmp}/dv_dump_err.$$" || fail "$(cat "${TMPDIR:-/tmp}/dv_dump_err.$$")"
rm -f "${TMPDIR:-/tmp}/dv_dump_err.$$"
echo PASS
