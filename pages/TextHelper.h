#pragma once
// The XML text of a Pages document's text and drawables: the runs of a word,
// spans, paragraphs, breaks, links, text storages, the page-start group of
// each page, the positioned shape that carries text boxes and vector shapes,
// and the page group that collects a page's drawables.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "pages/XmlHelper.h"

namespace nsPagesWriter {

// What a text storage holds: the document body or the text of a text box.
enum class StorageKind { Body, TextBox };

// Whether a positioned shape carries text or is a vector shape with a path.
enum class ShapeKind { TextBox, Shape };

// One positioned sf:drawable-shape. `angle` is written only on a text box
// turned by more than 0 degrees; -1 means none.
struct ShapeElement {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float pathWidth = 0.0f;
    float pathHeight = 0.0f;
    std::wstring content;
    ShapeKind kind = ShapeKind::TextBox;
    std::wstring path;
    std::wstring styleName;
    int order = 0;
    float angle = -1.0f;
};

class CPaegsTextHelper : public CXmlHelper {
public:
    explicit CPaegsTextHelper(GetStringWidthFunc widthFunc = nullptr) : m_pfnGetStringWidth(widthFunc) {}

    std::wstring GetSpaceStr(int count) const;
    std::wstring GetTabStr(float tabPos) const;
    // The word's text in its character style, the blanks and tab after it in
    // the space style (or in the character style when there is none).
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const std::wstring& characterStyle,
                                 const std::wstring& spaceStyle) const;
    std::wstring GetTextSpanElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetParagraphElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetBrElements() const;
    // linkType 2 is a mail link; the target is escaped for the attribute.
    std::wstring GetHyperLineElements(int linkType, const std::wstring& target, const std::wstring& content) const;
    // The wrappers of a page's text take their content by value and build
    // around it in its own buffer: moved in, the text of a page of many
    // words is not copied once per wrapper.
    std::wstring GetTextStorageElement(std::wstring content, StorageKind kind) const;
    std::wstring GetTextStoragePageStartElements(const std::wstring& content, int pageIndex) const;
    std::wstring GetTextBoxLayoutElements(std::wstring content, const std::wstring& layoutStyle) const;
    std::wstring GetTextBoxElements(ShapeElement shape) const;
    std::wstring GetPageGroupElements(int page, std::wstring content) const;

    // Held for the job's text measurement; this writer measures nothing itself.
    GetStringWidthFunc widthFunc() const { return m_pfnGetStringWidth; }

private:
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;
};

}  // namespace nsPagesWriter
