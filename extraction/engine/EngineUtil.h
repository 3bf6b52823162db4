// Small helpers of the engine glue: UTF-8 <-> UTF-32 conversions that never
// fail (bad input becomes U+FFFD) and do not depend on the process locale.
#pragma once

#include <string>

namespace nsDvEngine {

std::string ToUtf8(const std::wstring& in);
std::wstring FromUtf8(const std::string& in);
// A code point the page model can carry: surrogates, non-characters and
// values above U+10FFFF become U+FFFD.
inline int SanitizeCodePoint(int c) {
    if (c < 0) return c;
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || c == 0xFFFE || c == 0xFFFF) return 0xFFFD;
    return c;
}

}  // namespace nsDvEngine
