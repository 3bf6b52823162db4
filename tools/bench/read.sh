#!/usr/bin/env bash
# Read speed: pages per second through the extractor on a generated 100-page
# text document and on a real report, beside `mutool draw -F stext` (MuPDF's
# own text extraction) of the same pages in the same run, with peak memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/bench/make_text_doc.py "$work/text100.pdf" 100
files=("$work/text100.pdf")
[ -f ../shared/corpus/diesel_engines.pdf ] && files+=(../shared/corpus/diesel_engines.pdf)
for f in "${files[@]}"; do
  /usr/bin/time -f "docuvane read: %e s, peak %M KiB" build/bin/dv_bench_read "$f"
  n=$(pdfinfo "$f" | awk '/^Pages:/{print $2}')
  /usr/bin/time -f "mutool stext:  %e s for $n pages, peak %M KiB" mutool draw -q -F stext -o /dev/null "$f"
done
