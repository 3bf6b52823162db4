#!/usr/bin/env bash
# Every PDF of the shared corpus added to the window in one go: all listed
# without an alert, the protected one unlocked with its password, and each
# row's first page shown in the preview without a crash.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need_corpus
need "${DV_BIN:?}/test_gui"
DV_GUI_CORPUS="$CORPUS" QT_QPA_PLATFORM=offscreen timeout 300 "$DV_BIN/test_gui" --gtest_filter='Corpus.EveryFile*'
