#!/usr/bin/env bash
# A page whose forms nest 100 and 1000 deep converts with what its own
# content draws before and after them, and the job names the page on a
# "warning:" line; the exit status stays 0. Text, Word (opened by
# python-docx) and a page image.
set -euo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

/usr/bin/python3 "$SRC/tools/fixtures/robustness_deep_forms.py" "$OUT/in" || fail "cannot make the fixtures"
for levels in 100 1000; do
  name="deep_forms_$levels"
  pdf="$OUT/in/$name.pdf"
  for type in txt docx; do
    o="$OUT/$name-$type"
    rc=0
    "$BIN" convert --quiet --to "$type" --out "$o" "$pdf" >"$o.out" 2>"$o.err" || rc=$?
    [ "$rc" -eq 0 ] || fail "$name $type: exit status $rc: $(cat "$o.err")"
    grep -q "^warning: .*$name.pdf: page 1 " "$o.err" || fail "$name $type: no warning naming page 1: $(cat "$o.err")"
    ! grep -q "no text found" "$o.err" || fail "$name $type: reported without text"
  done
  for t in "Before the forms" "After the forms"; do
    grep -q "$t" "$OUT/$name-txt/$name.txt" || fail "$name: '$t' lost from the text"
  done
  /usr/bin/python3 - "$OUT/$name-docx/$name.docx" <<'PYEOF' || fail "$name: the Word file lacks the page's own text"
import docx, sys
text = " ".join(p.text for p in docx.Document(sys.argv[1]).paragraphs)
for t in ("Before the forms", "After the forms"):
    assert t in text, (t, text)
PYEOF
  "$BIN" convert --quiet --to png --out "$OUT/$name-png" "$pdf" >/dev/null 2>&1 || fail "$name: png failed"
  [ -s "$OUT/$name-png/$name.png" ] || [ -s "$OUT/$name-png/$name/1.png" ] || fail "$name: no page image"
done

# A chain followed to its end keeps everything, without a warning.
/usr/bin/python3 "$SRC/tools/fixtures/robustness_deep_forms.py" "$OUT/in" 10 || fail "cannot make the shallow chain"
"$BIN" convert --quiet --to txt --out "$OUT/shallow" "$OUT/in/deep_forms_10.pdf" >/dev/null 2>"$OUT/shallow.err" ||
  fail "10 levels: $(cat "$OUT/shallow.err")"
[ ! -s "$OUT/shallow.err" ] || fail "10 levels: $(cat "$OUT/shallow.err")"
for t in "Before the forms" "Deepest form" "After the forms"; do
  grep -q "$t" "$OUT/shallow/deep_forms_10.txt" || fail "10 levels: '$t' lost"
done
echo PASS
