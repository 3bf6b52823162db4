#!/usr/bin/env bash
# One page that cannot be read (a loop in the page tree, a page-tree node
# holding no page, a kid that is no page dictionary: a dangling reference, a
# number, an array, a stream) costs only that page: the others are
# converted, the page is left empty (page images: it has none), the one
# line on standard error names it and the exit status is 1. A document none
# of whose kids is a page writes nothing and says so; one whose readable
# pages hold no text writes no plain text and says that nothing was
# written. Trees that are odd but readable keep every page. Content nested
# deeper than the engine descends keeps what was drawn. One reader and
# several give the same bytes.
set -euo pipefail
source "$(dirname "$0")/lib/need.sh"
need mutool
need_python PIL docx
BIN="${DV_BIN:?}/docuvane"
DIR="${DV_FIXTURES:?}/robustness"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
left_empty() { echo "$DIR/$1.pdf: page $2 could not be read and is left empty; the other pages were converted"; }

# Runs a conversion into a folder of its own: run NAME DOC ARGS...; leaves
# $OUT/NAME (the output folder), .out, .err and the exit status in $rc.
run() {
  local name=$1 doc=$2
  shift 2
  rc=0
  "$BIN" convert --quiet "$@" --out "$OUT/$name" "$doc" >"$OUT/$name.out" 2>"$OUT/$name.err" || rc=$?
}

# The Word file's paragraphs, one a line, as python-docx reads them.
docx_text() { /usr/bin/python3 -c 'import docx, sys; print("\n".join(p.text for p in docx.Document(sys.argv[1]).paragraphs))' "$1"; }

# name | unreadable page | page count | texts that must survive
cases=(
  "tree_loop_page2|2|3|Page one;Page three"
  "damaged_page3|3|4|Page one;Page two;Page four"
  "missing_kid_dangling|2|3|Page one;Page three"
  "missing_kid_number|2|3|Page one;Page three"
  "missing_kid_array|2|3|Page one;Page three"
  "missing_kid_stream|2|3|Page one;Page three"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name bad count texts <<<"$c"
  IFS=';' read -r -a want <<<"$texts"
  for jobs in 1 4; do
    run "$name-$jobs" "$DIR/$name.pdf" --jobs "$jobs" --to txt --page-numbers
    o="$OUT/$name-$jobs"
    [ "$rc" -eq 1 ] || fail "$name --jobs $jobs: exit status $rc, expected 1: $(cat "$o.err")"
    [ "$(cat "$o.err")" = "$(left_empty "$name" "$bad")" ] || fail "$name --jobs $jobs: $(cat "$o.err")"
    [ ! -s "$o.out" ] || fail "$name: reported as converted: $(cat "$o.out")"
    for t in "${want[@]}"; do
      grep -q "$t" "$o/$name.txt" || fail "$name --jobs $jobs: '$t' lost"
    done
    ! grep -q "Not a page" "$o/$name.txt" || fail "$name: a stream's content was read as a page"
    # The empty page keeps its place: its banner stands between the others.
    [ "$(grep -c '\*\* Page [0-9]' "$o/$name.txt")" -eq "$count" ] || fail "$name: the banners do not show $count pages"
    grep -A1 "\*\* Page $bad\*" "$o/$name.txt" | grep "\*\* Page $((bad + 1))" > /dev/null ||
      fail "$name: page $bad is not empty"

    # A Word file a reader opens, with the readable pages' text.
    run "$name-docx-$jobs" "$DIR/$name.pdf" --jobs "$jobs" --to docx
    o="$OUT/$name-docx-$jobs"
    [ "$rc" -eq 1 ] || fail "$name docx --jobs $jobs: exit status $rc"
    [ "$(cat "$o.err")" = "$(left_empty "$name" "$bad")" ] || fail "$name docx --jobs $jobs: $(cat "$o.err")"
    docx_text "$o/$name.docx" >"$o.text" || fail "$name: the Word file does not open"
    for t in "${want[@]}"; do
      grep -q "$t" "$o.text" || fail "$name docx --jobs $jobs: '$t' lost"
    done
    ! grep -q "Not a page" "$o.text" || fail "$name docx: a stream's content was read as a page"
  done
  cmp -s "$OUT/$name-1/$name.txt" "$OUT/$name-4/$name.txt" || fail "$name: --jobs 4 differs from --jobs 1"
  cmp -s "$OUT/$name-docx-1.text" "$OUT/$name-docx-4.text" || fail "$name docx: --jobs 4 differs from --jobs 1"

  # The readable page alone converts as before.
  run "$name-first" "$DIR/$name.pdf" --pages 1 --to txt
  [ "$rc" -eq 0 ] || fail "$name: --pages 1 fails: $(cat "$OUT/$name-first.err")"
done

# Page images: the readable pages' images under their numbers, each as the
# engine draws that page, none for the unreadable page (no stand-in of the
# engine's default size), and the line and exit status of the other types
# but for what the page is left as. Every format for the tree's loop, PNG
# for each kind of missing kid.
compare_images() {  # folder extension document; pages 1 and 3
  mutool draw -q -r 144 -o "$OUT/ref-%d.png" "$3" 1,3 2>/dev/null
  /usr/bin/python3 - "$1" "$2" "$OUT" <<'PYEOF'
import sys
from PIL import Image, ImageChops, ImageStat
folder, ext, refs = sys.argv[1:]
# The other page's rendering differs by about 5.5 (RMS of 0..255 samples);
# a lossy format's own error stays far below this.
MAX_RMS = 1.5
for k in (1, 3):
    image = Image.open("%s/%d.%s" % (folder, k, ext))
    want = Image.open("%s/ref-%d.png" % (refs, k)).convert("RGB")
    assert image.size == want.size, (k, image.size, want.size)
    rms = max(ImageStat.Stat(ImageChops.difference(image.convert("RGB"), want)).rms)
    assert rms < MAX_RMS, (k, rms)
PYEOF
}
image_cases=(tree_loop_page2:png:png tree_loop_page2:jpeg:jpg tree_loop_page2:gif:gif tree_loop_page2:bmp:bmp
             tree_loop_page2:tiff:tiff missing_kid_dangling:png:png missing_kid_number:png:png
             missing_kid_array:png:png missing_kid_stream:png:png)
for c in "${image_cases[@]}"; do
  IFS=: read -r name to ext <<<"$c"
  doc="$DIR/$name.pdf"
  for jobs in 1 4; do
    run "img-$name-$to-$jobs" "$doc" --jobs "$jobs" --dpi 144 --to "$to"
    o="$OUT/img-$name-$to-$jobs"
    [ "$rc" -eq 1 ] || fail "$name $to --jobs $jobs: exit status $rc, expected 1: $(cat "$o.err")"
    [ "$(cat "$o.err")" = "$doc: page 2 could not be read and has no image; the other pages were converted" ] ||
      fail "$name $to --jobs $jobs: $(cat "$o.err")"
    [ ! -s "$o.out" ] || fail "$name $to: reported as converted: $(cat "$o.out")"
    [ "$(ls "$o/$name" | tr '\n' ' ')" = "1.$ext 3.$ext " ] ||
      fail "$name $to --jobs $jobs: the folder holds $(ls "$o/$name")"
    compare_images "$o/$name" "$ext" "$doc" || fail "$name $to --jobs $jobs: the images are not pages 1 and 3"
  done
  for k in 1 3; do
    cmp -s "$OUT/img-$name-$to-1/$name/$k.$ext" "$OUT/img-$name-$to-4/$name/$k.$ext" ||
      fail "$name $to: image $k of --jobs 4 differs from --jobs 1"
  done
done
# A choice of pages holding only the unreadable one writes nothing.
doc="$DIR/tree_loop_page2.pdf"
run img-only2 "$doc" --pages 2 --to png
[ "$rc" -eq 1 ] && [ "$(cat "$OUT/img-only2.err")" = "$doc: no chosen page could be read (page 2); nothing was written" ] ||
  fail "--pages 2 to png: exit status $rc: $(cat "$OUT/img-only2.err")"
[ -z "$(ls -A "$OUT/img-only2")" ] || fail "--pages 2 to png left $(ls -A "$OUT/img-only2")"

# No kid is a page: nothing is written in any type, and the one line says
# so without advice to recognise (recognition has nothing to read either).
doc="$DIR/missing_kids_all.pdf"
for args in "--to txt" "--to png" "--to docx" "--to txt --ocr eng" "--to docx --ocr eng"; do
  for jobs in 1 4; do
    # shellcheck disable=SC2086
    run all-missing "$doc" --jobs "$jobs" $args
    [ "$rc" -eq 1 ] || fail "no page, $args --jobs $jobs: exit status $rc"
    [ "$(cat "$OUT/all-missing.err")" = "$doc: no page of the document could be read; nothing was written" ] ||
      fail "no page, $args --jobs $jobs: $(cat "$OUT/all-missing.err")"
    [ ! -s "$OUT/all-missing.out" ] || fail "no page, $args: $(cat "$OUT/all-missing.out")"
    [ -z "$(ls -A "$OUT/all-missing")" ] || fail "no page, $args left $(ls -A "$OUT/all-missing")"
    rm -rf "$OUT/all-missing"
  done
done

# The readable page holds no text: plain text has nothing to write, and the
# line says so rather than that the other pages were converted; a Word file
# keeps the page.
doc="$DIR/missing_kid_blank.pdf"
for args in "--to txt|the other pages hold no text; nothing was written"              \
            "--to txt --page-numbers|the other pages hold no text; nothing was written" \
            "--to txt --ocr eng|recognition found no text on the other pages; nothing was written" \
            "--to txt --ocr eng --page-numbers|recognition found no text on the other pages; nothing was written"; do
  IFS='|' read -r options said <<<"$args"
  for jobs in 1 4; do
    # shellcheck disable=SC2086
    run blank-rest "$doc" --jobs "$jobs" $options
    [ "$rc" -eq 1 ] || fail "$options --jobs $jobs: exit status $rc"
    [ "$(cat "$OUT/blank-rest.err")" = "$doc: page 1 could not be read and $said" ] ||
      fail "$options --jobs $jobs: $(cat "$OUT/blank-rest.err")"
    [ ! -s "$OUT/blank-rest.out" ] || fail "$options: $(cat "$OUT/blank-rest.out")"
    [ -z "$(ls -A "$OUT/blank-rest")" ] || fail "$options left $(ls -A "$OUT/blank-rest")"
    rm -rf "$OUT/blank-rest"
  done
done
for options in "--to docx" "--to docx --ocr eng"; do
  # shellcheck disable=SC2086
  run blank-docx "$doc" $options
  [ "$rc" -eq 1 ] && [ "$(cat "$OUT/blank-docx.err")" = "$(left_empty missing_kid_blank 1)" ] ||
    fail "$options: exit status $rc: $(cat "$OUT/blank-docx.err")"
  docx_text "$OUT/blank-docx/missing_kid_blank.docx" >/dev/null || fail "$options: the Word file does not open"
  rm -rf "$OUT/blank-docx"
done

# Pages that other readers read (no /Type, a page dictionary written into
# the kids, a box inherited from the node, a page with kids of its own)
# convert whole: every word, every image at the page's size.
doc="$DIR/odd_page_tree.pdf"
run odd "$doc" --to txt
[ "$rc" -eq 0 ] && [ ! -s "$OUT/odd.err" ] || fail "odd tree: exit status $rc: $(cat "$OUT/odd.err")"
for t in "Untyped page" "Direct page" "Inheriting page" "Page with kids"; do
  grep -q "$t" "$OUT/odd/odd_page_tree.txt" || fail "odd tree: '$t' lost"
done
run odd-png "$doc" --dpi 72 --to png
[ "$rc" -eq 0 ] || fail "odd tree png: exit status $rc: $(cat "$OUT/odd-png.err")"
/usr/bin/python3 - "$OUT/odd-png/odd_page_tree" <<'PYEOF' || fail "odd tree png: the images are not the pages' sizes"
import sys
from PIL import Image
sizes = [Image.open("%s/%d.png" % (sys.argv[1], k)).size for k in (1, 2, 3, 4)]
assert sizes == [(612, 792), (612, 792), (500, 700), (612, 792)], sizes
PYEOF

# Forms nested 100 deep: the page converts with what was drawn before the
# engine stopped descending, to text and to a page image.
"$BIN" convert --quiet --to txt --out "$OUT/nested" "$DIR/nested_forms.pdf" >/dev/null 2>"$OUT/nested.err" ||
  fail "nested forms: $(cat "$OUT/nested.err")"
grep -q "Page one" "$OUT/nested/nested_forms.txt" || fail "nested forms: page 1 lost its text"
grep -q "Page two" "$OUT/nested/nested_forms.txt" || fail "nested forms: page 2 lost"
"$BIN" convert --quiet --to png --out "$OUT/nested" "$DIR/nested_forms.pdf" >/dev/null 2>&1 || fail "nested forms: png failed"
[ -s "$OUT/nested/nested_forms/1.png" ] && [ -s "$OUT/nested/nested_forms/2.png" ] || fail "nested forms: page images missing"
echo PASS
