#!/usr/bin/env bash
# Every PDF of the shared corpus added to the window in one go: all listed
# without an alert, the protected one unlocked with its password, and each
# row's first page shown in the preview without a crash.
set -uo pipefail
corpus="${DV_SRC:?}/../shared/corpus"
[ -d "$corpus" ] || { echo "no corpus at $corpus: skipped"; exit 0; }
[ -x "${DV_BIN:?}/test_gui" ] || { echo "test_gui not built: skipped"; exit 0; }
DV_GUI_CORPUS="$corpus" QT_QPA_PLATFORM=offscreen timeout 300 "$DV_BIN/test_gui" --gtest_filter='Corpus.EveryFile*'
