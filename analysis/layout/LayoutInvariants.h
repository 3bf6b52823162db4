// Checks of the shape the layout filters promise to the writers; used by
// the tests and by the page dump of debug builds.
#pragma once

#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

// Problems found, one text each (empty when the page is sound): an empty
// flow or block in the page's flows, a word outside an emLine, a container
// holding words, a word reachable from two places, a null node.
std::vector<std::string> CheckLayoutInvariants(const nsPDFData::CTextPage* page);

// The text of every word reachable from the page (flows, text boxes, the
// tables still listed in table areas), in tree order.
std::vector<std::wstring> CollectWordTexts(const nsPDFData::CTextPage* page);

// The texts of before that no longer occur anywhere in the page's text (the
// words of a line may have been joined, split or trimmed at a seam, so a
// text counts as kept when it, or it without its last character, occurs in
// the page's concatenated text).
std::vector<std::wstring> FindLostWords(const std::vector<std::wstring>& before, const nsPDFData::CTextPage* page);
