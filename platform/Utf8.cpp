// The codec that every text conversion of the program goes through.
#include "platform/Utf8.h"

#include <type_traits>

namespace dv {

namespace {
constexpr char32_t kReplacement = kReplacementChar;
}  // namespace

// Appends the UTF-8 form of one code point; non-scalar values become U+FFFD.
// Returns false when the value had to be replaced.
bool AppendUtf8(std::string& out, unsigned long c) {
    bool ok = IsScalarValue(c);
    if (!ok) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return ok;
}

// Decodes UTF-8 with the "maximal subpart" rule: every ill-formed sequence
// (stray continuation byte, overlong form, encoded surrogate, value above
// U+10FFFF, or a sequence cut short) gives one U+FFFD and decoding goes on
// at the first byte that cannot continue it.
bool DecodeUtf8(const unsigned char* s, size_t n, std::wstring& out) {
    bool ok = true;
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        int need;
        unsigned long c;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1; c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2; c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3; c = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ok = false;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool good = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) { good = false; break; }
            unsigned char t = s[j];
            unsigned char tlo = (k == 0) ? lo : 0x80, thi = (k == 0) ? hi : 0xBF;
            if (t < tlo || t > thi) { good = false; break; }
            c = (c << 6) | (t & 0x3F);
        }
        if (good) {
            out.push_back(static_cast<wchar_t>(c));
        } else {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ok = false;
        }
        i = j;
    }
    return ok;
}

bool EncodeUtf8(const wchar_t* s, size_t n, std::string& out) {
    using Unit = std::make_unsigned_t<wchar_t>;
    bool ok = true;
    out.reserve(out.size() + n);
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII, most of any XML part written, go in a byte each
        // without the per-character growth checks.
        size_t end = i;
        while (end < n && static_cast<Unit>(s[end]) < 0x80) ++end;
        if (end > i) {
            const size_t at = out.size();
            out.resize(at + (end - i));
            char* p = out.data() + at;
            for (size_t k = i; k < end; ++k) *p++ = static_cast<char>(s[k]);
            i = end;
            continue;
        }
        if (!AppendUtf8(out, static_cast<unsigned long>(static_cast<Unit>(s[i])))) ok = false;
        ++i;
    }
    return ok;
}

std::string Utf8FromWide(const std::wstring& w) {
    std::string out;
    EncodeUtf8(w.data(), w.size(), out);
    return out;
}

std::wstring WideFromUtf8(std::string_view s) {
    std::wstring out;
    DecodeUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size(), out);
    return out;
}

}  // namespace dv
