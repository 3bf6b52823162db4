#!/usr/bin/env bash
# A 120-page job: the Word writer moves the body of every 50 pages out to a
# spill file (two of them here, the last 20 pages stay in memory) and joins
# them back into word/document.xml in page order. The package must hold no
# spill folder, document.xml must carry every page's marker exactly once and
# in page order, and LibreOffice must read all 120 markers.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice strace
BIN="${DV_BIN:?}/docuvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

/usr/bin/python3 - "$work/long120.pdf" <<'PY' || { echo "FAIL: cannot make the PDF (reportlab)" >&2; exit 1; }
import sys
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas
c = canvas.Canvas(sys.argv[1], pagesize=A4, invariant=1)
words = "river stone lantern orchard copper meadow signal harbour timber violet".split()
for page in range(1, 121):
    c.setFont("Helvetica-Bold", 14)
    c.drawString(72, 770, "Chapter pagemark%03d" % page)
    t = c.beginText(72, 740)
    t.setFont("Helvetica", 11)
    for line in range(12):
        t.textLine(" ".join(words[(page + line + k) % len(words)] for k in range(11)))
    c.drawText(t)
    c.showPage()
c.save()
PY

mkdir -p "$work/tmp"
TMPDIR="$work/tmp" "$BIN" convert "$work/long120.pdf" --to docx --out "$work/out" \
  > "$work/log" 2>&1 || fail "convert: $(tail -5 "$work/log")"
docx="$work/out/long120.docx"
[ -s "$docx" ] || { fail "no long120.docx: $(ls "$work/out" 2>&1)"; exit 1; }
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(cd "$work/tmp" && find . | head)"

# A second run under strace shows the spill files at work: 1 and 2 are
# written (pages 1-50 and 51-100) and read back by the join; there is no
# third one for the 20 pages left in memory. The leak checker of a
# sanitizer build cannot run under ptrace, so it is off for this run only.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=openat,creat -o "$work/trace" \
  "$BIN" convert "$work/long120.pdf" --to docx --out "$work/out-traced" > "$work/log" 2>&1 \
  || fail "convert under strace: $(tail -5 "$work/log")"
for n in 1 2; do
  grep -E "PagesFile/+$n\.tmp\".*O_CREAT" "$work/trace" > /dev/null || fail "spill file $n.tmp never written"
  grep -E "PagesFile/+$n\.tmp\".*O_RDONLY" "$work/trace" > /dev/null || fail "spill file $n.tmp never read back"
done
! grep -q -E "PagesFile/+3\.tmp" "$work/trace" || fail "a third spill file for 120 pages"

unzip -tq "$docx" > "$work/unzip.log" 2>&1 || fail "unzip -t: $(cat "$work/unzip.log")"
unzip -Z1 "$docx" > "$work/entries"
! grep -i -e 'PagesFile' -e '\.tmp$' "$work/entries" || fail "spill files inside the zip"
unzip -p "$docx" word/document.xml > "$work/document.xml"
xmllint --noout "$work/document.xml" 2> "$work/xml.err" || fail "document.xml malformed: $(head -3 "$work/xml.err")"

# check_markers FILE WHAT: all 120 markers, each once, in page order.
check_markers() {
  grep -o 'pagemark[0-9][0-9][0-9]' "$1" > "$work/markers"
  seq -f 'pagemark%03g' 1 120 > "$work/want"
  cmp -s "$work/markers" "$work/want" \
    || fail "$2: markers not 1..120 once each in order: $(diff "$work/want" "$work/markers" | head -6 | tr '\n' ' ')"
}
check_markers "$work/document.xml" "document.xml"
grep -c '<w:body>' "$work/document.xml" | grep -x 1 > /dev/null || fail "document.xml has more than one body"

mkdir -p "$work/home"
HOME="$work/home" timeout 180 soffice --headless --infilter="MS Word 2007 XML" --convert-to txt:Text --outdir "$work/lo" "$docx" \
  > "$work/lo.log" 2>&1 || fail "LibreOffice: $(cat "$work/lo.log")"
if [ -s "$work/lo/long120.txt" ]; then
  check_markers "$work/lo/long120.txt" "LibreOffice text"
else
  fail "LibreOffice wrote no text"
fi
[ $status -eq 0 ] && echo PASS
exit $status
