/*
 * Supplies the XML text building of the Numbers writer, mostly by handing calls to one shared
 * toolkit object and turning the caller's NodeForm into the toolkit's bool on the way. The XML
 * head, the number conversions that use a caller's stream and the colour digits are worked out
 * here. A colour passes from ConvertRGBColorToWstring through GetHexColorWstring to
 * GetHexadecimal. CXmlHelper has no fields, so its calls need no set order.
 */
#include "numbers/XmlHelper.h"

#include "Common/IWorkXml.h"

#include <locale>

namespace nsNumbersWriter {

namespace {

constexpr int kHexDigitCount = 16;
constexpr int kFloatPrecision = 6;  // what a default-formatted stream gives

// Runs on each call because the caller's stream may carry another locale or precision: a decimal
// comma would turn 1.5 into "1,5", and digit grouping would split 1000.
void Prepare(std::wostringstream& stream) {
    stream.imbue(std::locale::classic());
    stream.precision(kFloatPrecision);
}

// The element, attribute and insertion rules are those of every iWork
// writer; the shared toolkit holds them.
const nsIWork::CXmlHelper& Shared() {
    // Built on the first call and reused after it; C++ runs the initialisation of a local static
    // once even when threads arrive together.
    static const nsIWork::CXmlHelper shared;
    return shared;
}

bool Empty(NodeForm form) { return form == NodeForm::Empty; }

}  // namespace

std::wstring CXmlHelper::CreateNodeWStr(const std::wstring& name) const { return Shared().CreateNodeWStr(name); }

std::wstring CXmlHelper::CreateSubNodeWStr(const std::wstring& name) const { return Shared().CreateSubNodeWStr(name); }

std::wstring CXmlHelper::CreateAttriWStr(const std::wstring& attr, const std::wstring& value) const {
    return Shared().CreateAttriWStr(attr, value);
}

std::wstring CXmlHelper::GetNode(NodeForm form, const std::wstring& name, const std::wstring& attrs) const {
    return Shared().GetNode(Empty(form), name, attrs);
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1) const {
    return Shared().GetNodeWithAttriWStr(Empty(form), name, attr1, value1);
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2) const {
    return Shared().GetNodeWithAttriWStr(Empty(form), name, attr1, value1, attr2, value2);
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2, const std::wstring& attr3,
                                              const std::wstring& value3) const {
    return Shared().GetNodeWithAttriWStr(Empty(form), name, attr1, value1, attr2, value2, attr3, value3);
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, int count, const std::wstring& name,
                                              const std::wstring* attrs, const std::wstring* values) const {
    return Shared().GetNodeWithAttriWStr(Empty(form), count, name, attrs, values);
}

std::wstring CXmlHelper::GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const {
    return Shared().GetNodeWithContentWStr(name, content);
}

// With no encoding named, an XML parser reads the bytes as UTF-8 unless a byte order mark or
// outside information says otherwise.
std::wstring CXmlHelper::GetXmlHeadInfoWStr() const { return L"<?xml version=\"1.0\" ?>"; }

bool CXmlHelper::CanCombineWStr(const std::wstring& target, const std::wstring& marker, size_t& pos) const {
    return Shared().CanCombineWStr(target, marker, pos);
}

void CXmlHelper::CombineWStr(std::wstring& target, const std::wstring& insert, const std::wstring& marker) const {
    Shared().CombineWStr(target, insert, marker);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value) const {
    return Shared().ConvertValueToWStrByWStream(value);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value) const {
    return Shared().ConvertValueToWStrByWStream(value);
}

// With default format flags, 0.1f gives "0.1" and 1234567.0f gives "1.23457e+06".
std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value, std::wostringstream& stream) const {
    Prepare(stream);
    stream << static_cast<double>(value);
    return stream.str();
}

// The stream is not emptied first: writing 1 and then 2 to the same one returns "12" from the
// second call.
std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value, std::wostringstream& stream) const {
    Prepare(stream);
    stream << value;
    return stream.str();
}

void CXmlHelper::GetHexadecimal(int value, std::wstring& out) const {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    // Unsigned, so that remainder and division also work for negative input: -1 becomes FFFFFFFF.
    unsigned int rest = static_cast<unsigned int>(value);
    out.clear();
    // The lowest digit comes first and each later one goes in front: 26 gives "A", then "1A".
    // Testing at the end lets 0 produce "0" instead of an empty string.
    do {
        out.insert(out.begin(), kDigits[rest % kHexDigitCount]);
        rest /= kHexDigitCount;
    } while (rest != 0);
}

// Expects a component on the 0 to 255 scale and drops its fraction: 15.9 becomes 15, "F", then
// "0F". From 256 up the result is longer than two digits.
std::wstring CXmlHelper::GetHexColorWstring(float component) const {
    if (component == 0.0f) return L"00";
    std::wstring digits;
    GetHexadecimal(static_cast<int>(component), digits);
    if (digits.size() == 1) digits.insert(digits.begin(), L'0');
    return digits;
}

// Six digits in red, green, blue order without a leading sign: 255, 128, 0 gives "FF8000".
std::wstring CXmlHelper::ConvertRGBColorToWstring(float red, float green, float blue) const {
    return GetHexColorWstring(red) + GetHexColorWstring(green) + GetHexColorWstring(blue);
}

std::wstring CXmlHelper::GetRandNumWString() const { return Shared().GetRandNumWString(); }

void SeedRandomIdentifiers(std::uint64_t seed) { nsIWork::SeedRandomIds(seed); }

}  // namespace nsNumbersWriter
