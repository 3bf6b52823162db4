#pragma once
// Hand-built pages with recognised tables for the border-based spreadsheet
// writer tests, and a predictable width callback.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace bordertest {

using namespace nsPDFData;

// Width of " " reported by the callback in points (0 makes it fail for
// spaces); any other text is 0.5 x size per character, 1.2 x size high.
inline float g_space = 3.0f;

inline bool Width(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0;
    h = 0;
    if (text == L" ") {
        if (g_space <= 0) return false;
        w = g_space;
        h = 1.2f * size;
        return true;
    }
    w = 0.5f * size * static_cast<float>(text.size());
    h = 1.2f * size;
    return true;
}

inline CTextWord* Word(const std::wstring& text, float x, float y = 0, float w = 0, float size = 10,
                       const std::wstring& font = L"Arial") {
    auto* word = new CTextWord;
    word->m_strText = text;
    word->m_layout = CLayout(x, y, w > 0 ? w : 0.5f * size * static_cast<float>(text.size()), size);
    word->m_font.m_strName = font;
    word->m_font.m_fSize = size;
    word->m_color = CColor(0, 0, 0, 1);
    return word;
}

inline CTextLine* Line(std::initializer_list<CTextWord*> words, float height = 12) {
    auto* line = new CTextLine(CTextBase::emLine);
    float x = 1e9f, y = 1e9f;
    for (CTextWord* w : words) {
        line->m_lstTextWords.push_back(w);
        x = std::min(x, w->m_layout.pos.x);
        y = std::min(y, w->m_layout.pos.y);
    }
    line->m_layout = CLayout(words.size() ? x : 0, words.size() ? y : 0, 100, height);
    return line;
}

// A line of words separated by one space-width gap, starting at x.
inline CTextLine* Text(const std::wstring& text, float x = 10, float height = 12) {
    auto* line = new CTextLine(CTextBase::emLine);
    size_t start = 0;
    float pos = x;
    while (start <= text.size()) {
        size_t end = text.find(L' ', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring part = text.substr(start, end - start);
        if (!part.empty()) {
            CTextWord* w = Word(part, pos);
            line->m_lstTextWords.push_back(w);
            pos += w->m_layout.siz.sx + g_space;
        }
        start = end + 1;
    }
    line->m_layout = CLayout(x, 0, pos - x, height);
    return line;
}

inline CTextLine* Container(int type, std::initializer_list<CTextBase*> children, float x = 10) {
    auto* c = new CTextLine(type);
    for (CTextBase* child : children) c->m_lstTextLines.push_back(child);
    c->m_layout = CLayout(x, 0, 200, 100);
    return c;
}
inline CTextLine* Block(std::initializer_list<CTextBase*> children, float x = 10) {
    return Container(CTextBase::emBlock, children, x);
}

struct CellSpec {
    int r1, c1, r2, c2;
    std::vector<std::wstring> lines;  // one text per line; empty: no content
};

inline CLogicTable* Table(std::vector<float> rowPos, std::vector<float> colPos, const std::vector<CellSpec>& cells) {
    auto* t = new CLogicTable;
    t->m_vecRowPos = rowPos;
    t->m_vecColPos = colPos;
    for (const CellSpec& s : cells) {
        auto* cell = new CLogicUnitCell;
        cell->m_startUnitCell = CBaseUnitCellNum(s.r1, s.c1);
        cell->m_endUnitCell = CBaseUnitCellNum(s.r2, s.c2);
        if (!s.lines.empty()) {
            auto* content = new CTextLine(CTextBase::emBlock);
            // Cells outside the grid (for the robustness tests) sit at the table's left edge.
            const bool inside = s.c1 >= 1 && size_t(s.c1) <= colPos.size() && s.r1 >= 1 && size_t(s.r1) <= rowPos.size();
            const float x = (inside ? colPos[s.c1 - 1] : colPos.front()) + 2;
            content->m_layout = CLayout(x, inside ? rowPos[s.r1 - 1] : rowPos.front(), 10, 10);
            for (const std::wstring& l : s.lines) content->m_lstTextLines.push_back(Text(l, x));
            cell->m_pText = content;
        }
        t->m_vecLogicCells.push_back(cell);
    }
    return t;
}

// A table whose cells are all single unit cells holding the given texts, row by row.
inline CLogicTable* Grid(std::vector<float> rowPos, std::vector<float> colPos,
                         const std::vector<std::vector<std::wstring>>& texts) {
    std::vector<CellSpec> cells;
    for (size_t r = 0; r < texts.size(); ++r)
        for (size_t c = 0; c < texts[r].size(); ++c) {
            CellSpec s{int(r) + 1, int(c) + 1, int(r) + 1, int(c) + 1, {}};
            if (!texts[r][c].empty()) s.lines.push_back(texts[r][c]);
            cells.push_back(s);
        }
    return Table(rowPos, colPos, cells);
}

inline void SolidBorders(CLogicUnitCell* cell, float width = 0.5f) {
    CUnitCellBorderAttributes& b = cell->m_attributes;
    b.m_leftColor = b.m_rightColor = b.m_topColor = b.m_bottomColor = CColor(0, 0, 0, 255);
    b.m_fLeftWidth = b.m_fRightWidth = b.m_fTopWidth = b.m_fBottomWidth = width;
}

// A page of one flow holding the given blocks (the page owns them).
inline CTextPage* Page(std::initializer_list<CTextBase*> blocks) {
    auto* page = new CTextPage;
    page->m_lstTextFlows.push_back(Container(CTextBase::emFlow, blocks));
    return page;
}

}  // namespace bordertest
