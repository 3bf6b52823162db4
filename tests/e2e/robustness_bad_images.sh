#!/usr/bin/env bash
# A picture that cannot be loaded or decoded costs only the picture: the page's
# text is still converted, to plain text and to a Word file a reader opens,
# and the page image still shows it (read back by the recognition engine).
set -euo pipefail
source "$(dirname "$0")/lib/need.sh"
need tesseract
BIN="${DV_BIN:?}/docuvane"
DIR="${DV_FIXTURES:?}/robustness"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for name in bad_image_depth bad_image_zero_size bad_inline_image; do
    "$BIN" convert "$DIR/$name.pdf" --to txt --out "$OUT/txt" || fail "$name: txt conversion failed"
    grep -q "Survives the picture" "$OUT/txt/$name.txt" || fail "$name: text lost"
    "$BIN" convert "$DIR/$name.pdf" --to docx --out "$OUT/docx" || fail "$name: docx conversion failed"
    unzip -tq "$OUT/docx/$name.docx" >/dev/null || fail "$name: docx is not a sound zip"
    if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import docx" 2>/dev/null; then
        /usr/bin/python3 -c '
import docx, sys
text = " ".join(p.text for p in docx.Document(sys.argv[1]).paragraphs)
assert "Survives the picture" in text, text
' "$OUT/docx/$name.docx" || fail "$name: docx lacks the text"
    fi
    "$BIN" convert "$DIR/$name.pdf" --to png --out "$OUT/png" || fail "$name: png conversion failed"
    [ -s "$OUT/png/$name/1.png" ] || fail "$name: no page image"
      tesseract "$OUT/png/$name/1.png" - 2>/dev/null | grep "Survives the picture" > /dev/null ||
          fail "$name: the page image lacks the text"
    "$BIN" dump "$DIR/$name.pdf" --page 1 | /usr/bin/python3 -c 'import json, sys; assert "Survives" in sys.stdin.read()' ||
        fail "$name: dump lost the text"
done
echo PASS
