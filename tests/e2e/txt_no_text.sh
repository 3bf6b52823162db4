#!/usr/bin/env bash
# Plain text of a document without text: the job is done, no file is
# written, and the user is told the document has no text: without OCR that
# it may be a scan, with OCR that recognition found none (no advice to
# recognise what was recognised). A run over several files counts it as
# without text.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
"$BIN" convert "$FIX/ocr/scan_eng.pdf" --to txt --out "$work" > "$work/out" 2> "$work/err"
rc=$?
[ $rc -eq 0 ] || fail "exit $rc: $(cat "$work/err")"
[ ! -e "$work/scan_eng.txt" ] || fail "a text file was written"
grep -q "no text found" "$work/err" || fail "no notice: $(cat "$work/err")"
grep -q "nothing written" "$work/out" || fail "result line: $(cat "$work/out")"
# With OCR the same page has text.
"$BIN" convert "$FIX/ocr/scan_eng.pdf" --to txt --ocr eng --out "$work" > "$work/out" 2> "$work/err" \
  || fail "OCR text: $(cat "$work/err")"
grep -q "annual meeting" "$work/scan_eng.txt" || fail "OCR text lacks the words"

# Two blank pages: recognition finds nothing on them.
/usr/bin/python3 - "$work/blank.pdf" <<'PYEOF'
import sys
objs = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"]
out, offsets = b"%PDF-1.4\n", []
for i, body in enumerate(objs, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n%s\nendobj\n" % (i, body)
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1) + b"".join(b"%010d 00000 n \n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
open(sys.argv[1], "wb").write(out)
PYEOF
mkdir "$work/ocr"
"$BIN" convert -q "$work/blank.pdf" --to txt --ocr eng --out "$work/ocr" > "$work/out" 2> "$work/err"
rc=$?
[ $rc -eq 0 ] || fail "blank pages with OCR: exit $rc: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$work/blank.pdf -> nothing written (recognition found no text)" ] ||
  fail "blank pages with OCR: result line: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "blank pages with OCR: $(cat "$work/err")"
[ -z "$(ls -A "$work/ocr")" ] || fail "blank pages with OCR left $(ls -A "$work/ocr")"

# Page banners alone are no text: the same documents write nothing with
# them, and a document with text keeps its banners.
for ocr in "" "--ocr eng"; do
  for jobs in 1 4; do
    o="$work/banners$jobs${ocr// /}"
    mkdir "$o"
    # shellcheck disable=SC2086
    "$BIN" convert -q "$work/blank.pdf" --to txt --page-numbers --jobs "$jobs" $ocr --out "$o" > "$work/out" 2> "$work/err"
    rc=$?
    [ $rc -eq 0 ] || fail "banners $ocr --jobs $jobs: exit $rc: $(cat "$work/err")"
    why="no text found"
    [ -n "$ocr" ] && why="recognition found no text"
    [ "$(cat "$work/out")" = "$work/blank.pdf -> nothing written ($why)" ] ||
      fail "banners $ocr --jobs $jobs: result line: $(cat "$work/out")"
    if [ -n "$ocr" ]; then
      [ ! -s "$work/err" ] || fail "banners with OCR: $(cat "$work/err")"
    else
      [ "$(cat "$work/err")" = "$work/blank.pdf: no text found; it may be a scanned document (try --ocr LANG)" ] ||
        fail "banners: $(cat "$work/err")"
    fi
    [ -z "$(ls -A "$o")" ] || fail "banners $ocr --jobs $jobs left $(ls -A "$o")"
  done
done
"$BIN" convert -q "$FIX/jobs/pages3.pdf" --to txt --page-numbers --out "$work/banners-text" > /dev/null 2> "$work/err" ||
  fail "banners of a document with text: $(cat "$work/err")"
[ "$(grep -c '\*\* Page [0-9]' "$work/banners-text/pages3.txt")" -eq 3 ] || fail "a document with text lost its banners"

# Several files: each file without text is counted as such, with OCR or not.
for ocr in "" "--ocr eng"; do
  o="$work/many${ocr// /}"
  mkdir "$o"
  # shellcheck disable=SC2086
  "$BIN" convert -q "$work/blank.pdf" "$FIX/jobs/pages3.pdf" --to txt $ocr --out "$o" > "$work/out" 2> "$work/err"
  rc=$?
  [ $rc -eq 0 ] || fail "several files $ocr: exit $rc: $(cat "$work/err")"
  [ "$(tail -n 1 "$work/err")" = "1 converted, 0 failed, 1 without text" ] || fail "several files $ocr: $(cat "$work/err")"
  [ "$(ls "$o")" = "pages3.txt" ] || fail "several files $ocr: the folder holds $(ls "$o")"
  if [ -n "$ocr" ]; then
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "several files with OCR: $(cat "$work/err")"
    grep -qx "$work/blank.pdf -> nothing written (recognition found no text)" "$work/out" ||
      fail "several files with OCR: $(cat "$work/out")"
  fi
done
echo PASS
