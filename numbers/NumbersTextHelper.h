#pragma once
// Text-box shapes: every sf:shape of a sheet, the text boxes that carry page
// text and the shapes made from vector graphics, and the sf:text element
// that holds a text box's text storage.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "numbers/XmlHelper.h"

namespace nsNumbersWriter {

enum class ShapeKind { TextBox, Graphic };

// One shape: its box on the sheet (points), the outline's extent, and for a
// graphic its own path and style. A text box is outlined by its rectangle
// and uses the text-box style.
struct ShapeElementInput {
    float x = 0.0f, y = 0.0f;
    float width = 0.0f, height = 0.0f;
    float pathWidth = 0.0f, pathHeight = 0.0f;
    std::wstring content;
    ShapeKind kind = ShapeKind::TextBox;
    std::wstring path;
    std::wstring styleId;
    int shapeNumber = 0;
    float angle = 0.0f;  // degrees; written for a text box above 0
    int geometryNumber = 0;
};

// What GetWordWidAndHei measures: the word's text or one blank in its font.
enum class MeasureText { Word, OneBlank };

// The names a word's text gets in its spans: its character style and the
// style of the blanks in front of it.
struct WordStyleNames {
    std::wstring character;
    std::wstring space;
};

// The font a word is measured in: two names the system writes are measured
// under their PostScript names.
std::wstring MeasuredFontName(const std::wstring& name);

class CNumbersTextHelper : public CXmlHelper {
public:
    CNumbersTextHelper() = default;
    explicit CNumbersTextHelper(GetStringWidthFunc widthFunc) : m_pfnGetWidth(widthFunc) {}

    // The wrappers of a text box take their content by value and build
    // around it in its own buffer: moved in, the text of a page of many
    // words is not copied once per wrapper.
    std::wstring GetTextBoxElements(ShapeElementInput shape) const;
    std::wstring GetTextBoxLayoutElements(std::wstring content, const std::wstring& layoutStyleId, int number) const;
    // The outline of a text box: its rectangle from the lower-left corner.
    std::wstring GetTextBoxOutline(float width, float height) const;
    GetStringWidthFunc WidthFunc() const { return m_pfnGetWidth; }

    // Text runs. Measures go through the job's width callback; a callback
    // that cannot measure leaves both sizes 0 and gives false.
    bool GetFontWidthFunc(const std::wstring& text, const std::wstring& fontName, float size, bool bold,
                          bool italic, float& width, float& height) const;
    bool GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height, MeasureText what) const;
    float GetOneSpaceWidth(const nsPDFData::CTextWord& word) const;
    // The blanks or tab standing for the gap in front of a word; the gap
    // becomes the width the written characters stand for.
    std::wstring GetSpaceStr(float tabPosition, float& gap, float spaceWidth, std::vector<float>& tabStops) const;
    // The same for symbol fonts, where a tab is never written.
    std::wstring GetSpaceNoUseTabStr(float& gap, float spaceWidth) const;
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                 const WordStyleNames& styles, float& gap, std::vector<float>& tabStops,
                                 float tabEdge) const;
    // GetTextWordsStr in its two steps: the blanks or tab in front of the
    // word, then its spans. Only spaces that hold a tab take the space
    // style's span (SpacesNeedTheirOwnSpan), so only they need that style.
    std::wstring GetWordSpacesStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous, float& gap,
                                  std::vector<float>& tabStops, float tabEdge) const;
    std::wstring GetWordSpansStr(const nsPDFData::CTextWord& word, const std::wstring& spaces,
                                 const WordStyleNames& styles) const;
    static bool SpacesNeedTheirOwnSpan(const std::wstring& spaces);
    std::wstring GetTextSpanElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetParagraphElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetBrElements() const;
    std::wstring GetHyperLineElements(int linkKind, const std::wstring& target, const std::wstring& content) const;
    std::wstring GetTextStorageElement(std::wstring content, int number) const;

private:
    GetStringWidthFunc m_pfnGetWidth = nullptr;
};

}  // namespace nsNumbersWriter
