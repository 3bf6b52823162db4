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

if "$BIN" dump "$PDF" --page 9 > /dev/null 2> "${TMPDIR:-/tmp}/dv_dump_err.$$"; then
  fail "page 9 of 3 was dumped"
fi
grep -q "page 9 does not exist" "${TMPDIR:-/tmp}/dv_dump_err.$$" || fail "$(cat "${TMPDIR:-/tmp}/dv_dump_err.$$")"
rm -f "${TMPDIR:-/tmp}/dv_dump_err.$$"
echo PASS
