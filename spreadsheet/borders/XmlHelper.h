#pragma once
// Builder of the XML text of the border-based spreadsheet writer. Elements are
// made empty first and filled by inserting text in front of a marker ("</"
// for children), so every piece is a plain wide string; nothing is escaped
// here, callers hand in text that is already XML-safe.
#include <string>

namespace nsXlsxBorders {

class CXmlHelper {
public:
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
    std::wstring GetXmlHeadInfoWStr() const;
    // "<a></a>"
    std::wstring CreateNodeWStr(std::wstring name) const;
    // "<a/>"
    std::wstring CreateSubNodeWStr(std::wstring name) const;
    // " a=\"b\""
    std::wstring CreateAttriWStr(std::wstring name, std::wstring value) const;
    // "<a" + attributes + "/>" or "<a" + attributes + "></a>"
    std::wstring GetNode(bool selfClosing, std::wstring name, std::wstring attributes) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, std::wstring name, std::wstring attr, std::wstring value) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, std::wstring name, std::wstring attr1, std::wstring value1,
                                      std::wstring attr2, std::wstring value2) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, std::wstring name, std::wstring attr1, std::wstring value1,
                                      std::wstring attr2, std::wstring value2, std::wstring attr3,
                                      std::wstring value3) const;
    // The first `count` pairs of the two arrays; no attribute for count <= 0.
    std::wstring GetNodeWithAttriWStr(bool selfClosing, int count, std::wstring name, const std::wstring* attrs,
                                      const std::wstring* values) const;
    // "<a>" + content + "</a>"
    std::wstring GetNodeWithContentWStr(std::wstring name, std::wstring content) const;

    // Index of the first occurrence of marker in text (an empty marker is
    // found at 0); false and npos when absent.
    bool CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const;
    // Inserts fragment at the first occurrence of marker; unchanged when absent.
    void CombineWStr(std::wstring& text, const std::wstring& fragment, const std::wstring& marker) const;

    // printf "%X" of the value (a negative value as its 32-bit two's complement).
    void GetHexadecimal(int value, std::wstring& out) const;
    // Two (or more) upper-case hex digits of one colour component: exactly 0
    // gives "00", otherwise the truncated value with a leading "0" when it has
    // one digit.
    std::wstring GetHexColorWstring(float component) const;
    // Red, green, blue: "RRGGBB".
    std::wstring ConvertRGBColorToWstring(float red, float green, float blue) const;
};

}  // namespace nsXlsxBorders
