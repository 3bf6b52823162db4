/*
 * Builds the small pieces of XML text from which the Pages writers put a document together, as
 * plain string work with no tree behind it. Element, attribute and insertion calls go to one
 * shared toolkit object, and the overloads that take attributes join them into one string and then
 * pass through GetNode. The marker search, the double conversion and the identifier draw are
 * worked out here. Nothing is remembered between calls except the identifier generator, which
 * lives on in each thread.
 */
#include "pages/XmlHelper.h"

#include "Common/IWorkXml.h"

#include <locale>
#include <random>
#include <sstream>

namespace nsPagesWriter {

namespace {
constexpr int kRandomIdDigits = 32;  // the width of an iWork table-model identifier
constexpr int kHexDigitCount = 16;

// The element, attribute, insertion and number rules are those of every
// iWork writer; the shared toolkit holds them. Finding a marker
// (CanCombineWStr) and the identifiers stay this writer's own: a miss leaves
// the caller's position as it was, and each thread draws from its own
// generator.
const nsIWork::CXmlHelper& Shared() {
    // Built on the first call and then kept; C++ guarantees that threads arriving together still
    // construct it once.
    static const nsIWork::CXmlHelper shared;
    return shared;
}
}  // namespace

std::wstring CXmlHelper::CreateNodeWStr(const std::wstring& name) const { return Shared().CreateNodeWStr(name); }

std::wstring CXmlHelper::CreateSubNodeWStr(const std::wstring& name) const { return Shared().CreateSubNodeWStr(name); }

std::wstring CXmlHelper::CreateAttriWStr(const std::wstring& name, const std::wstring& value) const {
    return Shared().CreateAttriWStr(name, value);
}

// The search result goes through a local so that npos never reaches the caller as a position. In
// abcabc the marker c gives true and position 2; an empty marker is found at 0.
bool CXmlHelper::CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const {
    size_t found = text.find(marker);
    if (found == std::wstring::npos) return false;
    position = found;
    return true;
}

void CXmlHelper::CombineWStr(std::wstring& text, const std::wstring& insertion, const std::wstring& marker) const {
    Shared().CombineWStr(text, insertion, marker);
}

std::wstring CXmlHelper::GetNode(NodeForm form, const std::wstring& name, const std::wstring& attributes) const {
    return Shared().GetNode(form == NodeForm::Closed, name, attributes);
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

// List order is kept and names are not compared: a name given twice is written twice, which XML
// forbids, so the caller must pass distinct names.
std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name,
                                              const std::vector<XmlAttribute>& attributes) const {
    std::wstring text;
    for (const auto& attribute : attributes) text += CreateAttriWStr(attribute.name, attribute.value);
    return GetNode(form, name, text);
}

std::wstring CXmlHelper::GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const {
    return Shared().GetNodeWithContentWStr(name, content);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value) { return Shared().ConvertValueToWStrByWStream(value); }

std::wstring CXmlHelper::ConvertValueToWStrByWStream(double value) {
    std::wostringstream stream;
    // The classic locale keeps the decimal sign a point and adds no digit grouping; under a global
    // locale that writes commas, 0.5 would otherwise come out as 0,5.
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value) { return Shared().ConvertValueToWStrByWStream(value); }

std::wstring CXmlHelper::GetRandNumWString() {
    // Seeded once per thread from the system's entropy source, so identifiers
    // drawn within one second still differ.
    thread_local std::mt19937 engine{std::random_device{}()};
    // Both ends are included, so the draw gives 0 to 15, the valid indexes into the sixteen digits
    // below; an upper end of 16 would pick the string's terminating null.
    std::uniform_int_distribution<int> digit(0, kHexDigitCount - 1);
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(kRandomIdDigits);
    for (int place = 0; place < kRandomIdDigits; ++place) text += kDigits[digit(engine)];
    return text;
}

}  // namespace nsPagesWriter
