#!/usr/bin/env bash
# Every PDF of the corpus through one editing run on the preview's page 1
# (draw a table area, add a row line, merge and split two cells, save and
# reload the areas, delete the area), under the sanitizer build, with Qt's
# offscreen platform. Every saved template must be well-formed (xmllint).
# Builds only the window's check program in build-asan.
# Usage: tools/sweep/preview_edit_corpus.sh [CORPUS_DIR]   (default ../shared/corpus)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
corpus=$(cd "${1:-$src/../shared/corpus}" && pwd)
build="$src/build-asan"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DDV_WERROR=OFF -DDV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug > /dev/null
fi
cmake --build "$build" -j "${DV_BUILD_JOBS:-5}" --target test_gui
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen DOCUVANE_RESOURCES="$src/resources" DV_FIXTURES="$src/tests/fixtures" DV_SRC="$src"
export DV_EDIT_CORPUS="$corpus" DV_EDIT_CORPUS_OUT="$out"
# A leak report of the toolkit's own caches is not ours to judge here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/bin/test_gui" --gtest_filter='CorpusEditing.*'
count=0
for template in "$out"/*.vnap; do
  [ -e "$template" ] || continue
  xmllint --noout "$template" || { echo "tools/sweep/preview_edit_corpus.sh: $(basename "$template") is not well-formed" >&2; exit 1; }
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "tools/sweep/preview_edit_corpus.sh: no template was saved" >&2; exit 1; }
echo "tools/sweep/preview_edit_corpus.sh: $count files edited, every template well-formed"
