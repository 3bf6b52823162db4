/*
 * Converts text one code point at a time by bit shifts and keeps no state between calls; both
 * directions apply the same limits, so neither writes a surrogate or a value above U+10FFFF.
 */
#include "engine/EngineUtil.h"

namespace nsDvEngine {

std::string ToUtf8(const std::wstring& in) {
    std::string out;
    out.reserve(in.size());
    for (wchar_t wc : in) {
        unsigned int c = (unsigned int)wc;
        // The cast turns a negative wchar_t into a huge value, so the upper limit catches it too.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC becomes E2 82 AC.
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(const std::string& in) {
    std::wstring out;
    size_t i = 0, n = in.size();
    while (i < n) {
        unsigned char b = (unsigned char)in[i];
        unsigned int c = 0;
        int extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out += (wchar_t)0xFFFD;
            ++i;
            continue;
        }
        // Keeps in[i + k] below inside the string; a sequence running past the end becomes one
        // U+FFFD and ends the output.
        if (i + extra >= n + (extra ? 0 : 1) && extra) {
            out += (wchar_t)0xFFFD;
            break;
        }
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cb = (unsigned char)in[i + k];
            if ((cb & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (bad) {
            out += (wchar_t)0xFFFD;
            // Skips the lead byte alone, so the byte that broke the sequence is read again: E2 41
            // 42 gives U+FFFD, A, B.
            ++i;
            continue;
        }
        // Smallest value per count of continuation bytes: overlong C0 80 decodes to 0, below 0x80,
        // and becomes one U+FFFD.
        static const unsigned int minv[4] = {0, 0x80, 0x800, 0x10000};
        if (c < minv[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        out += (wchar_t)c;
        i += extra + 1;
    }
    return out;
}

}  // namespace nsDvEngine
