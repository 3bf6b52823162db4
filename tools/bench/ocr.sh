#!/usr/bin/env bash
# OCR speed: a 10-page scanned document rasterised at 288 dpi, recognised by
# our pass and by the tesseract command on the same rasters.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/fixtures/make_ocr_fixtures.py "$work/fixtures" "$work"
pdftoppm -r 288 -gray -jpeg "$work/scan_10pages.pdf" "$work/page"
for f in "$work"/page-*.jpg; do convert "$f" -density 72 -units PixelsPerInch "$f"; done
build/bin/dv_bench_ocr "$PWD/resources" "$work"/page-*.jpg
