#!/usr/bin/env bash
# Every PDF of the shared corpus (the protected one with its password) shown
# in the preview of the sanitizer build (build-asan/, ASan + UBSan): tables
# detected on every page, every page painted with its areas at scales 1 and
# 2. Fails on a crash, a sanitizer report, a failed check or a hang.
# Usage: tools/sweep/preview_corpus.sh [BUILD_DIR] [CORPUS_DIR]
#        (default build-asan/ and ../shared/corpus beside the source tree)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build-asan}
corpus=${2:-$src/../shared/corpus}
[ -d "$corpus" ] || { echo "tools/sweep/preview_corpus.sh: no corpus at $corpus" >&2; exit 2; }
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DDV_WERROR=ON -DDV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" -j "${DV_BUILD_JOBS:-5}" --target test_gui docuvane
# A hang is a failure: the whole corpus takes a few minutes under ASan.
QT_QPA_PLATFORM=offscreen DOCUVANE_RESOURCES="$src/resources" DV_FIXTURES="$src/tests/fixtures" DV_SRC="$src" \
  DV_PREVIEW_CORPUS="$corpus" ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  timeout 1500 "$build/bin/test_gui" --gtest_filter='PreviewCorpus.*'
