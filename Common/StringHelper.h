#pragma once
// Number, length and colour text, XML escaping, font-name tests and the
// conversions between wide (UTF-32) and narrow (UTF-8) strings.
//
// Every number text that reaches an output file is formed here, without the
// process locale: a GUI that sets a comma-decimal locale must not change what
// goes into a document.
//
// Text that is not a valid Unicode scalar value (a surrogate, a value above
// U+10FFFF, a bad UTF-8 sequence) becomes U+FFFD: one bad character must not
// empty or cut a whole conversion.
#include <string>

// Truncation toward zero into an int, with NaN as 0 and the range clamped,
// so that no float-to-int conversion is undefined.
int TruncToInt(double v);

// target += part, with the larger of the two moved into place rather than
// copied: the XML of a crowded page runs to hundreds of megabytes.
void AppendMoved(std::wstring& target, std::wstring&& part);

// Points to twentieths of a point (twips): moved 0.0001 away from zero,
// times 20, truncated toward zero. 0.35 gives 7, -0.35 gives -7, 72 gives 1440.
int POUNDS_TO_T(float points);

// Decimal (base 10) or lower-case hexadecimal (base 16, no prefix) text of the
// value; a negative value gets one "-" before the digits of its magnitude.
// Any other base is taken as 10.
std::wstring ConvertLongToWstring(long value, unsigned short base);
std::wstring ConvertIntToWstring(long value, unsigned short base);

// Decimal text with exactly three fraction digits, truncated (not rounded):
// 1.5 -> "1.500", 1.05f -> "1.049", -0.25 -> "-0.250", 0 -> "0.000".
// NaN reads "0.000"; values beyond the 32-bit range are clamped to it.
std::wstring ConvertFloatToWstring(float value);

// Integer text of the value moved 0.0001 away from zero and truncated.
std::wstring ConvertTipToWstring(float value);

// Six (or more) lower-case hex digits "rrggbb"; a negative component reads
// "00", a one-digit component gets a leading "0". Pass 0..255.
std::wstring ConvertColorToWstring(int red, int green, int blue);

// |a - b| (single precision) below 1e-13: in effect exact equality.
bool IsFloatEqual(float a, float b);

// XML escaping into `out` (emptied first). Both stop at the first NUL of the
// input; both write "&amp;", "&lt;", "&gt;" and "&quot;" (every attribute we
// write is double-quoted; the apostrophe stays as it is); both drop what
// XML 1.0 forbids (C0 controls other than tab, LF and CR; U+FFFE, U+FFFF) and
// turn non-scalar values (surrogates, above U+10FFFF) into U+FFFD.
// ConvertSpecialChar also writes the bullet U+2022 as "&#183;" (middle dot);
// ConvertSpecialCharForWord keeps the bullet.
void ConvertSpecialChar(const std::wstring& in, std::wstring& out);
void ConvertSpecialCharForWord(const std::wstring& in, std::wstring& out);

// Returning forms of the escapers, handy inside string concatenations.
std::wstring EscapeXml(const std::wstring& in);         // as ConvertSpecialChar
std::wstring EscapeXmlForWord(const std::wstring& in);  // as ConvertSpecialCharForWord

// A link target as a URI may hold it: every character outside RFC 3986's
// unreserved and reserved sets (blanks, quotes, "<", ">", backslash, braces,
// "|", "^", "`", controls, and everything beyond ASCII by its UTF-8 bytes)
// becomes "%" and two upper-case hex digits; so does a "%" that starts no
// escape, a "#" after the first, and "[" or "]" outside the host, the only
// place they may stand. The result is ASCII and reads as the same address;
// of what XML escapes it keeps only "&" and "'", of what RTF escapes nothing.
// It stops at the first NUL, as the escapers do.
std::wstring PercentEncodeUri(const std::wstring& target);

// Font-name tests on a zero-terminated narrow name (null gives false).
// Bold: the upper-cased name holds "BOLD"; or, with a subset prefix
// ("ABCDEF+") removed, it holds "BD". Italic: it holds "ITAL" or "OBLIQU".
bool FindBoldString(const char* name);
bool FindItalicString(const char* name);
// Upper-cases the ASCII letters of a zero-terminated string in place; returns false.
bool _strupr(char* text);

// UTF-8 <-> UTF-32. Each returns true when the input was valid; invalid
// input is still converted, with U+FFFD in place of each bad sequence or value.
bool utf8string_to_wstring(const std::string& in, std::wstring& out);
bool wstring_to_utf8string(std::wstring in, std::string& out);
bool WCStrToCharStr(const std::wstring& in, std::string& out);
bool MultiBytesStringToWideString(const std::string& in, std::wstring& out);
bool WideStringToMultiBytesString(const std::wstring& in, std::string& out);

// Empties `out`, then decodes the zero-terminated UTF-8 source (null or empty
// leaves it empty). `bound` is not used: the whole source is decoded.
void MultiBytesToWideChar(const char* source, std::wstring& out, int bound);

// Measures the UTF-8 form of the zero-terminated wide source (n bytes).
// Null source: -1. When n > 0, the buffer is not null and bufferLength >= n,
// writes the n bytes (no terminator) and returns 0; otherwise writes nothing
// and returns n + 1, the buffer size needed.
int WideCharToMultiBytes(const wchar_t* source, char* buffer, int bufferLength);

// Convenience forms returning the converted string.
std::string ToUtf8(const std::wstring& in);
std::wstring FromUtf8(const std::string& in);
