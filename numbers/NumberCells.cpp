#include "numbers/NumberCells.h"

#include <vector>

namespace nsNumbersWriter {

namespace {
constexpr int kGroupDigits = 3;               // digits between thousands commas
constexpr int kCommaStep = kGroupDigits + 1;  // from one comma to the next
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
}  // namespace

bool IsThousandCommaNumber(const std::wstring& text, int position, int commaCount, int ordinal) {
    for (int k = 1; k <= kGroupDigits; ++k) {
        const size_t at = size_t(position + k);
        if (at >= text.size() || !IsDigit(text[at])) return false;
    }
    if (commaCount == 1 || ordinal == commaCount - 1) return size_t(position + kGroupDigits) == text.size() - 1;
    return true;
}

bool IsIntNumberString(const std::wstring& text) {
    if (text.empty()) return false;
    std::vector<int> commas;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == L',') {
            if (k == 0 || k == text.size() - 1) return false;
            commas.push_back(int(k));
        } else if (!IsDigit(text[k])) {
            return false;
        }
    }
    const int count = int(commas.size());
    for (int k = 0; k < count; ++k) {
        if (k + 1 < count && commas[size_t(k) + 1] != commas[size_t(k)] + kCommaStep) return false;
        if (!IsThousandCommaNumber(text, commas[size_t(k)], count, k)) return false;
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
    const auto* line = dynamic_cast<const nsPDFData::CTextLine*>(lines.front());
    if (!line || line->m_lstTextWords.size() != 1) return false;
    const auto* word = dynamic_cast<const nsPDFData::CTextWord*>(line->m_lstTextWords.front());
    if (!word) return false;
    text = word->m_strText;
    return IsFloatNumberString(text);
}

}  // namespace nsNumbersWriter
