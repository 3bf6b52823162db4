#pragma once
// The text elements of an OCR-pages document: spans, paragraphs, breaks,
// links, text storages, page starts, page groups and text-box shapes, and
// the gap rule that turns the distance in front of a word into blanks or a
// tab, measured through the job's text-width callback.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "pagesold/XmlHelper.h"

namespace nsPagesWriterOld {

// What a text storage holds.
enum class StorageKind { Body, TextBox };

// One positioned sf:drawable-shape: a text box, or a vector shape with a
// path of its own (`path` set). `angle` is written only on a text box
// turned by more than 0 degrees.
struct ShapeElement {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float pathWidth = 0.0f;
    float pathHeight = 0.0f;
    std::wstring content;
    bool givenPath = false;
    std::wstring path;
    std::wstring styleName;
    int order = 0;
    float angle = -1.0f;
};

// The gap in front of a word and where a tab to it would stop.
struct WordGap {
    float gap = 0.0f;        // in: distance from the previous word's end; out: what the gap text covers
    float tabPosition = 0.0f;
    std::vector<float>* tabStops = nullptr;  // receives the position when a tab is written
};

// How a word is placed on its line.
struct WordPlacement {
    bool relativeTabs = false;  // tab stops count from the line origin (text boxes, cells)
    float lineOriginX = 0.0f;
};

class CPaegsTextHelperOld : public CXmlHelper {
public:
    explicit CPaegsTextHelperOld(GetStringWidthFunc widthFunc = nullptr) : m_pfnGetStringWidth(widthFunc) {}

    bool GetFontWidthFunc(const std::wstring& text, const std::wstring& font, float size, bool bold, bool italic,
                          float& width, float& height) const;
    // Measures the word's text, or one blank in its font when `blank` is set.
    bool GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height, bool blank) const;
    float GetOneSpaceWidth(const nsPDFData::CTextWord& word) const;
    std::wstring GetSpaceStr(WordGap& gap, float blankWidth) const;
    std::wstring GetSpaceNoUseTabStr(float& gap, float blankWidth) const;
    // The spans of one word with the gap in front of it.
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                 const std::wstring& wordStyle, const std::wstring& spaceStyle, float& gap,
                                 std::vector<float>& tabStops, const WordPlacement& placement) const;
    // GetTextWordsStr in its two steps: the blanks or tab in front of the
    // word, then its spans. Only a tab takes the space style's span
    // (GapNeedsItsOwnSpan), so only a tab needs that style.
    std::wstring GetWordGapStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous, float& gap,
                               std::vector<float>& tabStops, const WordPlacement& placement) const;
    std::wstring GetWordSpansStr(const nsPDFData::CTextWord& word, const std::wstring& gapText,
                                 const std::wstring& wordStyle, const std::wstring& spaceStyle) const;
    static bool GapNeedsItsOwnSpan(const std::wstring& gapText);
    std::wstring GetTextSpanElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetParagraphElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetBrElements() const { return L"<sf:br/>"; }
    std::wstring GetHyperLineElements(int linkType, const std::wstring& target, const std::wstring& content) const;
    std::wstring GetTextStorageElement(const std::wstring& content, StorageKind kind) const;
    std::wstring GetTextStoragePageStartElements(const std::wstring& content, int pageIndex) const;
    std::wstring GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyle) const;
    std::wstring GetTextBoxElements(const ShapeElement& shape) const;
    std::wstring GetPageGroupElements(int page, const std::wstring& content) const;
    std::wstring GetDrawablesElements(const std::wstring& content) const;

private:
    GetStringWidthFunc m_pfnGetStringWidth = nullptr;
};

}  // namespace nsPagesWriterOld
