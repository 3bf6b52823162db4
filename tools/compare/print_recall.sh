#!/usr/bin/env bash
# What a user can read on LibreOffice's print of each output: converts one
# PDF page to each type, prints the output with LibreOffice, rasterises the
# print at 300 dpi, reads it with Tesseract and counts how many of the
# PDF's own words (pdftotext of that page) come back. A word under a picture
# that the reader draws in front of the text is in the file but not on the
# print, and counts as lost.
#
# Usage: tools/compare/print_recall.sh DOCUVANE PDF PAGE [TYPE...]
#   TYPE   docx, rtf, doc, ... (default: docx rtf doc)
# Prints one line per type: words found / words of the page, and the share
# of what the .docx print gives when docx is among the types.
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
bin=$1 pdf=$2 page=$3
shift 3
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(docx rtf doc)
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pdftotext -f "$page" -l "$page" "$pdf" "$work/source.txt"
for type in "${types[@]}"; do
  DOCUVANE_RESOURCES=${DOCUVANE_RESOURCES:-$src/resources} "$bin" convert --quiet --pages "$page" --to "$type" \
    --out "$work/out-$type" "$pdf" > /dev/null
  out=$(find "$work/out-$type" -type f | head -1)
  # One name per type, so that the prints of .rtf and .docx do not meet.
  cp "$out" "$work/print-$type.$type"
  HOME="$work/home" timeout 300 soffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to pdf --outdir "$work/lo" "$work/print-$type.$type" > /dev/null 2>&1
  pdftoppm -r 300 -png "$work/lo/print-$type.pdf" "$work/raster-$type"
  : > "$work/read-$type.txt"
  for png in "$work/raster-$type"-*.png; do
    OMP_THREAD_LIMIT=1 tesseract "$png" - -l eng 2> /dev/null >> "$work/read-$type.txt"
  done
done
/usr/bin/python3 - "$work" "${types[@]}" <<'PY'
import collections, os, sys
work, types = sys.argv[1], sys.argv[2:]
PUNCT = ".,;:!?()[]\"'|"
def words(path):
    return collections.Counter(w.strip(PUNCT) for w in open(path, encoding="utf-8").read().split() if w.strip(PUNCT))
source = words(os.path.join(work, "source.txt"))
total = sum(source.values())
found = {t: sum((source & words(os.path.join(work, "read-%s.txt" % t))).values()) for t in types}
for t in types:
    line = "%-5s %d / %d words (%.1f %%)" % (t, found[t], total, 100.0 * found[t] / max(total, 1))
    if "docx" in found and t != "docx":
        line += ", %.0f %% of the .docx print" % (100.0 * found[t] / max(found["docx"], 1))
    print(line)
PY
