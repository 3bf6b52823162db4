#!/usr/bin/env bash
# File names as bytes: a Latin-1 name (not UTF-8) converts and its outputs
# keep the very bytes, in a folder whose name is not UTF-8 either; a stem of
# 240 bytes converts to .docx and .xlsx (the work file beside the output has
# a short name); names with a newline or a terminal escape are printed
# escaped, one line per file, with no raw control byte reaching the terminal.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR" "$work/in"

/usr/bin/python3 - "$work/in/sample.pdf" <<'PY' || { echo "FAIL: fixture" >&2; exit 1; }
import sys
from reportlab.pdfgen import canvas
c = canvas.Canvas(sys.argv[1])
c.drawString(72, 720, "Name check")
c.showPage()
c.save()
PY

# Whether a docx or xlsx package opens in python-docx / openpyxl.
opens() {
  /usr/bin/python3 -W ignore - "$1" <<'PY'
import sys
path = sys.argv[1].encode("utf-8", "surrogateescape")
if path.endswith(b".docx"):
    import docx
    text = "".join(p.text for p in docx.Document(open(path, "rb")).paragraphs)
    assert "Name" in text and "check" in text, text
else:
    import openpyxl
    wb = openpyxl.load_workbook(open(path, "rb"))
    assert wb.worksheets, "no sheet"
PY
}

# --- Latin-1 names, in a folder with a Latin-1 name.
latin=$(printf 'caf\xe9')
out="$work/$(printf 'sortie-\xe0')"
cp "$work/in/sample.pdf" "$work/in/$latin.pdf"
for type in docx xlsx txt csv png; do
  "$BIN" convert "$work/in/$latin.pdf" --to "$type" --out "$out" > "$work/stdout" 2> "$work/stderr" ||
    fail "$type of a Latin-1 name: $(cat "$work/stderr")"
done
for name in "$latin.docx" "$latin.xlsx" "$latin.txt" "$latin/Page1.csv" "$latin(1)/1.png"; do
  [ -s "$out/$name" ] || fail "no output under the byte name $(printf '%q' "$name"): $(ls "$out" | od -c | head -3)"
done
opens "$out/$latin.docx" || fail "the Latin-1 .docx does not open"
grep -q 'Name check' "$out/$latin.txt" || fail "the Latin-1 .txt lost its text"
# Shown escaped: the stray byte as \xe9, never raw.
grep -qF 'caf\xe9.pdf -> ' "$work/stdout" || fail "the name is not shown escaped: $(cat -v "$work/stdout")"
LC_ALL=C grep -q $'\xe9' "$work/stdout" && fail "a raw Latin-1 byte reached the terminal"

# --- A 240-byte stem.
long=$(printf 'n%.0s' $(seq 240))
cp "$work/in/sample.pdf" "$work/in/$long.pdf"
for type in docx xlsx; do
  "$BIN" convert "$work/in/$long.pdf" --to "$type" --out "$work/long" > /dev/null 2> "$work/stderr" ||
    fail "$type of a 240-byte stem: $(cat "$work/stderr")"
  opens "$work/long/$long.$type" || fail "the 240-byte .$type does not open"
done
[ -z "$(ls -A "$work/long" | grep -v "^$long\.")" ] || fail "work files left beside the long names"

# --- A newline and an escape sequence in names, converted and failing.
nl=$'two\nlines'
esc=$'\e[31mred\e[0m'
cp "$work/in/sample.pdf" "$work/in/$nl.pdf"
cp "$work/in/sample.pdf" "$work/in/$esc.pdf"
printf 'not a pdf' > "$work/in/$nl-bad.pdf"
"$BIN" convert "$work/in/$nl.pdf" "$work/in/$esc.pdf" "$work/in/$nl-bad.pdf" --to txt --out "$work/ctl" \
  > "$work/stdout" 2> "$work/stderr"
[ "$(wc -l < "$work/stdout")" -eq 2 ] || fail "not one line per converted file: $(cat -v "$work/stdout")"
grep -qF 'two\nlines.pdf -> ' "$work/stdout" || fail "newline not escaped: $(cat -v "$work/stdout")"
grep -qF '\x1b[31mred\x1b[0m.pdf -> ' "$work/stdout" || fail "escape not escaped: $(cat -v "$work/stdout")"
grep -qF 'two\nlines-bad.pdf: ' "$work/stderr" || fail "failing name not escaped: $(cat -v "$work/stderr")"
LC_ALL=C grep -q $'\e' "$work/stdout" "$work/stderr" && fail "a raw escape byte reached the terminal"
[ -s "$work/ctl/$nl.txt" ] || fail "the newline name did not convert"

exit $status
