#pragma once
// The one UTF-8 codec of the program. Wide strings are UTF-32 here; a value
// that is no Unicode scalar value, and every ill-formed UTF-8 sequence,
// becomes U+FFFD instead of failing or cutting the text.
#include <cstddef>
#include <string>
#include <string_view>

namespace dv {

constexpr char32_t kReplacementChar = 0xFFFD;

inline bool IsScalarValue(unsigned long c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Appends one code point; false when it had to be replaced.
bool AppendUtf8(std::string& out, unsigned long c);
// Both return false when anything was replaced; `out` is appended to.
bool EncodeUtf8(const wchar_t* s, size_t n, std::string& out);
bool DecodeUtf8(const unsigned char* s, size_t n, std::wstring& out);

std::string Utf8FromWide(const std::wstring& w);
std::wstring WideFromUtf8(std::string_view s);

}  // namespace dv
