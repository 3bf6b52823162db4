#!/usr/bin/env bash
# One page that cannot be read (a loop in the page tree, a page-tree node
# holding no page) costs only that page: the others are converted, the page
# is left empty, the one line on standard error names it and the exit status
# is 1. Content nested deeper than the engine descends keeps what was drawn.
# One reader and several give the same bytes.
set -euo pipefail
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

# Forms nested 100 deep: the page converts with what was drawn before the
# engine stopped descending, to text and to a page image.
"$BIN" convert --quiet --to txt --out "$OUT/nested" "$DIR/nested_forms.pdf" >/dev/null 2>"$OUT/nested.err" ||
  fail "nested forms: $(cat "$OUT/nested.err")"
grep -q "Page one" "$OUT/nested/nested_forms.txt" || fail "nested forms: page 1 lost its text"
grep -q "Page two" "$OUT/nested/nested_forms.txt" || fail "nested forms: page 2 lost"
"$BIN" convert --quiet --to png --out "$OUT/nested" "$DIR/nested_forms.pdf" >/dev/null 2>&1 || fail "nested forms: png failed"
[ -s "$OUT/nested/nested_forms/1.png" ] && [ -s "$OUT/nested/nested_forms/2.png" ] || fail "nested forms: page images missing"
echo PASS
