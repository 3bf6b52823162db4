#!/usr/bin/env bash
# The whole shared corpus converted from the window (the protected file
# unlocked with its password): to .txt every output equals the command
# line's, and to .docx every row ends converted and LibreOffice opens every
# output.
set -uo pipefail
source "$(dirname "$0")/lib/need.sh"
need_corpus
need "${DV_BIN:?}/test_gui" soffice
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docx" "$work/lo" "$work/home"
DV_GUI_CORPUS="$CORPUS" DV_GUI_CORPUS_DOCX="$work/docx" QT_QPA_PLATFORM=offscreen \
  timeout 300 "$DV_BIN/test_gui" --gtest_filter='Corpus.Run*' || exit 1
HOME="$work/home" timeout 240 soffice --headless --infilter="MS Word 2007 XML" --convert-to txt:Text \
  --outdir "$work/lo" "$work/docx"/*.docx > "$work/lo.log" 2>&1 || { cat "$work/lo.log"; exit 1; }
status=0
for docx in "$work/docx"/*.docx; do
  name=$(basename "$docx" .docx)
  [ -e "$work/lo/$name.txt" ] || { echo "LibreOffice did not open $name.docx"; status=1; }
done
echo "LibreOffice opened $(ls "$work/lo" | wc -l) of $(ls "$work/docx" | wc -l) outputs"
exit $status
