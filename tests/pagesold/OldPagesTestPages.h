#pragma once
// Hand-built OCR page-model nodes and a deterministic text-width callback
// for the OCR-pages writer tests.
#include <initializer_list>
#include <memory>
#include <string>

#include "Common/BaseData/PDFData.h"

namespace oldpagestest {

using namespace nsPDFData;

// A blank is a third of the size (4 points at 12), every other character
// half the size; a word is 1.2 sizes high. Fonts named "Unmeasurable" fail.
inline bool FixedWidth(const std::wstring& text, const std::wstring& font, float size, bool, bool, float& width,
                       float& height) {
    width = 0.0f;
    height = 0.0f;
    if (font == L"Unmeasurable") return false;
    for (wchar_t c : text) width += c == L' ' ? size / 3.0f : size / 2.0f;
    height = size * 1.2f;
    return true;
}

inline CTextWord* Word(const std::wstring& text, float x, float y, float size = 12.0f,
                       const std::wstring& font = L"Times New Roman") {
    auto* word = new CTextWord;
    word->m_strText = text;
    word->m_layout = CLayout(x, y, float(text.size()) * size / 2.0f, size * 1.2f);
    word->m_font.m_strName = font;
    word->m_font.m_fSize = size;
    word->m_color = CColor(0, 0, 0, 1);
    return word;
}

inline CTextLine* Line(std::initializer_list<CTextWord*> words) {
    auto* line = new CTextLine(CTextBase::emLine);
    for (auto* word : words) line->m_lstTextWords.push_back(word);
    if (words.size()) line->m_layout = (*words.begin())->m_layout;
    return line;
}

inline CTextLine* Node(int type, CLayout box, std::initializer_list<CTextBase*> children) {
    auto* node = new CTextLine(type);
    node->m_layout = box;
    for (auto* child : children) node->m_lstTextLines.push_back(child);
    return node;
}

inline CTextLine* Block(CLayout box, std::initializer_list<CTextBase*> lines) {
    return Node(CTextBase::emBlock, box, lines);
}
inline CTextLine* Flow(std::initializer_list<CTextBase*> blocks) {
    return Node(CTextBase::emFlow, CLayout(0, 0, 0, 0), blocks);
}

inline std::unique_ptr<CTextPage> Page(float width = 612, float height = 792) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, width, height);
    return page;
}

}  // namespace oldpagestest
