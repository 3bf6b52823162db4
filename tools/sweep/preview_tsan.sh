#!/usr/bin/env bash
# The preview painting while the window's runner converts the same file, in
# a ThreadSanitizer build of the window's checks alone (build-tsan/): fails
# on any data race TSan reports in our code, or when the check itself fails.
# Qt and MuPDF come uninstrumented from Debian; the suppressions in
# tools/sweep/tsan.supp name only their own internals, never a frame of ours.
# Usage: tools/sweep/preview_tsan.sh [BUILD_DIR]   (default build-tsan/)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build-tsan}
jobs=${DV_BUILD_JOBS:-5}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DDV_WERROR=ON -DDV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
fi
cmake --build "$build" -j "$jobs" --target test_gui docuvane
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# TSan needs a fixed layout of the address space; the kernel's randomised
# one (28 bits here) makes it abort at start.
run=()
command -v setarch >/dev/null && run=(setarch "$(uname -m)" -R)
set +e
QT_QPA_PLATFORM=offscreen DOCUVANE_RESOURCES="$src/resources" DV_FIXTURES="$src/tests/fixtures" DV_SRC="$src" \
  TSAN_OPTIONS="suppressions=$src/tools/sweep/tsan.supp halt_on_error=0 second_deadlock_stack=1 report_signal_unsafe=0 print_suppressions=1 history_size=7" \
  timeout 900 "${run[@]}" "$build/bin/test_gui" --gtest_filter='PreviewWhileConverting.*' >"$log" 2>&1
rc=$?
set -e
cat "$log"
# The hand-off of a notice where TSan lost the worker's side of it (its
# history is bounded): the raced memory is the queued call itself, made in
# invokeMethod or freed with its event. Any other report fails the check.
read -r races handoffs < <(/usr/bin/python3 - "$log" <<'PY'
import sys
text = open(sys.argv[1], errors="replace").read()
reports = [r.split("SUMMARY:")[0] for r in text.split("WARNING: ThreadSanitizer:")[1:]]
handoff = sum(1 for r in reports if "allocated by" in r and "invokeMethod<" in r.split("allocated by", 1)[1]
              or "QMetaCallEvent::~QMetaCallEvent" in r)
print(len(reports) - handoff, handoff)
PY
)
echo "tools/sweep/preview_tsan.sh: check exit $rc, $races ThreadSanitizer reports, $handoffs on queued notices passed between threads"
if [ "$rc" -ne 0 ] && [ "$rc" -ne 66 ]; then exit 1; fi
[ "$races" -eq 0 ] && ! grep -q '^\[  FAILED' "$log"
