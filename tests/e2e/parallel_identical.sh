#!/usr/bin/env bash
# Pages read by several readers give the bytes one reader gives, for every
# type this build writes (OCR included), over a few multi-page documents:
# a generated twelve-page report with tables, the three-page job fixture,
# the Word fixture with links and a picture, and one real-world PDF. The
# whole corpus is compared by tools/compare/readers.sh, run by hand.
set -euo pipefail
BIN="${DV_BIN:?}"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/in"
/usr/bin/python3 "$SRC/tools/bench/make_text_doc.py" "$work/in/report12.pdf" 12
cp "$FIX/jobs/pages3.pdf" "$FIX/docx_e2e/links_picture_table.pdf" "$work/in/"
qpdf --empty --pages "$FIX/ocr/scan_eng.pdf" "$FIX/ocr/scan_eng.pdf" "$FIX/ocr/scan_eng.pdf" -- "$work/in/scan3.pdf"
corpus="$SRC/../shared/corpus/budget_2014-15.pdf"
[ -f "$corpus" ] && cp "$corpus" "$work/in/"

DV_COMPARE_DIRS="$work/in" DV_COMPARE_WORK="$work/cmp" DV_COMPARE_READERS=4 DV_COMPARE_PARALLEL=4 \
  bash "$SRC/tools/compare/readers.sh" "$BIN/.." || { echo "FAIL: outputs differ between --jobs 1 and --jobs 4" >&2; exit 1; }
echo PASS
