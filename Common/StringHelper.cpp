/*
 * Forms number text digit by digit, escapes text for XML and URIs, tests font names and converts
 * between wide and UTF-8 strings. Floats pass through TruncToInt before ConvertLongToWstring
 * writes their integer digits. The four XML escapers share one loop and differ in a single flag
 * for the bullet. The conversions hand their work to the decoder and encoder of platform/Utf8.h.
 * No state is kept between calls.
 */
#include "Common/StringHelper.h"

#include "platform/Utf8.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

constexpr char32_t kReplacement = dv::kReplacementChar;

using dv::IsScalarValue;
using dv::AppendUtf8;
using dv::DecodeUtf8;
using dv::EncodeUtf8;

// Has to agree with what EncodeUtf8 writes, because WideCharToMultiBytes checks the caller's
// buffer against this count before it copies.
size_t Utf8Length(unsigned long c) {
    if (!IsScalarValue(c)) c = kReplacement;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Where wchar_t is signed, going through its unsigned twin keeps a negative value from being
// sign-extended into a wider long.
unsigned long CodeOf(wchar_t c) {
    return static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(c));
}

// The output is emptied before the input is read, so the two must be different strings. Inside the
// switch, "continue" moves on to the next character of the loop.
void Escape(const std::wstring& in, std::wstring& out, bool bulletAsMiddleDot) {
    out.clear();
    out.reserve(in.size());
    for (wchar_t wc : in) {
        unsigned long c = CodeOf(wc);
        if (c == 0) break;
        switch (c) {
        case L'&': out += L"&amp;"; continue;
        case L'<': out += L"&lt;"; continue;
        case L'>': out += L"&gt;"; continue;
        case L'"': out += L"&quot;"; continue;
        default: break;
        }
        if (c == 0x2022 && bulletAsMiddleDot) { out += L"&#183;"; continue; }
        // Characters XML 1.0 does not allow at all: dropping them keeps the
        // part readable, an entity for them would still be ill-formed.
        if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF) continue;
        if (!IsScalarValue(c)) { out.push_back(static_cast<wchar_t>(kReplacement)); continue; }
        out.push_back(wc);
    }
}

bool ContainsAscii(const std::string& hay, const char* needle) { return hay.find(needle) != std::string::npos; }

std::string UpperAscii(const char* name) {
    std::string s(name);
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

// Keeps a value that float rounding left just short of a whole unit from being truncated one unit
// too low. Zero and NaN fail both tests and come back unchanged.
float NudgeAwayFromZero(float x) {
    if (x < 0) return static_cast<float>(static_cast<double>(x) - 0.0001);
    if (x > 0) return static_cast<float>(static_cast<double>(x) + 0.0001);
    return x;
}

}  // namespace

int TruncToInt(double v) {
    // NaN has to be caught first: it fails both range tests below and would reach the cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void AppendMoved(std::wstring& target, std::wstring&& part) {
    if (part.size() > target.size()) {
        // With 10 characters in the target and 1000 in the part, only the 10 are inserted in front
        // and the buffers change hands. The part then holds the old target text, while the other
        // branch leaves it as it was, so callers should not read it afterwards.
        part.insert(0, target);
        target.swap(part);
    } else {
        target += part;
    }
}

int POUNDS_TO_T(float points) {
    float x = NudgeAwayFromZero(points);
    float t = x * 20.0f;
    return TruncToInt(t);
}

std::wstring ConvertLongToWstring(long value, unsigned short base) {
    unsigned long radix = (base == 16) ? 16 : 10;
    // The magnitude is taken in unsigned arithmetic, since the most negative long has no positive
    // counterpart.
    unsigned long mag = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    wchar_t buf[72];
    int pos = 72;
    // Digits come out lowest first, so the buffer fills from its end; testing after the step lets
    // zero yield one digit. 26 in base 16 gives "a", then "1", and reads "1a".
    do {
        unsigned long d = mag % radix;
        buf[--pos] = static_cast<wchar_t>(d < 10 ? L'0' + d : L'a' + (d - 10));
        mag /= radix;
    } while (mag != 0);
    if (value < 0) buf[--pos] = L'-';
    return std::wstring(buf + pos, buf + 72);
}

std::wstring ConvertIntToWstring(long value, unsigned short base) { return ConvertLongToWstring(value, base); }

std::wstring ConvertFloatToWstring(float value) {
    if (std::isnan(value)) value = 0.0f;
    int i = TruncToInt(value);
    // Both steps in single precision on purpose: 1.05f gives 1.049, as the
    // documents this system has always written show.
    float frac = value - static_cast<float>(i);
    float scaled = frac * 1000.0f;
    // Widened before the sign flip: beyond the int range the fraction is
    // clamped and INT_MIN must not be negated.
    long long f = TruncToInt(scaled);
    if (f < 0) f = -f;
    // Keeps each of the three digits below a single character. 3e9 clamps to 2147483647, its
    // remainder is huge, and the text is "2147483647.999".
    if (f > 999) f = 999;
    std::wstring text;
    // The sign comes from the value, not from the integer part, which is 0 for -0.25 and would
    // lose it. A tiny negative such as -0.0001 therefore reads "-0.000".
    if (value < 0) text.push_back(L'-');
    long mag = i < 0 ? -static_cast<long>(i) : static_cast<long>(i);
    text += ConvertLongToWstring(mag, 10);
    text.push_back(L'.');
    // Writing the digits one by one keeps leading zeros: a fraction of 49 gives 0, 4, 9.
    text.push_back(static_cast<wchar_t>(L'0' + f / 100));
    text.push_back(static_cast<wchar_t>(L'0' + (f / 10) % 10));
    text.push_back(static_cast<wchar_t>(L'0' + f % 10));
    return text;
}

std::wstring ConvertTipToWstring(float value) {
    // 11.99995 becomes 12.00005 and reads "12". NaN takes the second branch and ends as "0"
    // through TruncToInt.
    float x = (value >= 0) ? static_cast<float>(static_cast<double>(value) + 0.0001)
                           : static_cast<float>(static_cast<double>(value) - 0.0001);
    return ConvertLongToWstring(TruncToInt(x), 10);
}

std::wstring ConvertColorToWstring(int red, int green, int blue) {
    std::wstring text;
    for (int c : {red, green, blue}) {
        // The components 255, 7, -1 give "ff0700". Nothing caps the upper end: 256 would give
        // three digits and shift those after it.
        if (c < 0) c = 0;
        std::wstring part = ConvertLongToWstring(c, 16);
        if (part.size() == 1) text.push_back(L'0');
        text += part;
    }
    return text;
}

bool IsFloatEqual(float a, float b) {
    float d = std::fabs(a - b);
    // Neighbouring floats near 1 are already about 6e-8 apart, so only values close to zero can
    // differ and still pass. NaN or an infinity on either side gives false.
    return static_cast<double>(d) < 1e-13;
}

void ConvertSpecialChar(const std::wstring& in, std::wstring& out) {
    // Escape empties its output first, so an in-place call needs a copy of the input to read from.
    if (&in == &out) {
        std::wstring copy = in;
        Escape(copy, out, true);
        return;
    }
    Escape(in, out, true);
}

void ConvertSpecialCharForWord(const std::wstring& in, std::wstring& out) {
    if (&in == &out) {
        std::wstring copy = in;
        Escape(copy, out, false);
        return;
    }
    Escape(in, out, false);
}

std::wstring EscapeXml(const std::wstring& in) {
    std::wstring out;
    Escape(in, out, true);
    return out;
}

std::wstring EscapeXmlForWord(const std::wstring& in) {
    std::wstring out;
    Escape(in, out, false);
    return out;
}

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// RFC 3986: unreserved and reserved characters but "#", "[" and "]", which
// may stand only in one place each.
bool UriMayHoldAnywhere(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero of its list, so a zero byte has to be excluded
    // separately.
    return std::strchr("-._~:/?@!$&'()*+,;=", c) != nullptr && c != 0;
}

bool IsSchemeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// Where the host part of "scheme://host/..." lies, [begin, end); empty when
// the target has none.
std::pair<size_t, size_t> AuthorityOf(const std::string& uri) {
    const size_t mark = uri.find("://");
    if (mark == std::string::npos || mark == 0) return {0, 0};
    for (size_t index = 0; index < mark; ++index)
        if (!IsSchemeCharacter(uri[index])) return {0, 0};
    const size_t begin = mark + 3;
    const size_t end = uri.find_first_of("/?#", begin);
    return {begin, end == std::string::npos ? uri.size() : end};
}

}  // namespace

std::wstring PercentEncodeUri(const std::wstring& target) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string bytes;
    wstring_to_utf8string(target.substr(0, target.find(L'\0')), bytes);
    // The host range is found in the UTF-8 bytes, not in the wide text, because the loop below
    // compares it with byte positions.
    const auto [hostBegin, hostEnd] = AuthorityOf(bytes);
    std::wstring out;
    out.reserve(bytes.size());
    bool inFragment = false;
    for (size_t index = 0; index < bytes.size(); ++index) {
        // Unsigned, so that the shift and mask below index the hex table with 0 to 15. U+00E9
        // arrives as two bytes and leaves as "%C3%A9".
        const unsigned char c = static_cast<unsigned char>(bytes[index]);
        bool keep = false;
        // An existing escape such as "%41" passes unchanged, so it is not encoded twice, while
        // "100%" becomes "100%25".
        if (c == '%')
            keep = index + 2 < bytes.size() && IsHexDigit(bytes[index + 1]) && IsHexDigit(bytes[index + 2]);
        else if (c == '#') {
            // "a#b#c" becomes "a#b%23c": the first mark opens the fragment and later ones are
            // encoded.
            keep = !inFragment;
            inFragment = true;
        } else if (c == '[' || c == ']')
            keep = index >= hostBegin && index < hostEnd;
        else
            keep = UriMayHoldAnywhere(c);
        if (keep) {
            out += static_cast<wchar_t>(c);
        } else {
            out += L'%';
            out += static_cast<wchar_t>(kHex[c >> 4]);
            out += static_cast<wchar_t>(kHex[c & 0x0F]);
        }
    }
    return out;
}

bool FindBoldString(const char* name) {
    if (!name) return false;
    std::string up = UpperAscii(name);
    if (ContainsAscii(up, "BOLD")) return true;
    // Without this, the random-looking letters of a prefix such as "ABDXYZ+" would count as bold.
    // The size test guards the access to index 6.
    if (up.size() > 6 && up[6] == '+') up.erase(0, 7);
    return ContainsAscii(up, "BD");
}

bool FindItalicString(const char* name) {
    if (!name) return false;
    std::string up = UpperAscii(name);
    return ContainsAscii(up, "ITAL") || ContainsAscii(up, "OBLIQU");
}

bool _strupr(char* text) {
    if (!text) return false;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return false;
}

bool utf8string_to_wstring(const std::string& in, std::wstring& out) {
    std::wstring result;
    bool ok = DecodeUtf8(reinterpret_cast<const unsigned char*>(in.data()), in.size(), result);
    // Swapped in even when the input was invalid, so the caller gets the repaired text along with
    // false.
    out.swap(result);
    return ok;
}

bool wstring_to_utf8string(std::wstring in, std::string& out) {
    std::string result;
    bool ok = EncodeUtf8(in.data(), in.size(), result);
    out.swap(result);
    return ok;
}

bool WCStrToCharStr(const std::wstring& in, std::string& out) {
    std::string result;
    bool ok = EncodeUtf8(in.data(), in.size(), result);
    out.swap(result);
    return ok;
}

bool MultiBytesStringToWideString(const std::string& in, std::wstring& out) { return utf8string_to_wstring(in, out); }

bool WideStringToMultiBytesString(const std::wstring& in, std::string& out) { return WCStrToCharStr(in, out); }

void MultiBytesToWideChar(const char* source, std::wstring& out, int /*bound*/) {
    out.clear();
    if (!source || !*source) return;
    DecodeUtf8(reinterpret_cast<const unsigned char*>(source), std::strlen(source), out);
}

int WideCharToMultiBytes(const wchar_t* source, char* buffer, int bufferLength) {
    if (!source) return -1;
    size_t n = 0;
    for (const wchar_t* p = source; *p; ++p) n += Utf8Length(CodeOf(*p));
    // The size reported is n + 1, so n may be at most one below the int maximum; longer text
    // reports the maximum itself.
    if (n > static_cast<size_t>(std::numeric_limits<int>::max() - 1)) return std::numeric_limits<int>::max();
    // The sign of the length is tested before the cast, which would turn a negative one into a
    // huge size. With n = 2, a length of 2 is filled without a terminator, and a length of 1
    // returns 3.
    if (n > 0 && buffer && bufferLength >= 0 && static_cast<size_t>(bufferLength) >= n) {
        std::string bytes;
        EncodeUtf8(source, std::wcslen(source), bytes);
        std::memcpy(buffer, bytes.data(), bytes.size());
        return 0;
    }
    return static_cast<int>(n) + 1;
}

// Drops the validity result; a caller that must know whether characters were replaced needs
// wstring_to_utf8string.
std::string ToUtf8(const std::wstring& in) {
    std::string out;
    EncodeUtf8(in.data(), in.size(), out);
    return out;
}

// Likewise silent about bad sequences, which utf8string_to_wstring reports.
std::wstring FromUtf8(const std::string& in) {
    std::wstring out;
    DecodeUtf8(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out);
    return out;
}
