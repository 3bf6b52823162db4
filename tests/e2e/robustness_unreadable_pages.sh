#!/usr/bin/env bash
# One page that cannot be read (a loop in the page tree, a page-tree node
# holding no page) costs only that page: the others are converted, the page
# is left empty (page images: it has none), the one line on standard error
# names it and the exit status is 1. Content nested deeper than the engine
# descends keeps what was drawn. One reader and several give the same bytes.
set -euo pipefail
source "$(dirname "$0")/lib/need.sh"
need mutool
need_python PIL
BIN="${DV_BIN:?}/docuvane"
DIR="${DV_FIXTURES:?}/robustness"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# name | unreadable page | texts that must survive
cases=(
  "tree_loop_page2|2|Page one;Page three"
  "damaged_page3|3|Page one;Page two;Page four"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name bad texts <<<"$c"
  for jobs in 1 4; do
    o="$OUT/$name-$jobs"
    rc=0
    "$BIN" convert --quiet --jobs "$jobs" --to txt --page-numbers --out "$o" "$DIR/$name.pdf" >"$o.out" 2>"$o.err" || rc=$?
    [ "$rc" -eq 1 ] || fail "$name --jobs $jobs: exit status $rc, expected 1: $(cat "$o.err")"
    [ "$(wc -l <"$o.err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$o.err")"
    grep -q "page $bad could not be read" "$o.err" || fail "$name: the line does not name page $bad: $(cat "$o.err")"
    [ ! -s "$o.out" ] || fail "$name: reported as converted: $(cat "$o.out")"
    IFS=';' read -r -a want <<<"$texts"
    for t in "${want[@]}"; do
      grep -q "$t" "$o/$name.txt" || fail "$name --jobs $jobs: '$t' lost"
    done
  done
  cmp -s "$OUT/$name-1/$name.txt" "$OUT/$name-4/$name.txt" || fail "$name: --jobs 4 differs from --jobs 1"

  # A Word file a reader opens, with the readable pages' text.
  rc=0
  "$BIN" convert --quiet --to docx --out "$OUT/docx" "$DIR/$name.pdf" >/dev/null 2>"$OUT/docx.err" || rc=$?
  [ "$rc" -eq 1 ] || fail "$name docx: exit status $rc"
  /usr/bin/python3 - "$OUT/docx/$name.docx" "$texts" <<'PYEOF' || fail "$name: the Word file lacks the readable pages"
import docx, sys
text = " ".join(p.text for p in docx.Document(sys.argv[1]).paragraphs)
for t in sys.argv[2].split(";"):
    assert t in text, (t, text)
PYEOF

  # The readable page alone converts as before.
  "$BIN" convert --quiet --pages 1 --to txt --out "$OUT/first" "$DIR/$name.pdf" >/dev/null 2>&1 ||
    fail "$name: --pages 1 fails"
done

# The empty page keeps its place: its banner stands between the others.
[ "$(grep -c '\*\* Page [0-9]' "$OUT/tree_loop_page2-1/tree_loop_page2.txt")" -eq 3 ] ||
  fail "the page banners do not show three pages"
grep -A1 '\*\* Page 2\*' "$OUT/tree_loop_page2-1/tree_loop_page2.txt" | grep '\*\* Page 3' > /dev/null ||
  fail "page 2 is not empty"

# Page images in every format: the readable pages' images under their
# numbers, each as the engine draws that page, none for page 2, and the
# line and exit status of the other types but for what page 2 is left as.
doc="$DIR/tree_loop_page2.pdf"
mutool draw -q -r 144 -o "$OUT/ref%d.png" "$doc" 1,3 2>/dev/null
for fmt in png:png jpeg:jpg gif:gif bmp:bmp tiff:tiff; do
  IFS=: read -r to ext <<<"$fmt"
  for jobs in 1 4; do
    o="$OUT/img-$to-$jobs"
    rc=0
    "$BIN" convert --quiet --jobs "$jobs" --dpi 144 --to "$to" --out "$o" "$doc" >"$o.out" 2>"$o.err" || rc=$?
    [ "$rc" -eq 1 ] || fail "$to --jobs $jobs: exit status $rc, expected 1: $(cat "$o.err")"
    [ "$(cat "$o.err")" = "$doc: page 2 could not be read and has no image; the other pages were converted" ] ||
      fail "$to --jobs $jobs: $(cat "$o.err")"
    [ ! -s "$o.out" ] || fail "$to: reported as converted: $(cat "$o.out")"
    [ "$(ls "$o/tree_loop_page2" | tr '\n' ' ')" = "1.$ext 3.$ext " ] ||
      fail "$to --jobs $jobs: the folder holds $(ls "$o/tree_loop_page2")"
    /usr/bin/python3 - "$o/tree_loop_page2" "$ext" "$OUT" <<'PYEOF' || fail "$to --jobs $jobs: the images are not pages 1 and 3"
import sys
from PIL import Image, ImageChops, ImageStat
folder, ext, refs = sys.argv[1:]
# The other page's rendering differs by about 5.5 (RMS of 0..255 samples);
# a lossy format's own error stays far below this.
MAX_RMS = 1.5
for k in (1, 3):
    image = Image.open("%s/%d.%s" % (folder, k, ext))
    want = Image.open("%s/ref%d.png" % (refs, k)).convert("RGB")
    assert image.size == want.size, (k, image.size, want.size)
    rms = max(ImageStat.Stat(ImageChops.difference(image.convert("RGB"), want)).rms)
    assert rms < MAX_RMS, (k, rms)
PYEOF
  done
done
# A choice of pages holding only the unreadable one writes nothing.
rc=0
"$BIN" convert --quiet --pages 2 --to png --out "$OUT/img-only2" "$doc" >/dev/null 2>"$OUT/only2.err" || rc=$?
[ "$rc" -eq 1 ] && [ "$(cat "$OUT/only2.err")" = "$doc: no chosen page could be read (page 2); nothing was written" ] ||
  fail "--pages 2 to png: exit status $rc: $(cat "$OUT/only2.err")"
[ -z "$(ls -A "$OUT/img-only2")" ] || fail "--pages 2 to png left $(ls -A "$OUT/img-only2")"

# Forms nested 100 deep: the page converts with what was drawn before the
# engine stopped descending, to text and to a page image.
"$BIN" convert --quiet --to txt --out "$OUT/nested" "$DIR/nested_forms.pdf" >/dev/null 2>"$OUT/nested.err" ||
  fail "nested forms: $(cat "$OUT/nested.err")"
grep -q "Page one" "$OUT/nested/nested_forms.txt" || fail "nested forms: page 1 lost its text"
grep -q "Page two" "$OUT/nested/nested_forms.txt" || fail "nested forms: page 2 lost"
"$BIN" convert --quiet --to png --out "$OUT/nested" "$DIR/nested_forms.pdf" >/dev/null 2>&1 || fail "nested forms: png failed"
[ -s "$OUT/nested/nested_forms/1.png" ] && [ -s "$OUT/nested/nested_forms/2.png" ] || fail "nested forms: page images missing"
echo PASS
