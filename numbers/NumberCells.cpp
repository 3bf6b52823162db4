/*
 * Accepts or rejects cell text as a number in layers. IsTxtCanNumberFormat takes the single word
 * out of the content, IsFloatNumberString splits off the sign and the point, and IsIntNumberString
 * tests the part on each side, asking IsThousandCommaNumber about each comma. The text argument
 * may be rewritten even when the answer is false, so it holds a value only after true.
 */
#include "numbers/NumberCells.h"

#include <vector>

namespace nsNumbersWriter {

namespace {
constexpr int kGroupDigits = 3;               // digits between thousands commas
constexpr int kCommaStep = kGroupDigits + 1;  // from one comma to the next
bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }
}  // namespace

bool IsThousandCommaNumber(const std::wstring& text, int position, int commaCount, int ordinal) {
    for (int digit = 1; digit <= kGroupDigits; ++digit) {
        const size_t at = size_t(position + digit);
        if (at >= text.size() || !IsDigit(text[at])) return false;
    }
    // The last comma must have its three digits end the text: in "1,234" the comma is at 1, and 1
    // + 3 equals the last index, 4.
    if (commaCount == 1 || ordinal == commaCount - 1) return size_t(position + kGroupDigits) == text.size() - 1;
    return true;
}

bool IsIntNumberString(const std::wstring& text) {
    if (text.empty()) return false;
    std::vector<int> commas;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == L',') {
            if (at == 0 || at == text.size() - 1) return false;
            commas.push_back(int(at));
        } else if (!IsDigit(text[at])) {
            return false;
        }
    }
    const int count = int(commas.size());
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        const size_t here = size_t(ordinal);
        // In "12,345,678" the commas stand at 2 and 6, which is the required step of 4.
        if (ordinal + 1 < count && commas[here + 1] != commas[here] + kCommaStep) return false;
        if (!IsThousandCommaNumber(text, commas[here], count, ordinal)) return false;
    }
    return true;
}

bool IsFloatNumberString(std::wstring& text) {
    const bool negative = !text.empty() && text[0] == L'-';
    std::wstring work = negative ? text.substr(1) : text;
    bool result = false;
    const size_t point = work.find(L'.');
    if (point == std::wstring::npos) {
        result = IsIntNumberString(work);
    } else {
        // ".5" is tested as "0" and "5", while "5." fails because an empty fraction is not a
        // number.
        const std::wstring integer = point == 0 ? std::wstring(L"0") : work.substr(0, point);
        const std::wstring fraction = work.substr(point + 1);
        if (fraction.find(L',') != std::wstring::npos) return false;
        result = IsIntNumberString(integer) && IsIntNumberString(fraction);
        if (point == 0) work.insert(work.begin(), L'0');
    }
    text = negative ? L"-" + work : work;
    std::erase(text, L',');
    return result;
}

bool IsTxtCanNumberFormat(const std::vector<const nsPDFData::CTextBase*>& lines, std::wstring& text) {
    if (lines.size() != 1) return false;
    // The cast gives null for a null entry or another kind of content, and both are turned down.
    const auto* line = dynamic_cast<const nsPDFData::CTextLine*>(lines.front());
    if (!line || line->m_lstTextWords.size() != 1) return false;
    const auto* word = dynamic_cast<const nsPDFData::CTextWord*>(line->m_lstTextWords.front());
    if (!word) return false;
    text = word->m_strText;
    return IsFloatNumberString(text);
}

}  // namespace nsNumbersWriter
