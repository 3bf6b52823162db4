#!/usr/bin/env bash
# The recognition engine is loaded only by a job that recognises: a .txt or
# .docx job of a text PDF loads neither the recognition module nor any
# library that only the module brings (the loader's own account of the
# files it opens, LD_DEBUG=files), while an OCR job loads both. A program
# whose module is missing converts text as before, and an OCR job fails
# with a message naming the module.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}"
module="$(cd "$DV_BIN/.." && pwd)/lib/docuvane/docuvane-ocr.so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

[ -f "$module" ] || { echo "FAIL: no module at $module" >&2; exit 1; }
# What the module brings that the program does not have already.
libs() { ldd "$1" | awk '$2 == "=>" { print $1 }' | sort -u; }
libs "$module" > "$work/module.libs"
libs "$BIN" > "$work/program.libs"
comm -23 "$work/module.libs" "$work/program.libs" > "$work/only-module.libs"
grep -q '^libtesseract' "$work/only-module.libs" || fail "the module does not bring the engine: $(cat "$work/only-module.libs")"

# loaded NAME LOG: the loader opened a file of that name.
loaded() { grep -E "file=([^ ]*/)?$1 " "$2" > /dev/null; }

for type in txt docx; do
  mkdir -p "$work/$type"
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/$type.ld" \
    "$BIN" convert "$SRC/examples/sample.pdf" --to $type --out "$work/$type" -q > /dev/null 2> "$work/err" ||
    fail "$type: $(cat "$work/err")"
  [ -s "$work/$type/sample.$type" ] || fail "$type: no output"
  cat "$work/$type.ld".* > "$work/$type.log"
  loaded docuvane-ocr.so "$work/$type.log" && fail "a $type job loaded the recognition module"
  while read -r lib; do
    loaded "$lib" "$work/$type.log" && fail "a $type job loaded $lib"
  done < "$work/only-module.libs"
done

# The check sees a loaded engine when there is one.
mkdir -p "$work/ocr"
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ocr.ld" \
  "$BIN" convert "$FIX/ocr/scan_eng.pdf" --ocr eng --to txt --out "$work/ocr" -q > /dev/null 2> "$work/err" ||
  fail "OCR: $(cat "$work/err")"
cat "$work/ocr.ld".* > "$work/ocr.log"
loaded docuvane-ocr.so "$work/ocr.log" || fail "an OCR job did not load the module"
loaded 'libtesseract\.so[.0-9]*' "$work/ocr.log" || fail "an OCR job did not load the engine"
grep -q "annual meeting" "$work/ocr/scan_eng.txt" || fail "OCR text lacks the words"

# The program alone, without its module beside it.
mkdir -p "$work/alone/bin" "$work/alone/out"
cp "$BIN" "$work/alone/bin/docuvane"
"$work/alone/bin/docuvane" convert "$SRC/examples/sample.pdf" --to txt --out "$work/alone/out" -q \
  > /dev/null 2> "$work/err" || fail "text without the module: $(cat "$work/err")"
[ -s "$work/alone/out/sample.txt" ] || fail "text without the module: no output"
"$work/alone/bin/docuvane" convert "$FIX/ocr/scan_eng.pdf" --ocr eng --to txt --out "$work/alone/out" \
  > "$work/out" 2> "$work/err"
rc=$?
[ $rc -eq 1 ] || fail "OCR without the module: exit $rc"
grep -qF "$work/alone/lib/docuvane/docuvane-ocr.so" "$work/err" ||
  fail "OCR without the module does not name it: $(cat "$work/err")"
[ ! -e "$work/alone/out/scan_eng.txt" ] || fail "OCR without the module wrote a file"
"$work/alone/bin/docuvane" dump "$FIX/ocr/scan_eng.pdf" --page 1 --ocr eng > "$work/out" 2> "$work/err"
rc=$?
[ $rc -eq 1 ] || fail "dump --ocr without the module: exit $rc"
grep -qF "docuvane-ocr.so" "$work/err" || fail "dump --ocr without the module does not name it: $(cat "$work/err")"

[ $status -eq 0 ] && echo PASS
exit $status
