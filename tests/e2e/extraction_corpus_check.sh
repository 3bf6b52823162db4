#!/bin/bash
# The extractor's crash and leak hunt (tools/sweep/read_corpus_pages.sh) over its own
# fixtures: every page of every fixture PDF read through the whole pipeline.
set -u
build=$(dirname "${DV_BIN:?}")
exec bash "${DV_SRC:?}/tools/sweep/read_corpus_pages.sh" "${DV_FIXTURES:?}/extraction" "$build"
