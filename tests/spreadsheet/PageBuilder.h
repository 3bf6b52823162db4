#pragma once
// Hand-built pages for the spreadsheet writer tests, and a predictable
// text-width callback.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace sstest {

using namespace nsPDFData;

// Width of " " that the test callback reports, in points; 0 makes it fail.
inline float g_spaceWidth = 5.0f;

inline bool TestWidth(const std::wstring& text, const std::wstring& /*font*/, float size, bool, bool, float& w,
                      float& h) {
    w = 0;
    h = 0;
    if (text == L" ") {
        if (g_spaceWidth <= 0) return false;
        w = g_spaceWidth;
    } else {
        w = 0.5f * size * static_cast<float>(text.size());
    }
    h = 1.2f * size;
    return true;
}

inline CTextWord* Word(const std::wstring& text, float x, float y, float w, float h, float size = 10.0f,
                       const std::wstring& font = L"Arial") {
    auto* word = new CTextWord;
    word->m_strText = text;
    word->m_layout = CLayout(x, y, w, h);
    word->m_font.m_strName = font;
    word->m_font.m_fSize = size;
    word->m_color = CColor(0, 0, 0, 255);
    return word;
}

// A line whose box spans its words (or the given box when it has none).
inline CTextLine* Line(std::initializer_list<CTextWord*> words, CLayout box = CLayout()) {
    auto* line = new CTextLine(CTextBase::emLine);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (CTextWord* w : words) {
        line->m_lstTextWords.push_back(w);
        x0 = std::min(x0, w->m_layout.pos.x);
        y0 = std::min(y0, w->m_layout.pos.y);
        x1 = std::max(x1, w->m_layout.pos.x + w->m_layout.siz.sx);
        y1 = std::max(y1, w->m_layout.pos.y + w->m_layout.siz.sy);
    }
    line->m_layout = words.size() ? CLayout(x0, y0, x1 - x0, y1 - y0) : box;
    return line;
}

// A one-word line: the commonest cell.
inline CTextLine* Text(const std::wstring& text, float x, float y, float w, float h = 10.0f, float size = 10.0f) {
    return Line({Word(text, x, y, w, h, size)});
}

inline CTextLine* Container(int type, std::initializer_list<CTextLine*> children) {
    auto* node = new CTextLine(type);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (CTextLine* c : children) {
        node->m_lstTextLines.push_back(c);
        x0 = std::min(x0, c->m_layout.pos.x);
        y0 = std::min(y0, c->m_layout.pos.y);
        x1 = std::max(x1, c->m_layout.pos.x + c->m_layout.siz.sx);
        y1 = std::max(y1, c->m_layout.pos.y + c->m_layout.siz.sy);
    }
    if (children.size()) node->m_layout = CLayout(x0, y0, x1 - x0, y1 - y0);
    return node;
}

// A page of the given size whose one flow holds one block per given node.
inline CTextPage* Page(std::vector<CTextLine*> nodes, float width = 612, float height = 792) {
    auto* page = new CTextPage;
    page->m_layout = CLayout(0, 0, width, height);
    auto* flow = new CTextLine(CTextBase::emFlow);
    for (CTextLine* n : nodes) {
        auto* block = new CTextLine(CTextBase::emBlock);
        block->m_layout = n->m_layout;
        block->m_lstTextLines.push_back(n);
        flow->m_lstTextLines.push_back(block);
    }
    page->m_lstTextFlows.push_back(flow);
    return page;
}

}  // namespace sstest
