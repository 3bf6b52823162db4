#pragma once
// Text boxes of a slide: measuring words, the text between them, spans,
// paragraphs, links and the shape element that holds a text box (or, in its
// graphic form, a painted path).
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "keynote/KeynoteXmlHelper.h"

namespace nsKeynoteWriter {

// What one sf:shape element carries.
struct ShapeElement {
    float x = 0, y = 0, naturalWidth = 0, naturalHeight = 0, width = 0, height = 0;
    std::wstring text;        // the sf:text of a text box; empty for a graphic
    bool graphic = false;     // a painted path rather than a text box
    std::wstring path;        // the graphic's path
    std::wstring styleIdent;  // the graphic's style
    int shapeNum = 0;
    float angle = -1;         // written for a text box when above 0
    int objectNum = 0;
    int slide = 0;
};

class CKeynoteTextHelper : public CXmlHelper {
public:
    explicit CKeynoteTextHelper(GetStringWidthFunc widthCallback) : m_pfnGetStringWidth(widthCallback) {}

    // The width and height of the word's text, or of one blank in its font.
    // A word that cannot be measured takes its box from the page; a blank
    // that cannot be measured stays 0 (then gaps become tabs).
    bool GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height, bool oneBlank) const;
    std::wstring GetSpaceStr(float tabPos, float& gap, float spaceWidth, std::vector<float>& tabs) const;
    std::wstring GetSpaceNoUseTabStr(float tabPos, float& gap, float spaceWidth) const;
    // The word's span, after the span of its gap when that gap is a tab
    // (whose stop is `tabPos`, from the box's start along the line).
    // Blanks open the word's own span and no gap writes nothing, so only a
    // tab refers to the space style: `spaceStyleUsed` says whether it did.
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                 const std::wstring& charStyle, const std::wstring& spaceStyle, float& gap,
                                 std::vector<float>& tabs, float tabPos, bool& spaceStyleUsed) const;
    std::wstring GetTextSpanElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetParagraphElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetBrElements() const { return L"<sf:br/>"; }
    std::wstring GetHyperLineElements(int linkType, const std::wstring& target, const std::wstring& content) const;
    std::wstring GetTextStorageElement(const std::wstring& content, bool textBox, int objectNum,
                                       const std::wstring& sheetIdent) const;
    std::wstring GetTextBoxLayoutElements(const std::wstring& storage, const std::wstring& layoutIdent,
                                          int objectNum) const;
    std::wstring GetTextBoxElements(const ShapeElement& shape) const;

    // The name the writer gives a font (and measures it by).
    static std::wstring WrittenFontName(const std::wstring& name);

private:
    GetStringWidthFunc m_pfnGetStringWidth;
};

}  // namespace nsKeynoteWriter
