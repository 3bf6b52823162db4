#pragma once
// Text between Qt's strings and the core's two forms: wide strings (one code
// point per character) and narrow UTF-8 strings. Every value that crosses
// into or out of the core from the window goes through these.
#include <QString>
#include <string>

// The same text; the empty string when the wide text cannot be encoded
// (a surrogate value or one above U+10FFFF), never a partial text.
QString wstring_to_nsstring(const std::wstring& text);
// The form used for paths coming back from the core: the text ends at its
// first NUL character; the empty string when it cannot be encoded.
QString wstring_to_string_to_nsstring(const std::wstring& text);
// The UTF-8 bytes, ending before the first NUL character of the string.
void NSStringToSTLString(const QString& text, std::string& out);
// The code points, ending before the first NUL character of the string.
void NSStringToSTLString(const QString& text, std::wstring& out);
// "Docuvane OCR", for window and menu titles.
QString getProductName();
