#!/usr/bin/env bash
# An installed program works from its prefix alone: it finds its resources
# there with no environment variable set, and its man page shows the options.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}"
build="$(cd "${DV_BIN}/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The suite's own build made both; building here again while other checks
# run the same program could relink it under them, so only a missing man
# page is made.
if [ ! -f "$build/man/docuvane.1" ]; then
  cmake --build "$build" --target docuvane docuvane_man > "$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
fi
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
[ -x "$prefix/bin/docuvane" ] || fail "no program in the prefix"
[ -d "$prefix/share/docuvane/resources/tessdata" ] || fail "no resources in the prefix"
[ -f "$prefix/lib/docuvane/docuvane-ocr.so" ] || fail "no recognition module in the prefix"

cd "$work"
env -u DOCUVANE_RESOURCES strace -f -e trace=openat,stat,newfstatat,statx -o "$work/trace" \
  "$prefix/bin/docuvane" convert "$SRC/examples/sample.pdf" --to docx --out "$work/out" -q > /dev/null 2> "$work/err" ||
  fail "docx from the prefix: $(cat "$work/err")"
[ -s "$work/out/sample.docx" ] || fail "no sample.docx"
grep -q "$prefix/share/docuvane/resources/DocxRes" "$work/trace" || fail "the resources were not read from the prefix"
env -u DOCUVANE_RESOURCES "$prefix/bin/docuvane" convert "$FIX/ocr/scan_eng.pdf" --ocr eng --to docx --out "$work/out" -q \
  > /dev/null 2> "$work/err" || fail "OCR from the prefix: $(cat "$work/err")"
[ -s "$work/out/scan_eng.docx" ] || fail "no scan_eng.docx"

man -l "$prefix/share/man/man1/docuvane.1" > "$work/man.txt" 2> "$work/man.err" || fail "man: $(cat "$work/man.err")"
for option in --to --out --pages --ocr --dpi --version; do
  grep -q -- "$option" "$work/man.txt" || fail "the man page lacks $option"
done
[ $status -eq 0 ] && echo PASS
exit $status
