#!/bin/bash
# Page-read speed and peak memory of the extractor (Read of every page,
# Word type, the whole pipeline), beside `mutool draw -F stext` of the same
# pages in the same run. Not a test: it prints figures.
#   tools/bench/extraction_read.sh [BUILD_DIR] [PDF...]
# Defaults: build/ (RelWithDebInfo) and a generated 100-page text document
# plus ../shared/corpus/diesel_engines.pdf when it is there.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
shift || true
exe=$build/bin/test_extraction
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  /usr/bin/python3 - "$work/text100.pdf" <<'PY'
import sys
from reportlab.lib.pagesizes import letter
from reportlab.pdfgen import canvas
c = canvas.Canvas(sys.argv[1], pagesize=letter)
words = "the quick brown fox jumps over the lazy dog while seven tired engineers measure pages".split()
for page in range(100):
    t = c.beginText(54, 740)
    t.setFont("Helvetica", 10)
    for line in range(60):
        t.textLine(" ".join(words[(page + line + k) % len(words)] for k in range(14)))
    c.drawText(t)
    c.showPage()
c.save()
PY
  files=("$work/text100.pdf")
  [ -f "$here/../shared/corpus/diesel_engines.pdf" ] && files+=("$here/../shared/corpus/diesel_engines.pdf")
fi
# Wall time in seconds and peak resident size in KiB of one command.
measure() {
  /usr/bin/python3 -c '
import resource, subprocess, sys, time
t = time.monotonic()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("%.3f %d" % (time.monotonic() - t, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
' "$@"
}
for f in "${files[@]}"; do
  pages=$(mutool info "$f" 2>/dev/null | awk '/^Pages:/ {print $2}')
  read -r secs kb < <(DV_CORPUS_FILE="$f" DV_CORPUS_TYPE=1 measure "$exe" --gtest_also_run_disabled_tests \
                        --gtest_filter='DISABLED_CorpusCheck.*')
  read -r msecs mkb < <(measure mutool draw -F stext -o /dev/null "$f")
  awk -v n="$pages" -v s="$secs" -v k="$kb" -v ms="$msecs" -v mk="$mkb" -v f="$(basename "$f")" 'BEGIN {
    printf "%-24s %4d pages  Read %7.1f pages/s (peak %6.1f MiB)   mutool stext %7.1f pages/s (peak %6.1f MiB)\n",
      f, n, (s > 0 ? n / s : 0), k / 1024, (ms > 0 ? n / ms : 0), mk / 1024 }'
done
