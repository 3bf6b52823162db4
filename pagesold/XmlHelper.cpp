/*
 * Turns a number into hexadecimal text by repeated division, then pads it with leading zeros.
 */
#include "pagesold/XmlHelper.h"

#include <cmath>

namespace nsPagesWriterOld {

namespace {
// A colour component always takes two digits, so 10 reads "0A".
constexpr size_t kMinHexDigits = 2;
constexpr unsigned kHexBase = 16;
}  // namespace

std::wstring CXmlHelper::GetHexadecimal(double value) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    unsigned long long whole = 0;
    // Positive infinity also ends up as 0 here.
    if (std::isfinite(value) && value > 0) whole = static_cast<unsigned long long>(std::trunc(value));
    std::wstring text;
    do {
        // The remainder is the lowest digit left, so each goes in front: 26 gives A, then 1,
        // making 1A.
        text.insert(text.begin(), kDigits[whole % kHexBase]);
        whole /= kHexBase;
    } while (whole != 0);
    while (text.size() < kMinHexDigits) text.insert(text.begin(), L'0');
    return text;
}

}  // namespace nsPagesWriterOld
