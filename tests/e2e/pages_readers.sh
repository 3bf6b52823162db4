#!/usr/bin/env bash
# The two documents the unit tests assemble through the writer's helpers
# (an empty job, and two pages of words with a text box and a shape) are
# opened by LibreOffice's iWork import: both convert to .odt and to text, and
# the assembled one's .odt holds its words.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice
BIN="${DV_BIN:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
mkdir -p "$work/docs" "$work/lo-home"
DV_PAGES_SAMPLES="$work/docs" "$BIN/test_pages" --gtest_filter=PagesReaders.WrittenDocumentsPassTheCheckerAndOpen \
  > "$work/unit.log" 2>&1 || fail "the unit test: $(tail -5 "$work/unit.log")"
for doc in empty assembled; do
  [ -s "$work/docs/$doc.pages" ] || { fail "no $doc.pages"; continue; }
  HOME="$work/lo-home" timeout 180 soffice --headless --convert-to odt --outdir "$work/lo" "$work/docs/$doc.pages" \
    > /dev/null 2>&1
  HOME="$work/lo-home" timeout 180 soffice --headless --convert-to txt:Text --outdir "$work/lo" "$work/docs/$doc.pages" \
    > /dev/null 2>&1
  [ -s "$work/lo/$doc.odt" ] || fail "LibreOffice made no .odt of $doc.pages"
  [ -f "$work/lo/$doc.txt" ] || fail "LibreOffice made no text of $doc.pages"
done
# LibreOffice's text export leaves out frames, and every word of these pages
# stands in a text box: the words are looked for in the .odt.
/usr/bin/python3 - "$work/lo/assembled.odt" <<'PY' || fail "LibreOffice lost words"
import sys, zipfile
from lxml import etree
root = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
text = " ".join("".join(root.itertext()).split())
missing = [w for w in ("Hello pages", "Second page", "boxed line") if w not in text]
if missing:
    sys.exit("missing %s in %r" % (missing, text))
PY
exit $status
