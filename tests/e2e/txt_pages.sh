#!/usr/bin/env bash
# Plain text of chosen pages: UTF-8 with a byte-order mark, a banner per page
# numbered by the running page count (not the PDF page number), CR LF line
# ends, and the words of pdftotext for the same pages in reading order.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
source "$(dirname "$0")/lib/need.sh"
need pdftotext

# An eight-page PDF whose pages hold paragraphs of words that name their page.
/usr/bin/python3 - "$work/eight.pdf" <<'PY'
import sys
pages = []
for n in range(1, 9):
    lines = []
    for para in range(3):
        for row in range(3):
            words = [f"p{n}w{para}{row}{i}" for i in range(6)]
            if row == 0:
                words[0] = ["Report", "Summary", "Notes"][para]
            lines.append(" ".join(words))
        lines.append(None)
    ops, y = ["BT /F1 12 Tf"], 740
    for l in lines:
        if l is None:
            y -= 14
            continue
        ops.append(f"1 0 0 1 72 {y} Tm ({l}) Tj")
        y -= 16
    ops.append("ET")
    pages.append("\n".join(ops).encode())
objs = ["<< /Type /Catalog /Pages 2 0 R >>", None,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"]
kids = []
for content in pages:
    objs.append(None)  # page
    kids.append(len(objs))
    objs.append(content)
objs[1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(f"{k} 0 R" for k in kids), len(kids))
for k in kids:
    objs[k - 1] = f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents {k + 1} 0 R >>"
out, offsets = bytearray(b"%PDF-1.4\n"), []
for i, o in enumerate(objs, 1):
    offsets.append(len(out))
    body = o if isinstance(o, bytes) else o.encode()
    if isinstance(o, bytes):
        body = b"<< /Length %d >>\nstream\n" % len(o) + o + b"\nendstream"
    out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
for off in offsets:
    out += b"%010d 00000 n \n" % off
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
open(sys.argv[1], "wb").write(out)
PY

"$BIN" convert "$work/eight.pdf" --to txt --pages 7,3 --page-numbers --out "$work" > "$work/log" 2>&1
rc=$?
if [ $rc -ne 0 ] && grep -q "not available in this build" "$work/log"; then
  echo "FAIL: this build writes no plain text"; exit 1
fi
[ $rc -eq 0 ] || fail "convert: $(cat "$work/log")"
txt="$work/eight.txt"
[ -s "$txt" ] || { fail "no eight.txt: $(ls "$work")"; exit 1; }

pdftotext -layout -f 7 -l 7 "$work/eight.pdf" "$work/ref7.txt"
pdftotext -layout -f 3 -l 3 "$work/eight.pdf" "$work/ref3.txt"
/usr/bin/python3 - "$txt" "$work/ref7.txt" "$work/ref3.txt" <<'PY' || fail "plain text checks"
import difflib, sys
data = open(sys.argv[1], "rb").read()
errors = []
banner = b"**************************** Page %d****************************\r\n"
if not data.startswith(b"\xef\xbb\xbf" + banner % 1):
    errors.append("does not start with the byte-order mark and the banner of page 1: %r" % data[:80])
if data.count(banner % 2) != 1 or data.find(banner % 2) < data.find(banner % 1):
    errors.append("no banner 2 after banner 1")
if b"Page 7*" in data or b"Page 3*" in data:
    errors.append("banner numbered by the PDF page")
if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
    errors.append("a line end that is not CR LF")
text = data[3:].decode("utf-8")
got = [w for w in text.split() if "*" not in w and w != "Page" and not w.isdigit()]
ref = open(sys.argv[2]).read().split() + open(sys.argv[3]).read().split()
matched = sum(b.size for b in difflib.SequenceMatcher(None, ref, got, autojunk=False).get_matching_blocks())
share = matched / max(len(ref), 1)
if share < 0.98:
    errors.append(f"only {share:.3f} of pdftotext's words in reading order")
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY
exit $status
