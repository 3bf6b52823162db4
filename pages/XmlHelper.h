#pragma once
// The string toolkit all Pages '09 XML is built with: element and
// attribute text, insertion of content into an element, numbers as text and
// random identifiers. Shared by both Pages writers (pages/, pagesold/).
//
// Nothing here escapes: callers escape what comes from the document (word
// text, link targets, font names); generated names and numbers need none.
#include <string>
#include <vector>

namespace nsPagesWriter {

// Whether an element is written as "<name .../>" or "<name ...></name>".
enum class NodeForm { Closed, Open };

// One attribute of an element, written as ` name="value"`.
struct XmlAttribute {
    std::wstring name;
    std::wstring value;
};

class CXmlHelper {
public:
    // "<name></name>"
    std::wstring CreateNodeWStr(const std::wstring& name) const;
    // "<name/>"
    std::wstring CreateSubNodeWStr(const std::wstring& name) const;
    // ` name="value"`
    std::wstring CreateAttriWStr(const std::wstring& name, const std::wstring& value) const;
    // True with the position of the first occurrence of marker in text.
    bool CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const;
    // Inserts insertion just before the first marker; text unchanged when absent.
    void CombineWStr(std::wstring& text, const std::wstring& insertion, const std::wstring& marker) const;
    // "<name" + attributes, then "/>" (closed) or "></name>" (open).
    std::wstring GetNode(NodeForm form, const std::wstring& name, const std::wstring& attributes) const;
    std::wstring GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr,
                                      const std::wstring& value) const;
    std::wstring GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2) const;
    std::wstring GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2, const std::wstring& attr3,
                                      const std::wstring& value3) const;
    // The attributes in list order; none for an empty list.
    std::wstring GetNodeWithAttriWStr(NodeForm form, const std::wstring& name,
                                      const std::vector<XmlAttribute>& attributes) const;
    // "<name>" + content + "</name>"
    std::wstring GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const;
    // The default text form of a wide stream in the classic locale: at most
    // six significant digits, no trailing zeros, exponent form below 1e-4 and
    // from 1e6 on (1234567 -> "1.23457e+06").
    static std::wstring ConvertValueToWStrByWStream(float value);
    static std::wstring ConvertValueToWStrByWStream(double value);
    static std::wstring ConvertValueToWStrByWStream(int value);
    // 32 upper-case hexadecimal digits, new on every call.
    static std::wstring GetRandNumWString();
};

}  // namespace nsPagesWriter
