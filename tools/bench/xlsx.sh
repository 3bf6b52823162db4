#!/usr/bin/env bash
# Spreadsheets: pages per second for .xlsx in borders mode (recognised tables)
# beside data mode (text positions) on the table PDFs of a folder, same run.
# Usage: tools/bench/xlsx.sh [DIR]   (default ../shared/corpus)
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-../shared/corpus}
bash tools/build release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=()
pages=0
for f in "$dir"/*.pdf; do
  case "$f" in *protected*) continue ;; esac
  files+=("$f")
  pages=$((pages + $(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/{print $2}')))
done
for mode in borders data; do
  rm -rf "$work/out"; mkdir -p "$work/out"
  s=$(date +%s.%N)
  build/bin/docuvane convert "${files[@]}" --to xlsx --sheet-mode $mode --out "$work/out" >/dev/null 2>&1 || true
  e=$(date +%s.%N)
  awk -v n=$pages -v a=$s -v b=$e -v m=$mode 'BEGIN { printf "%-8s %d pages in %.2f s: %.2f pages/s\n", m, n, b-a, n/(b-a) }'
done
