#!/usr/bin/env bash
# Mean paint time per drag step while an area is resized on a page holding
# 20 table areas, at scales 1 and 3 (the window's check program, release
# build). Usage: tools/bench/preview_drag.sh [BUILD_DIR]   (default build/)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
cmake --build "$build" -j "${DV_BUILD_JOBS:-5}" --target test_gui > /dev/null
export QT_QPA_PLATFORM=offscreen DOCUVANE_RESOURCES="$src/resources" DV_FIXTURES="$src/tests/fixtures" DV_SRC="$src"
DV_BENCH_PAINT=1 "$build/bin/test_gui" --gtest_filter='PreviewDragBench.*' 2>/dev/null | grep '^preview drag:'
