/*
 * Classifies single characters and line-opening tokens by fixed code ranges and patterns, without
 * keeping any state.
 */
#include "analysis/layout/TextMarks.h"

bool isCJKCharacter(wchar_t c)
{
    unsigned long u = static_cast<unsigned long>(c);
    // The test is a plain range, so kana and full-width punctuation count as well, not just
    // ideographs.
    return u >= 0x2E80 && !(u >= 0xAC00 && u <= 0xD7AF);
}

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsCloser(wchar_t c) { return c == L')' || c == 0xFF09; }
bool IsOpener(wchar_t c) { return c == L'(' || c == 0xFF08; }
bool IsMarkEnd(wchar_t c) { return c == L')' || c == L':' || c == 0x3001 || c == 0xFE1A || c == 0xFF09; }

}  // namespace

bool fitListItem(const wchar_t* token, unsigned short count)
{
    // Positions past the token, or a null token, read as 0, which matches no pattern, so the tests
    // below need no bounds checks.
    auto ch = [&](int i) -> wchar_t { return (token && i < count) ? token[i] : 0; };
    wchar_t c0 = ch(0), c1 = ch(1), c2 = ch(2), c3 = ch(3), c4 = ch(4);
    if (count == 0)
        return false;
    if (IsOpener(c0)) {
        if (IsDigit(c1))
            return count == 2 || IsCloser(c2) ||
                   (IsDigit(c2) && (count == 3 || IsCloser(c3) || count == 4 || IsCloser(c4)));
        if (c1 == L'I' || c1 == L'i')
            return count == 2 || IsCloser(c2) ||
                   (c2 == c1 && (count == 3 || IsCloser(c3) || (c3 == c1 && (count == 4 || c4 == L')'))));
        return false;
    }
    if (IsDigit(c0)) {
        if (count == 1 || IsMarkEnd(c1))
            return true;
        if (c1 == L'.') {
            return count == 2 ||
                   (IsDigit(c2) && (count == 3 || IsMarkEnd(c3) || (c3 == L'.' && count > 4 && IsDigit(c4)) ||
                                    (IsDigit(c3) && (count == 4 || IsMarkEnd(c4))))) ||
                   (!IsDigit(c2) && static_cast<unsigned long>(c2) >= 0x2E80);
        }
        // A four-digit number such as "2024" matches none of these forms, so a year does not read
        // as a mark.
        if (IsDigit(c1)) {
            return count == 2 || IsCloser(c2) || c3 == L':' || c3 == 0x3001 || c3 == 0xFE1A ||
                   (IsDigit(c2) && (count == 3 || IsCloser(c3))) ||
                   (c2 == L'.' && (count == 3 || IsDigit(c3) || static_cast<unsigned long>(c3) >= 0x2E80));
        }
        return false;
    }
    if ((c0 >= L'A' && c0 <= L'K') || (c0 >= L'a' && c0 <= L'k'))
        return count == 2 && (c1 == L')' || c1 == L'.' || c1 == 0xFF09);
    return false;
}
