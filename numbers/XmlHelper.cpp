#include "numbers/XmlHelper.h"

#include <chrono>
#include <locale>
#include <mutex>
#include <random>

namespace nsNumbersWriter {

namespace {

constexpr int kIdentifierDigits = 32;
constexpr int kHexDigitCount = 16;
constexpr int kFloatPrecision = 6;  // what a default-formatted stream gives

// One generator for the whole process, seeded on first use; the worker
// thread is its only regular user, the lock only keeps a test's reseed safe.
struct IdentifierSource {
    std::mutex lock;
    std::mt19937_64 engine;
    bool seeded = false;
};

IdentifierSource& Source() {
    static IdentifierSource source;
    return source;
}

void Prepare(std::wostringstream& stream) {
    stream.imbue(std::locale::classic());
    stream.precision(kFloatPrecision);
}

}  // namespace

void SeedRandomIdentifiers(std::uint64_t seed) {
    IdentifierSource& source = Source();
    std::lock_guard<std::mutex> guard(source.lock);
    source.engine.seed(seed);
    source.seeded = true;
}

std::wstring CXmlHelper::CreateNodeWStr(const std::wstring& name) const {
    return L"<" + name + L"></" + name + L">";
}

std::wstring CXmlHelper::CreateSubNodeWStr(const std::wstring& name) const { return L"<" + name + L"/>"; }

std::wstring CXmlHelper::CreateAttriWStr(const std::wstring& attr, const std::wstring& value) const {
    return L" " + attr + L"=\"" + value + L"\"";
}

std::wstring CXmlHelper::GetNode(NodeForm form, const std::wstring& name, const std::wstring& attrs) const {
    if (form == NodeForm::Empty) return L"<" + name + attrs + L"/>";
    return L"<" + name + attrs + L"></" + name + L">";
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1) const {
    return GetNode(form, name, CreateAttriWStr(attr1, value1));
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

std::wstring CXmlHelper::GetNodeWithAttriWStr(NodeForm form, int count, const std::wstring& name,
                                              const std::wstring* attrs, const std::wstring* values) const {
    std::wstring all;
    for (int index = 0; index < count; ++index) all += CreateAttriWStr(attrs[index], values[index]);
    return GetNode(form, name, all);
}

std::wstring CXmlHelper::GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const {
    return L"<" + name + L">" + content + L"</" + name + L">";
}

std::wstring CXmlHelper::GetXmlHeadInfoWStr() const { return L"<?xml version=\"1.0\" ?>"; }

bool CXmlHelper::CanCombineWStr(const std::wstring& target, const std::wstring& marker, size_t& pos) const {
    pos = target.find(marker);
    return pos != std::wstring::npos;
}

void CXmlHelper::CombineWStr(std::wstring& target, const std::wstring& insert, const std::wstring& marker) const {
    size_t pos = 0;
    if (CanCombineWStr(target, marker, pos)) target.insert(pos, insert);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value) const {
    std::wostringstream stream;
    return ConvertValueToWStrByWStream(value, stream);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value) const {
    std::wostringstream stream;
    return ConvertValueToWStrByWStream(value, stream);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value, std::wostringstream& stream) const {
    Prepare(stream);
    stream << static_cast<double>(value);
    return stream.str();
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value, std::wostringstream& stream) const {
    Prepare(stream);
    stream << value;
    return stream.str();
}

void CXmlHelper::GetHexadecimal(int value, std::wstring& out) const {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    unsigned int rest = static_cast<unsigned int>(value);
    out.clear();
    do {
        out.insert(out.begin(), kDigits[rest % kHexDigitCount]);
        rest /= kHexDigitCount;
    } while (rest != 0);
}

std::wstring CXmlHelper::GetHexColorWstring(float component) const {
    if (component == 0.0f) return L"00";
    std::wstring digits;
    GetHexadecimal(static_cast<int>(component), digits);
    if (digits.size() == 1) digits.insert(digits.begin(), L'0');
    return digits;
}

std::wstring CXmlHelper::ConvertRGBColorToWstring(float red, float green, float blue) const {
    return GetHexColorWstring(red) + GetHexColorWstring(green) + GetHexColorWstring(blue);
}

std::wstring CXmlHelper::GetRandNumWString() const {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    IdentifierSource& source = Source();
    std::lock_guard<std::mutex> guard(source.lock);
    if (!source.seeded) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        source.engine.seed(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
        source.seeded = true;
    }
    std::uniform_int_distribution<int> digit(0, kHexDigitCount - 1);
    std::wstring id;
    id.reserve(kIdentifierDigits);
    for (int place = 0; place < kIdentifierDigits; ++place) id += kDigits[digit(source.engine)];
    return id;
}

}  // namespace nsNumbersWriter
