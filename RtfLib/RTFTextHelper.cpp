/*
 * Makes strings fit to stand in RTF and writes the control words for page columns. Body text, font
 * names and link targets each have their own translation, and all of them reach AppendUnicode for
 * characters beyond ASCII. Two checks tell whether a text is pure ASCII and whether its groups are
 * balanced. Nothing is kept between calls; the column state belongs to the caller.
 */
#include "RtfLib/RTFTextHelper.h"

#include "Common/StringHelper.h"
#include "RtfLib/RTFCreate.h"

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

// A flow of this many blocks or more is written in columns.
constexpr int kFewestColumns = 2;

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// One "\u" value per UTF-16 code unit, each followed by `tail`, in the
// unsigned decimal form used for every other character (readers take the
// value modulo 65536, so the pair comes back as one character).
void AppendUnicode(std::wstring& out, char32_t code, const wchar_t* tail) {
    // A lone surrogate or a value beyond the last code point comes out as U+FFFD.
    if (code > kLastCodePoint || IsSurrogate(code)) code = kReplacement;
    auto unit = [&](unsigned value) {
        out += L"\\u";
        out += ConvertIntToWstring(static_cast<long>(value), 10);
        out += tail;
    };
    if (code <= kLastBmp) {
        unit(static_cast<unsigned>(code));
        return;
    }
    // U+1F600 leaves the offset 0xF600, which splits into 0xD83D and 0xDE00 and is written as the
    // values 55357 and 56832.
    const unsigned offset = static_cast<unsigned>(code) - 0x10000u;
    unit(0xD800u + (offset >> 10));
    unit(0xDC00u + (offset & 0x3FFu));
}

bool IsRtfSpecial(char32_t code) { return code == U'\\' || code == U'{' || code == U'}'; }

}  // namespace

std::wstring RTFTextHelper::TranslateRtfText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        const char32_t code = static_cast<char32_t>(wc);
        // The text ends at its first null character, and whatever follows is dropped.
        if (code == 0) break;
        if (IsRtfSpecial(code)) {
            out += L'\\';
            out += wc;
        } else if (code == kNoBreakSpace) {
            out += L' ';
        } else if (code == kBullet) {
            AppendUnicode(out, kMiddleDot, L"?");
        } else if (code == kFullWidthLeftParen || code == kFullWidthRightParen) {
            out += L"\\uc1";
            // The question mark is the single fallback character that the count before it
            // announces; a reader that knows Unicode skips it.
            AppendUnicode(out, code, L"?");
        } else if (code <= kLastAscii) {
            out += wc;
        } else {
            AppendUnicode(out, code, L"?");
        }
    }
    return out;
}

// A semicolon ends an entry in the font table, so it is dropped along with control characters.
// Unlike TranslateRtfText, this skips a null and reads on.
std::wstring RTFTextHelper::TranslateFontName(const std::wstring& name) {
    std::wstring out;
    for (wchar_t wc : name) {
        const char32_t code = static_cast<char32_t>(wc);
        if (code < kFirstPrintable || code == kLastAscii || code == U';') continue;
        if (IsRtfSpecial(code)) {
            out += L'\\';
            out += wc;
        } else if (code < kLastAscii) {
            out += wc;
        } else {
            AppendUnicode(out, code, L"\\?");
        }
    }
    return out;
}

std::wstring RTFTextHelper::TranslateLinkTarget(const std::wstring& target) {
    // Percent encoding has to run first; the other way round, the encoder would take the RTF
    // backslashes for part of the target.
    return TranslateRtfText(PercentEncodeUri(target));
}

// With fewer than two blocks the output string is left untouched; otherwise it is replaced, not
// appended to.
bool RTFTextHelper::HasMultiColumns(int blockCount, std::wstring& out) {
    if (blockCount < kFewestColumns) return false;
    out = L"\\cols" + ConvertIntToWstring(blockCount, 10);
    return true;
}

// Returns to one column of page width after a page with several. Clearing the flag makes sure the
// reset is written once, until the caller sets it again.
std::wstring RTFTextHelper::GetResetColumnAttributeStr(int pageIndex, int blockCount, bool& multiColumns,
                                                       float pageWidth) {
    if (pageIndex > kFirstPage && blockCount < kFewestColumns && multiColumns) {
        multiColumns = false;
        return L"\\cols1\\colno1\\colw" + ConvertIntToWstring(POUNDS_TO_T(pageWidth), 10);
    }
    return {};
}

bool RTFTextHelper::IsAscii(const std::wstring& text) {
    for (wchar_t code : text)
        if (static_cast<char32_t>(code) > kLastAscii) return false;
    return true;
}

// A closing brace before its opening one fails at once, so "}{" is unbalanced although the counts
// match.
bool RTFTextHelper::BracesBalance(const std::wstring& text) {
    long depth = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const wchar_t code = text[pos];
        if (code == L'\\') {
            ++pos;  // the escaped character, whatever it is, is no group
        } else if (code == L'{') {
            ++depth;
        } else if (code == L'}') {
            if (--depth < 0) return false;
        }
    }
    return depth == 0;
}

}  // namespace nsRtf
