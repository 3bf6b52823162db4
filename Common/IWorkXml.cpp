/*
 * Builds XML as wide strings for the callers to join into documents. The node builders end in
 * GetNode, which appends an attribute string already formed by CreateAttriWStr;
 * GetNodeWithContentWStr instead builds an empty node and lets CombineWStr insert into it. Random
 * ids come from one generator shared by the whole process behind a mutex, and SeedRandomIds
 * restarts that same generator. Two free functions stand beside the builders: one adjusts the gap
 * between words, the other composes a mail link.
 */
#include "Common/IWorkXml.h"

#include <cmath>
#include <locale>
#include <mutex>
#include <random>
#include <sstream>

namespace nsIWork {

namespace {

// One generator for the process: ids of two tables of one document must
// differ, which a clock seed in whole seconds cannot promise.
struct IdGenerator {
    std::mutex lock;
    std::mt19937_64 engine{std::random_device{}()};
};

// The function-local static is built on the first call, and the language makes that initialisation
// thread-safe. The engine itself is not, so a caller takes the lock before touching it.
IdGenerator& Generator() {
    static IdGenerator generator;
    return generator;
}

}  // namespace

float GapBetweenWords(float gap, const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word) {
    // Positions in a PDF round to well under 2 % of the size; the narrowest
    // blank of a text font is some 20 %.
    constexpr float kTouchingShareOfSize = 0.02f;
    const float size = previous.m_font.m_fSize;
    // At size 10 the limit is 0.2: a gap of 0.05 becomes the float just below 0, while 0.3 and
    // -0.05 come back unchanged. The negated test also returns a gap that is not a number as it
    // is, and with size 0 no gap qualifies.
    if (word.m_font.m_fSize != size || !(gap >= 0.0f && gap < kTouchingShareOfSize * size)) return gap;
    // Below 0, so no blank is written, and too small to change a line's width.
    return std::nextafter(0.0f, -1.0f);
}

void SeedRandomIds(std::uint64_t seed) {
    IdGenerator& g = Generator();
    std::lock_guard<std::mutex> hold(g.lock);
    g.engine.seed(seed);
}

std::wstring CXmlHelper::CreateNodeWStr(const std::wstring& name) const {
    return L"<" + name + L"></" + name + L">";
}

std::wstring CXmlHelper::CreateSubNodeWStr(const std::wstring& name) const { return L"<" + name + L"/>"; }

std::wstring CXmlHelper::CreateAttriWStr(const std::wstring& name, const std::wstring& value) const {
    return L" " + name + L"=\"" + value + L"\"";
}

std::wstring CXmlHelper::GetNode(bool empty, const std::wstring& name, const std::wstring& attributes) const {
    if (empty) return L"<" + name + attributes + L"/>";
    return L"<" + name + attributes + L"></" + name + L">";
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool empty, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1) const {
    return GetNode(empty, name, CreateAttriWStr(attr1, value1));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool empty, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2) const {
    return GetNode(empty, name, CreateAttriWStr(attr1, value1) + CreateAttriWStr(attr2, value2));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool empty, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2, const std::wstring& attr3,
                                              const std::wstring& value3) const {
    return GetNode(empty, name,
                   CreateAttriWStr(attr1, value1) + CreateAttriWStr(attr2, value2) + CreateAttriWStr(attr3, value3));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool empty, int count, const std::wstring& name,
                                              const std::wstring* names, const std::wstring* values) const {
    std::wstring attributes;
    for (int i = 0; i < count; ++i) attributes += CreateAttriWStr(names[i], values[i]);
    return GetNode(empty, name, attributes);
}

std::wstring CXmlHelper::GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const {
    std::wstring node = CreateNodeWStr(name);
    // The search runs over the fresh node before the content is in it, so end tags inside the
    // content cannot mislead it: "a" with "<b/>" goes from "<a></a>" to "<a><b/></a>".
    CombineWStr(node, content, L"</");
    return node;
}

bool CXmlHelper::CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const {
    position = text.find(marker);
    return position != std::wstring::npos;
}

void CXmlHelper::CombineWStr(std::wstring& target, const std::wstring& insertion,
                             const std::wstring& marker) const {
    size_t position = 0;
    if (CanCombineWStr(target, marker, position)) target.insert(position, insertion);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value) const {
    // Imbued explicitly: the window sets the user's locale for the process.
    std::wostringstream stream;
    // A locale with a decimal comma would otherwise turn 1234.5 into text that XML readers do not
    // take as a number.
    stream.imbue(std::locale::classic());
    stream << static_cast<double>(value);
    return stream.str();
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value) const { return std::to_wstring(value); }

std::wstring CXmlHelper::GetRandNumWString() const {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    constexpr unsigned kDigitCount = 16;
    constexpr int kIdLength = 32;
    IdGenerator& g = Generator();
    // Held for the whole id, so its 32 draws are consecutive and threads cannot interleave theirs;
    // after SeedRandomIds a single thread gets the same ids again.
    std::lock_guard<std::mutex> hold(g.lock);
    std::uniform_int_distribution<unsigned> digit(0, kDigitCount - 1);
    std::wstring id;
    id.reserve(kIdLength);
    for (int i = 0; i < kIdLength; ++i) id += kDigits[digit(g.engine)];
    return id;
}

std::wstring MailLinkHref(const std::wstring& escapedAddress) {
    // The ampersand is written as an entity because the result goes into an attribute as it
    // stands; an address ending in "?cc=x" continues with "&amp;subject=".
    const wchar_t* join = escapedAddress.find(L'?') == std::wstring::npos ? L"?" : L"&amp;";
    return L"mailto:" + escapedAddress + join + L"subject=email%20subject";
}

}  // namespace nsIWork
