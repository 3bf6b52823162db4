#!/usr/bin/env bash
# The words of the Numbers documents made from the project's text fixtures
# and a two-column page, as LibreOffice and numbers2csv read them back, hold
# at least 98 % of the words pdftotext finds (tools/compare/numbers_word_coverage.sh).
# Left out: word_gaps_courier.pdf, whose 0.195 em gap the page model keeps
# inside one word by design where pdftotext splits it.
set -uo pipefail
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}"
source "$(dirname "$0")/lib/need.sh"
need soffice
files=(
  "$FIX/textloss/accents.pdf" "$FIX/textloss/touching_pieces.pdf" "$FIX/textloss/word_gaps.pdf"
  "$FIX/textloss/type3_heading.pdf" "$FIX/textloss/vertical_beside_picture.pdf" "$FIX/textloss/vertical_cells.pdf"
  "$FIX/extraction/letter.pdf" "$FIX/extraction/text_cases.pdf" "$FIX/docx_e2e/links_picture_table.pdf"
  "$FIX/numbers/text_table.pdf" "$FIX/rtf/two_pages.pdf"
  "$FIX/pages/two_pages.pdf"  # a passage in two columns
)
paper="$SRC/../shared/corpus/real/two-column-paper.pdf"
[ -f "$paper" ] && files+=("$paper")
DV_BIN="${DV_BIN:?}" "$SRC/tools/compare/numbers_word_coverage.sh" --min 98 "${files[@]}"
rc=$?
[ $rc -eq 0 ] && echo PASS
exit $rc
