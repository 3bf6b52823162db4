#pragma once
// The text builder every part of the Numbers writer makes its XML with:
// elements, attributes, content put into a built element, number text and
// the random global identifiers of sheets and tables. It escapes nothing;
// text from the page is escaped by the caller before it gets here.
#include <cstdint>
#include <sstream>
#include <string>

namespace nsNumbersWriter {

// Whether GetNode closes the start tag at once ("<a/>") or writes an end
// tag that content can later be put before ("<a></a>").
enum class NodeForm { Open, Empty };

class CXmlHelper {
public:
    std::wstring CreateNodeWStr(const std::wstring& name) const;
    std::wstring CreateSubNodeWStr(const std::wstring& name) const;
    std::wstring CreateAttriWStr(const std::wstring& attr, const std::wstring& value) const;
    std::wstring GetNode(NodeForm form, const std::wstring& name, const std::wstring& attrs) const;
    std::wstring GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1) const;
    std::wstring GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2) const;
    std::wstring GetNodeWithAttriWStr(NodeForm form, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2, const std::wstring& attr3,
                                      const std::wstring& value3) const;
    std::wstring GetNodeWithAttriWStr(NodeForm form, int count, const std::wstring& name, const std::wstring* attrs,
                                      const std::wstring* values) const;
    std::wstring GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const;
    std::wstring GetXmlHeadInfoWStr() const;

    // pos gets the first place of marker in target (npos when absent).
    bool CanCombineWStr(const std::wstring& target, const std::wstring& marker, size_t& pos) const;
    // Inserts `insert` at the first occurrence of marker; no marker, no change.
    void CombineWStr(std::wstring& target, const std::wstring& insert, const std::wstring& marker) const;

    // What a default wide stream writes (six significant digits, general
    // notation), always in the classic locale.
    std::wstring ConvertValueToWStrByWStream(float value) const;
    std::wstring ConvertValueToWStrByWStream(int value) const;
    // The same text written into the caller's stream; returns all of its text.
    std::wstring ConvertValueToWStrByWStream(float value, std::wostringstream& stream) const;
    std::wstring ConvertValueToWStrByWStream(int value, std::wostringstream& stream) const;

    // Upper-case "%X" digits; a negative value gives its 32-bit two's complement.
    void GetHexadecimal(int value, std::wstring& out) const;
    std::wstring GetHexColorWstring(float component) const;
    std::wstring ConvertRGBColorToWstring(float red, float green, float blue) const;

    // 32 upper-case hexadecimal digits from the one generator of the process.
    std::wstring GetRandNumWString() const;
};

// Reseeds the process's identifier generator, so that tests get fixed
// identifiers. Without a call the generator is seeded once from the clock.
void SeedRandomIdentifiers(std::uint64_t seed);

}  // namespace nsNumbersWriter
