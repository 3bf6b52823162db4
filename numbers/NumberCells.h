#pragma once
// Which cell words read as decimal numbers, and the value they give: an
// optional "-", digits with thousands commas in groups of three, and an
// optional "." with digits. The value keeps the digits as text.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsNumbersWriter {

bool IsIntNumberString(const std::wstring& text);
bool IsThousandCommaNumber(const std::wstring& text, int position, int commaCount, int ordinal);
// Rewrites text into the value (commas removed, "0" before a bare ".").
bool IsFloatNumberString(std::wstring& text);
// True when the content is one line of one word that reads as a number;
// text gets the value.
bool IsTxtCanNumberFormat(const std::vector<const nsPDFData::CTextBase*>& lines, std::wstring& text);

}  // namespace nsNumbersWriter
