#!/usr/bin/env bash
# Three pages with headings, bold and italic words, a web link, a mail link,
# a link from page 1 to page 3, a JPEG picture and a ruled table become an
# EPUB book that epubcheck accepts; the container's "mimetype" comes first,
# stored, without extra field; the spine, the manifest pictures, the links
# and the text in reading order are checked by reading the zip; the three
# options change what the book holds. The fixture comes from
# tools/fixtures/make_epub_fixtures.py.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
PDF="${DV_FIXTURES:?}/epub/book3.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

source "$(dirname "$0")/lib/need.sh"
need_epubcheck
need unzip zipinfo pdftotext

convert() {  # out-dir, options...
  local out=$1; shift
  mkdir -p "$work/tmp"
  TMPDIR="$work/tmp" "$BIN" convert "$PDF" --to epub --out "$out" "$@" > "$work/log" 2>&1 \
    || fail "convert $*: $(cat "$work/log")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(cd "$work/tmp" && find . | head)"
}

convert "$work/default"
book="$work/default/book3.epub"
[ -s "$book" ] || { fail "no book3.epub: $(ls "$work/default" 2>&1)"; exit 1; }
epubcheck_ok "$book"

# The container format's first entry.
zipinfo -v "$book" > "$work/zipinfo" 2>&1 || fail "zipinfo: $(head -3 "$work/zipinfo")"
/usr/bin/python3 - "$work/zipinfo" <<'PY' || fail "first entry"
import re, sys
text = open(sys.argv[1]).read()
entries = re.split(r"\nCentral directory entry #\d+:\n", text)[1:]
first = entries[0] if entries else ""
errors = []
if not re.search(r"^\s*mimetype\s*$", first, re.M): errors.append("first entry is not mimetype")
if not re.search(r"compression method:\s+none \(stored\)", first): errors.append("mimetype is not stored")
if not re.search(r"length of extra field:\s+0 bytes", first): errors.append("mimetype has an extra field")
for e in errors: print(e, first[:600], file=sys.stderr)
sys.exit(1 if errors else 0)
PY

# Structure, links and pictures, read from the zip.
/usr/bin/python3 - "$book" <<'PY' || fail "book structure"
import posixpath, sys, zipfile
from lxml import etree
z = zipfile.ZipFile(sys.argv[1])
names = set(z.namelist())
OPF = "{http://www.idpf.org/2007/opf}"
X = "{http://www.w3.org/1999/xhtml}"
opf = etree.fromstring(z.read("OEBPS/content.opf"))
errors = []
spine = [i.get("idref") for i in opf.iter(OPF + "itemref")]
if spine != ["x1.html"]: errors.append("spine %s" % spine)
items = {i.get("id"): i.get("href") for i in opf.iter(OPF + "item")}
pictures = sorted(h for h in items.values() if h.startswith("Images/"))
files = sorted(n[len("OEBPS/"):] for n in names if n.startswith("OEBPS/Images/") and not n.endswith("/"))
if pictures != files: errors.append("manifest pictures %s, files %s" % (pictures, files))
if "Images/cover.jpg" not in files: errors.append("no cover: %s" % files)
if len(files) < 3: errors.append("want the cover, the picture and the table picture: %s" % files)
for f in files:
    if z.read("OEBPS/" + f)[:2] != b"\xff\xd8": errors.append("%s is not a JPEG" % f)
doc = etree.fromstring(z.read("OEBPS/Text/1.html"))
ids = {}
for k in range(1, 10):
    n = "OEBPS/Text/%d.html" % k
    if n in names:
        ids[n] = {e.get("id") for e in etree.fromstring(z.read(n)).iter() if e.get("id")}
hrefs = [a.get("href") for a in doc.iter(X + "a") if a.get("href")]
mail = [h for h in hrefs if "help@example.org" in h]
if mail != ["mailto:help@example.org"]: errors.append("mail hrefs %s" % mail)
if "https://www.example.org/guide" not in hrefs: errors.append("web hrefs %s" % hrefs)
pages = [h for h in hrefs if "#" in h]
if len(pages) != 1: errors.append("page links %s" % pages)
for h in pages:
    f, frag = h.split("#", 1)
    target = posixpath.normpath(posixpath.join("OEBPS/Text", f))
    if frag not in ids.get(target, set()): errors.append("page link %s resolves to no id" % h)
for img in doc.iter(X + "img"):
    src = posixpath.normpath(posixpath.join("OEBPS/Text", img.get("src")))
    if src not in names: errors.append("img %s missing" % src)
    if img.get("alt") is None: errors.append("img without alt")
body = doc.find(X + "body")
for child in body:
    if child.tag != X + "div": errors.append("body holds %s" % child.tag)
text = " ".join(doc.itertext())
for w in ["Harbour", "working", "year", "Appendix", "Crossing"]:
    if w not in text: errors.append("word %s missing" % w)
# The table is a picture by default: its words are not text.
if "Northpier" in text: errors.append("table words arrived as text")
bold = [" ".join("".join(b.itertext()).split()) for b in doc.iter(X + "b")]
italic = [" ".join("".join(i.itertext()).split()) for i in doc.iter(X + "i")]
if "working" not in bold: errors.append("bold runs %s" % bold)
if "year" not in italic: errors.append("italic runs %s" % italic)
for e in errors: print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

# Tables as text: every word of the source, in reading order.
convert "$work/text" --tables-as-text
epubcheck_ok "$work/text/book3.epub"
pdftotext "$PDF" "$work/source.txt"
/usr/bin/python3 - "$work/text/book3.epub" "$work/source.txt" <<'PY' || fail "words in reading order"
import difflib, sys, zipfile
from lxml import etree
z = zipfile.ZipFile(sys.argv[1])
OPF = "{http://www.idpf.org/2007/opf}"
opf = etree.fromstring(z.read("OEBPS/content.opf"))
items = {i.get("id"): i.get("href") for i in opf.iter(OPF + "item")}
words = []
for ref in opf.iter(OPF + "itemref"):
    words += " ".join(etree.fromstring(z.read("OEBPS/" + items[ref.get("idref")])).itertext()).split()
source = open(sys.argv[2], encoding="utf-8").read().split()
m = difflib.SequenceMatcher(None, source, words, autojunk=False)
matched = sum(b.size for b in m.get_matching_blocks())
share = matched / len(source)
if share < 0.98 or "Northpier" not in words:
    print("%.3f of %d source words in order; book: %s" % (share, len(source), " ".join(words)[:800]), file=sys.stderr)
    sys.exit(1)
PY

# No pictures: the PDF's picture is gone (page 2 shows none); the table,
# still a picture by its own option, is the one left. With tables as text
# too, only the cover is left.
convert "$work/nopic" --no-images
epubcheck_ok "$work/nopic/book3.epub"
got=$(unzip -Z1 "$work/nopic/book3.epub" | grep '^OEBPS/Images/.' | tr '\n' ' ')
[ "$got" = "OEBPS/Images/1.jpg OEBPS/Images/cover.jpg " ] || fail "--no-images leaves: $got"
unzip -p "$work/nopic/book3.epub" OEBPS/Text/1.html | awk '/Crossing/,/<\/div>/' | grep '<img' > /dev/null \
  && fail "--no-images: page 2 still shows a picture"
convert "$work/nopic2" --no-images --tables-as-text
epubcheck_ok "$work/nopic2/book3.epub"
got=$(unzip -Z1 "$work/nopic2/book3.epub" | grep '^OEBPS/Images/.' | tr '\n' ' ')
[ "$got" = "OEBPS/Images/cover.jpg " ] || fail "--no-images --tables-as-text leaves: $got"

# No blank lines: no paragraph is followed by a second line break.
convert "$work/noblank" --no-blank-lines
epubcheck_ok "$work/noblank/book3.epub"
unzip -p "$work/noblank/book3.epub" OEBPS/Text/1.html > "$work/noblank.html"
/usr/bin/python3 - "$work/noblank.html" "$book" <<'PY' || fail "--no-blank-lines"
import sys, zipfile
text = open(sys.argv[1], encoding="utf-8").read()
default = zipfile.ZipFile(sys.argv[2]).read("OEBPS/Text/1.html").decode()
if "<br/>\n<br/>" in text or "<br/>\n<br/>" not in default:
    print("blank lines: with the option %d, without %d" % (text.count("<br/>\n<br/>"), default.count("<br/>\n<br/>")), file=sys.stderr)
    sys.exit(1)
PY

# A folder that cannot be written: one clear line, a failure, no file.
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$work/ro" && chmod 0555 "$work/ro"
  target="$work/ro"
else
  # root writes anywhere: a path under a regular file cannot be a folder
  : > "$work/plainfile"
  target="$work/plainfile/out"
fi
"$BIN" convert "$PDF" --to epub --out "$target" > "$work/ro.out" 2> "$work/ro.err"
rc=$?
[ $rc -ne 0 ] || fail "unwritable output folder: exit status 0"
[ "$(wc -l < "$work/ro.err")" -ge 1 ] && [ "$(grep -c . "$work/ro.err")" -le 2 ] || fail "messages: $(cat "$work/ro.err")"
[ -z "$(find "$work/ro" "$work/plainfile" -name '*.epub*' 2>/dev/null)" ] || fail "partial output left"
echo "unwritable: $(cat "$work/ro.err")"

[ $status -eq 0 ] && echo PASS
exit $status
