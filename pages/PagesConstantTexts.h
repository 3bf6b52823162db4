#pragma once
// The three constant texts of every Pages '09 document: the named styles
// (sf:styles), the two page prototypes (sl:section-prototypes) and the table
// style "SFTTableStyle-1". tools/gen/make_pages_resources.py writes them to
// resources/PagesRes/ and the build embeds them here, so both Pages writers
// hand out the same single copy. Each is one line of ASCII XML using the
// sf, sfa, sl and xsi prefixes that the document element declares.
#include <string>

namespace nsPagesWriter {

const std::wstring& DefaultStylesText();
const std::wstring& SectionPrototypesText();
const std::wstring& TableStyleText();

}  // namespace nsPagesWriter
