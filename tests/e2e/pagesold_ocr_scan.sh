#!/usr/bin/env bash
# Scanned pages converted to Pages with OCR, in both layouts: a package that
# holds only index.xml, passes xmllint and the Pages document checker, whose
# pages2text text has a word error rate of at most 5 % against the text each
# scan was made from, whose line styles never have a line spacing of 0 and
# whose ordinary lines hold no tab between adjacent words. LibreOffice opens
# the English document in both layouts and prints its words.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need soffice pdfinfo pdftotext pages2text
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:-$SRC/tests/fixtures}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The documents name fonts by their PostScript names, as Pages does. This
# machine's fontconfig knows "Times New Roman" but not "TimesNewRomanPSMT",
# so LibreOffice would set the words in DejaVu Sans, wider than the boxes
# were measured for. A private configuration gives it the same metric twin
# the writer measured with, as a machine with the real fonts would.
cat > "$work/fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="same"><family>TimesNewRomanPSMT</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>ArialUnicodeMS</family><prefer><family>DejaVu Sans</family></prefer></alias>
</fontconfig>
XML

for lang in eng fra deu; do
  for layout in boxes flowing; do
    flag=(); [ "$layout" = flowing ] && flag=(--flowing)
    out="$work/$lang-$layout"
    mkdir -p "$out/tmp"
    TMPDIR="$out/tmp" "$BIN" convert "$FIX/ocr/scan_$lang.pdf" --to pages --ocr "$lang" "${flag[@]}" --out "$out" \
      > "$out/log" 2>&1 || { fail "$lang $layout: convert: $(tail -3 "$out/log")"; continue; }
    pkg="$out/scan_$lang.pages"
    [ -s "$pkg" ] || { fail "$lang $layout: no scan_$lang.pages"; continue; }
    [ -z "$(ls -A "$out/tmp")" ] || fail "$lang $layout: temporary files left: $(ls -A "$out/tmp")"
    [ "$(unzip -Z1 "$pkg")" = "index.xml" ] || fail "$lang $layout: package holds $(unzip -Z1 "$pkg" | tr '\n' ' ')"
    unzip -p "$pkg" index.xml > "$out/index.xml"
    xmllint --noout "$out/index.xml" 2> "$out/xml.err" || fail "$lang $layout: malformed: $(head -3 "$out/xml.err")"
    /usr/bin/python3 "$SRC/tools/check/pages_package.py" "$pkg" > "$out/check.log" 2>&1 ||
      fail "$lang $layout: checker: $(tail -3 "$out/check.log")"
    /usr/bin/python3 - "$out/index.xml" <<'PY' || fail "$lang $layout: document structure"
import re, sys
from lxml import etree
root = etree.parse(sys.argv[1]).getroot()
NS = "http://developer.apple.com/namespaces/"
errors = []
if root.tag != "{%ssl}document" % NS:
    errors.append("root is %s" % root.tag)
for prefix in ("sf", "sfa", "sl"):
    if root.nsmap.get(prefix) != NS + prefix:
        errors.append("namespace %s is %s" % (prefix, root.nsmap.get(prefix)))
body = [t for t in root.iter("{%ssf}text-storage" % NS) if t.get("{%ssf}kind" % NS) == "body"][-1]
starts = [int(p.get("{%ssf}page-index" % NS)) for p in body.iter("{%ssf}page-start" % NS)]
if starts != list(range(len(starts))) or not starts:
    errors.append("page starts %s" % starts)
if len(list(body.iter("{%ssf}sectbr" % NS))) != len(starts) - 1:
    errors.append("section breaks do not match %d pages" % len(starts))
info = root.find("{%ssl}slprint-info" % NS)
if info is None or float(info.get("{%ssl}page-width" % NS)) <= 0:
    errors.append("print info")
for style in root.iter("{%ssf}paragraphstyle" % NS):
    if not style.get("{%ssfa}ID" % NS, "").startswith("paragraph-new-style-"):
        continue
    for spacing in style.iter("{%ssf}linespacing" % NS):
        if float(spacing.get("{%ssf}amt" % NS)) == 0:
            errors.append("line style %s has spacing 0" % style.get("{%ssfa}ID" % NS))
# A tab between two words of a line: a tab span that follows a word's span.
for p in body.iter("{%ssf}p" % NS):
    spans = list(p.iter("{%ssf}span" % NS))
    for k, span in enumerate(spans):
        if k > 0 and span.find("{%ssf}tab" % NS) is not None and (spans[k - 1].text or "").strip():
            errors.append("tab between words: %s" % "".join(p.itertext())[:60])
            break
if errors:
    print("\n".join(errors[:10]), file=sys.stderr)
    sys.exit(1)
PY
    pages2text "$pkg" > "$out/text.txt" 2> "$out/p2t.err" || fail "$lang $layout: pages2text: $(head -3 "$out/p2t.err")"
    /usr/bin/python3 "$SRC/tools/compare/wer.py" "$FIX/ocr/scan_$lang.txt" "$out/text.txt" 0.05 > "$out/wer" ||
      fail "$lang $layout: pages2text word error rate $(cat "$out/wer")"
    if [ "$lang" = eng ]; then
      HOME="$work/lo-home" FONTCONFIG_FILE="$work/fonts.conf" timeout 180 soffice --headless --convert-to pdf --outdir "$out/lo" "$pkg" > /dev/null 2>&1
      if [ -s "$out/lo/scan_eng.pdf" ]; then
        pages=$(pdfinfo "$out/lo/scan_eng.pdf" | awk '/^Pages:/ {print $2}')
        want=$(pdfinfo "$FIX/ocr/scan_eng.pdf" | awk '/^Pages:/ {print $2}')
        [ "$pages" = "$want" ] || fail "$lang $layout: LibreOffice printed $pages pages for $want"
        pdftotext "$out/lo/scan_eng.pdf" "$out/lo.txt"
        /usr/bin/python3 "$SRC/tools/compare/wer.py" "$FIX/ocr/scan_eng.txt" "$out/lo.txt" 0.05 > "$out/lo-wer" ||
          fail "$lang $layout: LibreOffice word error rate $(cat "$out/lo-wer")"
      else
        fail "$lang $layout: LibreOffice made no PDF"
      fi
    fi
  done
done
exit $status
