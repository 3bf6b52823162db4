/*
 * Produces XML text in two ways: whole tags are joined in one expression by GetNode, and content
 * is added afterwards by inserting it at a marker in an existing string. The GetNodeWithAttriWStr
 * overloads turn each name and value into attribute text through CreateAttriWStr and hand the
 * result to GetNode. Colours take a separate path from float component to hex digits. The methods
 * keep no state between calls, so they need no particular order.
 */
#include "spreadsheet/borders/XmlHelper.h"

#include <cmath>
#include <cstdio>

#include "Common/StringHelper.h"

namespace nsXlsxBorders {

std::wstring CXmlHelper::GetXmlHeadInfoWStr() const {
    return L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
}

std::wstring CXmlHelper::CreateNodeWStr(std::wstring name) const { return L"<" + name + L"></" + name + L">"; }

std::wstring CXmlHelper::CreateSubNodeWStr(std::wstring name) const { return L"<" + name + L"/>"; }

std::wstring CXmlHelper::CreateAttriWStr(std::wstring name, std::wstring value) const {
    // The leading space lets attributes be appended straight to a tag name or to each other
    // without a separator.
    return L" " + name + L"=\"" + value + L"\"";
}

std::wstring CXmlHelper::GetNode(bool selfClosing, std::wstring name, std::wstring attributes) const {
    if (selfClosing) return L"<" + name + attributes + L"/>";
    return L"<" + name + attributes + L"></" + name + L">";
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, std::wstring name, std::wstring attr,
                                              std::wstring value) const {
    return GetNode(selfClosing, std::move(name), CreateAttriWStr(std::move(attr), std::move(value)));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, std::wstring name, std::wstring attr1,
                                              std::wstring value1, std::wstring attr2, std::wstring value2) const {
    return GetNode(selfClosing, std::move(name),
                   CreateAttriWStr(std::move(attr1), std::move(value1)) +
                       CreateAttriWStr(std::move(attr2), std::move(value2)));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, std::wstring name, std::wstring attr1,
                                              std::wstring value1, std::wstring attr2, std::wstring value2,
                                              std::wstring attr3, std::wstring value3) const {
    return GetNode(selfClosing, std::move(name),
                   CreateAttriWStr(std::move(attr1), std::move(value1)) +
                       CreateAttriWStr(std::move(attr2), std::move(value2)) +
                       CreateAttriWStr(std::move(attr3), std::move(value3)));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, int count, std::wstring name,
                                              const std::wstring* attrs, const std::wstring* values) const {
    std::wstring attributes;
    // A null array yields a node without attributes; otherwise both arrays must hold at least
    // count entries.
    for (int i = 0; i < count && attrs && values; ++i) attributes += CreateAttriWStr(attrs[i], values[i]);
    return GetNode(selfClosing, std::move(name), attributes);
}

std::wstring CXmlHelper::GetNodeWithContentWStr(std::wstring name, std::wstring content) const {
    std::wstring node = CreateNodeWStr(std::move(name));
    // The node is still empty here, so the first marker is its own closing tag: for name b it sits
    // at index 3, right after the opening tag. Closing tags inside content do not matter, because
    // the search runs before the insertion.
    CombineWStr(node, content, L"</");
    return node;
}

bool CXmlHelper::CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const {
    position = text.find(marker);
    return position != std::wstring::npos;
}

void CXmlHelper::CombineWStr(std::wstring& text, const std::wstring& fragment, const std::wstring& marker) const {
    size_t position = 0;
    // Only the first match is used. Once a parent has a child element, the bare "</" finds the
    // child's closing tag, so a later sibling needs a marker naming the parent.
    if (CanCombineWStr(text, marker, position)) text.insert(position, fragment);
}

void CXmlHelper::GetHexadecimal(int value, std::wstring& out) const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned int>(value));
    out.clear();
    utf8string_to_wstring(buffer, out);
}

std::wstring CXmlHelper::GetHexColorWstring(float component) const {
    if (component == 0.0f) return L"00";
    // Truncation toward zero; NaN and values beyond the int range are clamped
    // so that a broken colour never reaches undefined behaviour.
    int value = 0;
    // NaN fails every comparison, so it must be caught first or it would reach the cast. As a
    // float, 2147483647 rounds up to 2^31, the first value an int cannot hold, hence >=.
    if (std::isnan(component)) value = 0;
    else if (component >= 2147483647.0f) value = 2147483647;
    else if (component <= -2147483648.0f) value = -2147483647 - 1;
    else value = static_cast<int>(component);
    std::wstring digits;
    GetHexadecimal(value, digits);
    // 10.7 truncates to 10, gives "A" and becomes "0A"; 255 gives "FF" unchanged.
    if (digits.size() == 1) digits.insert(digits.begin(), L'0');
    return digits;
}

std::wstring CXmlHelper::ConvertRGBColorToWstring(float red, float green, float blue) const {
    // Six digits result only for components above -1 and below 256: (255, 128, 0) gives FF8000,
    // while 256 alone already gives three digits.
    return GetHexColorWstring(red) + GetHexColorWstring(green) + GetHexColorWstring(blue);
}

}  // namespace nsXlsxBorders
