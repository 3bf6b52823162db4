#include "pages/XmlHelper.h"

#include <locale>
#include <random>
#include <sstream>

namespace nsPagesWriter {

namespace {
constexpr int kRandomIdDigits = 32;  // the width of an iWork table-model identifier
constexpr int kHexDigitCount = 16;
}  // namespace

std::wstring CXmlHelper::CreateNodeWStr(const std::wstring& name) const {
    return L"<" + name + L"></" + name + L">";
}

std::wstring CXmlHelper::CreateSubNodeWStr(const std::wstring& name) const { return L"<" + name + L"/>"; }

std::wstring CXmlHelper::CreateAttriWStr(const std::wstring& name, const std::wstring& value) const {
    return L" " + name + L"=\"" + value + L"\"";
}

bool CXmlHelper::CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const {
    size_t found = text.find(marker);
    if (found == std::wstring::npos) return false;
    position = found;
    return true;
}

void CXmlHelper::CombineWStr(std::wstring& text, const std::wstring& insertion, const std::wstring& marker) const {
    size_t position = 0;
    if (CanCombineWStr(text, marker, position)) text.insert(position, insertion);
}

std::wstring CXmlHelper::GetNode(NodeForm form, const std::wstring& name, const std::wstring& attributes) const {
    std::wstring text = L"<" + name + attributes;
    if (form == NodeForm::Closed) return text + L"/>";
    return text + L"></" + name + L">";
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr,
                                              const std::wstring& value) const {
    return GetNode(form, name, CreateAttriWStr(attr, value));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2) const {
    return GetNode(form, name, CreateAttriWStr(attr1, value1) + CreateAttriWStr(attr2, value2));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2, const std::wstring& attr3,
                                              const std::wstring& value3) const {
    return GetNode(form, name,
                   CreateAttriWStr(attr1, value1) + CreateAttriWStr(attr2, value2) + CreateAttriWStr(attr3, value3));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name,
                                              const std::vector<XmlAttribute>& attributes) const {
    std::wstring text;
    for (const auto& attribute : attributes) text += CreateAttriWStr(attribute.name, attribute.value);
    return GetNode(form, name, text);
}

std::wstring CXmlHelper::GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const {
    std::wstring node = CreateNodeWStr(name);
    CombineWStr(node, content, L"</");
    return node;
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value) {
    return ConvertValueToWStrByWStream(double(value));
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(double value) {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value) {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::wstring CXmlHelper::GetRandNumWString() {
    // Seeded once per thread from the system's entropy source, so identifiers
    // drawn within one second still differ.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, kHexDigitCount - 1);
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(kRandomIdDigits);
    for (int place = 0; place < kRandomIdDigits; ++place) text += kDigits[digit(engine)];
    return text;
}

}  // namespace nsPagesWriter
