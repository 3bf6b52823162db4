#include "RtfLib/RTFTextHelper.h"

#include "Common/StringHelper.h"

namespace nsRtf {

namespace {

constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kBullet = 0x2022;
constexpr char32_t kMiddleDot = 0x00B7;
constexpr char32_t kFullWidthLeftParen = 0xFF08;
constexpr char32_t kFullWidthRightParen = 0xFF09;
constexpr char32_t kLastAscii = 0x7F;
constexpr char32_t kLastBmp = 0xFFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstPrintable = 0x20;  // below: control characters

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// One "\u" value per UTF-16 code unit, each followed by `tail`, in the
// unsigned decimal form used for every other character (readers take the
// value modulo 65536, so the pair comes back as one character).
void AppendUnicode(std::wstring& out, char32_t c, const wchar_t* tail) {
    if (c > kLastCodePoint || IsSurrogate(c)) c = kReplacement;
    auto unit = [&](unsigned value) {
        out += L"\\u";
        out += ConvertIntToWstring(static_cast<long>(value), 10);
        out += tail;
    };
    if (c <= kLastBmp) {
        unit(static_cast<unsigned>(c));
        return;
    }
    const unsigned v = static_cast<unsigned>(c) - 0x10000u;
    unit(0xD800u + (v >> 10));
    unit(0xDC00u + (v & 0x3FFu));
}

bool IsRtfSpecial(char32_t c) { return c == U'\\' || c == U'{' || c == U'}'; }

}  // namespace

std::wstring RTFTextHelper::TranslateRtfText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        const char32_t c = static_cast<char32_t>(wc);
        if (c == 0) break;
        if (IsRtfSpecial(c)) {
            out += L'\\';
            out += wc;
        } else if (c == kNoBreakSpace) {
            out += L' ';
        } else if (c == kBullet) {
            AppendUnicode(out, kMiddleDot, L"?");
        } else if (c == kFullWidthLeftParen || c == kFullWidthRightParen) {
            out += L"\\uc1";
            AppendUnicode(out, c, L"?");
        } else if (c <= kLastAscii) {
            out += wc;
        } else {
            AppendUnicode(out, c, L"?");
        }
    }
    return out;
}

std::wstring RTFTextHelper::TranslateFontName(const std::wstring& name) {
    std::wstring out;
    for (wchar_t wc : name) {
        const char32_t c = static_cast<char32_t>(wc);
        if (c < kFirstPrintable || c == kLastAscii || c == U';') continue;
        if (IsRtfSpecial(c)) {
            out += L'\\';
            out += wc;
        } else if (c < kLastAscii) {
            out += wc;
        } else {
            AppendUnicode(out, c, L"\\?");
        }
    }
    return out;
}

std::wstring RTFTextHelper::TranslateLinkTarget(const std::wstring& target) {
    std::wstring out;
    for (wchar_t wc : target) {
        const char32_t c = static_cast<char32_t>(wc);
        if (c == 0) break;
        if (IsRtfSpecial(c)) {
            out += L'\\';
            out += wc;
        } else if (c <= kLastAscii) {
            out += wc;
        } else {
            AppendUnicode(out, c, L"?");
        }
    }
    return out;
}

bool RTFTextHelper::HasMultiColumns(int blockCount, std::wstring& out) {
    if (blockCount < 2) return false;
    out = L"\\cols" + ConvertIntToWstring(blockCount, 10);
    return true;
}

std::wstring RTFTextHelper::GetResetColumnAttributeStr(int pageIndex, int blockCount, bool& multiColumns,
                                                       float pageWidth) {
    if (pageIndex >= 2 && blockCount <= 1 && multiColumns) {
        multiColumns = false;
        return L"\\cols1\\colno1\\colw" + ConvertIntToWstring(POUNDS_TO_T(pageWidth), 10);
    }
    return {};
}

bool RTFTextHelper::IsAscii(const std::wstring& text) {
    for (wchar_t c : text)
        if (static_cast<char32_t>(c) > kLastAscii) return false;
    return true;
}

bool RTFTextHelper::BracesBalance(const std::wstring& text) {
    long depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            ++i;  // the escaped character, whatever it is, is no group
        } else if (c == L'{') {
            ++depth;
        } else if (c == L'}') {
            if (--depth < 0) return false;
        }
    }
    return depth == 0;
}

}  // namespace nsRtf
