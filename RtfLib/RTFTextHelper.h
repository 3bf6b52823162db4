#pragma once
// Escaping of everything a PDF brings into the RTF document (word text,
// font names, link targets), the column strings of a flow, and the checks
// that the finished document stays plain ASCII with balanced groups.
#include <string>

namespace nsRtf {

class RTFTextHelper {
public:
    // Word text: "\" "{" "}" backslash-escaped, U+00A0 as a blank, the
    // bullet as a middle dot, the full-width parentheses with "\uc1", every
    // other character above U+007F as "\u" + decimal + "?"; a character above
    // U+FFFF as its UTF-16 surrogate pair. Stops at the first NUL.
    static std::wstring TranslateRtfText(const std::wstring& text);

    // A font name for the font table: characters above U+007F as
    // "\u" + decimal + "\?"; "\" "{" "}" escaped; ";" and control characters
    // dropped, so that a name cannot end its entry or the table.
    static std::wstring TranslateFontName(const std::wstring& name);

    // A link target for a quoted HYPERLINK field instruction: percent-encoded
    // as a URI (so no quote, blank, brace, backslash or character above
    // U+007F is left), then escaped as text, so that a target can neither end
    // the argument, close the field nor bring control words of its own.
    static std::wstring TranslateLinkTarget(const std::wstring& target);

    // "\cols" + count when a flow of that many blocks is written in columns.
    static bool HasMultiColumns(int blockCount, std::wstring& out);
    // The one-column reset after a flow in columns (page 2 onwards only).
    static std::wstring GetResetColumnAttributeStr(int pageIndex, int blockCount, bool& multiColumns, float pageWidth);

    static bool IsAscii(const std::wstring& text);
    // Every "{" has its "}" and no "}" comes early; escaped braces ("\{",
    // "\}") and escaped backslashes are not groups.
    static bool BracesBalance(const std::wstring& text);
};

}  // namespace nsRtf
