#pragma once
// The page model as JSON, for `docuvane dump`: a debugging and test aid.
#include <string>

#include "Common/BaseData/PDFData.h"

namespace dvcli {

// The page with its flows (blocks, sections, lines, words with text, boxes
// and fonts, tables with their cells), text boxes, table areas, images and
// graphics. Numbers never depend on the process locale.
std::string PageToJson(const nsPDFData::CTextPage& page);

// A JSON string literal of UTF-8 text (quotes included).
std::string JsonString(const std::string& utf8);

}  // namespace dvcli
