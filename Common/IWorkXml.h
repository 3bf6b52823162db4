#pragma once
// The string toolkit of the iWork '09 writers (Pages, Numbers, Keynote).
//
// Their XML is built as wide strings by concatenation, never as a tree:
// empty elements are written in the short form, and an element with content
// is built empty and filled in front of its first end-tag opener. Nothing is
// escaped here; the callers escape text that comes from a document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/BaseData/PDFData.h"

namespace nsIWork {

class CXmlHelper {
public:
    // "<name></name>"
    std::wstring CreateNodeWStr(const std::wstring& name) const;
    // "<name/>"
    std::wstring CreateSubNodeWStr(const std::wstring& name) const;
    // " name=\"value\"", the blank first.
    std::wstring CreateAttriWStr(const std::wstring& name, const std::wstring& value) const;
    // "<name" + attributes + ("/>" when empty, else "></name>").
    std::wstring GetNode(bool empty, const std::wstring& name, const std::wstring& attributes) const;
    std::wstring GetNodeWithAttriWStr(bool empty, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1) const;
    std::wstring GetNodeWithAttriWStr(bool empty, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2) const;
    std::wstring GetNodeWithAttriWStr(bool empty, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2, const std::wstring& attr3,
                                      const std::wstring& value3) const;
    // The first `count` pairs of the two arrays; neither is read for count <= 0.
    std::wstring GetNodeWithAttriWStr(bool empty, int count, const std::wstring& name, const std::wstring* names,
                                      const std::wstring* values) const;
    // "<name>" + content + "</name>"
    std::wstring GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const;

    // True with the index of the marker's first occurrence (0 for an empty
    // marker); false with npos when it does not occur.
    bool CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const;
    // Inserts `insertion` just before the first occurrence of `marker` (at the
    // front for an empty marker); leaves the target as it is without one.
    void CombineWStr(std::wstring& target, const std::wstring& insertion, const std::wstring& marker) const;

    // What a wide stream in the classic locale writes: six significant
    // digits, the shorter of fixed and exponent form ("612", "1234.57",
    // "1.23457e+06", "1e-05"). Never the process locale.
    std::wstring ConvertValueToWStrByWStream(float value) const;
    std::wstring ConvertValueToWStrByWStream(int value) const;

    // 32 upper-case hexadecimal digits from the process's one generator.
    std::wstring GetRandNumWString() const;
};

// The gap between two words of one line as the blank rules of the writers
// read it. A PDF that draws a word glyph by glyph, or changes the font
// inside a word, gives words of one size that touch within the rounding of
// their positions, a few hundredths of a point either side; such a gap is
// read as the negative gap of overlapping words, so that no blank splits
// the word wherever the rounding came out above 0. A word of another size
// (a superscript, a footnote mark) keeps the gap as it is. A gap to the
// edge of a text box is no gap between words and is never passed here.
float GapBetweenWords(float gap, const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);

// The href of a mail link: "mailto:", the address (already escaped for the
// attribute) and the subject every mail link of these writers carries. The
// subject joins with "?", or with "&" (written "&amp;") when the address
// already holds a query: a second "?" would make it part of the first
// query's value.
std::wstring MailLinkHref(const std::wstring& escapedAddress);

// Restarts the process's id generator from a fixed seed, so a test can
// repeat a sequence. The generator is otherwise seeded once from
// std::random_device.
void SeedRandomIds(std::uint64_t seed);

}  // namespace nsIWork
