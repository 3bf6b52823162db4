#!/bin/bash
# The extractor's crash and leak hunt (tools/read-corpus-pages) over its own
# fixtures: every page of every fixture PDF read through the whole pipeline.
set -u
build=$(dirname "${DV_BIN:?}")
exec bash "${DV_SRC:?}/tools/read-corpus-pages" "${DV_FIXTURES:?}/extraction" "$build"
