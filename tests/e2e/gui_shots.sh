#!/usr/bin/env bash
# The main window in a real X window under Xvfb, driven with xdotool as a
# new user would: tools/check/gui_shots.sh saves its pictures in <build>/shots/ for a
# reviewer to look at and fails when one is blank or repeats the one before.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need xvfb-run xdotool import compare
build=$(cd "${DV_BIN:?}/.." && pwd)
timeout 120 bash "${DV_SRC:?}/tools/check/gui_shots.sh" "$build" "$build/shots"
