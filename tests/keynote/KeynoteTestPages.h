#pragma once
// Hand-built page-model pieces and a width callback whose numbers can be
// worked out by hand: every character is half the size wide, and a text is
// as high as its size.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace keynotetest {

using namespace nsPDFData;

inline bool StubWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width,
                      float& height) {
    width = 0.5f * size * float(text.size());
    height = size;
    return true;
}

// A callback that knows no font at all.
inline bool NoFontWidth(const std::wstring&, const std::wstring&, float, bool, bool, float& width, float& height) {
    width = height = 0;
    return false;
}

inline CTextWord* Word(const std::wstring& text, float x, float size = 10.0f, const std::wstring& font = L"Arial") {
    CTextWord* w = new CTextWord();
    w->m_strText = text;
    w->m_font.m_strName = font;
    w->m_font.m_fSize = size;
    w->m_color = CColor(0, 0, 0, 255);
    w->m_layout = CLayout(x, 0, 0.5f * size * float(text.size()), size);
    return w;
}

inline CTextLine* Line(std::vector<CTextWord*> words, CLayout box) {
    CTextLine* l = new CTextLine(CTextBase::emLine);
    l->m_layout = box;
    for (CTextWord* w : words) {
        w->m_layout.pos.y = box.pos.y;
        l->m_lstTextWords.push_back(w);
    }
    return l;
}

inline CTextLine* Container(int type, std::vector<CTextBase*> children, CLayout box) {
    CTextLine* c = new CTextLine(type);
    c->m_layout = box;
    for (CTextBase* ch : children) c->m_lstTextLines.push_back(ch);
    return c;
}

inline CLogicUnitCell* Cell(int sr, int sc, int er, int ec, CTextLine* text = nullptr) {
    CLogicUnitCell* c = new CLogicUnitCell();
    c->m_startUnitCell = CBaseUnitCellNum(sr, sc);
    c->m_endUnitCell = CBaseUnitCellNum(er, ec);
    c->m_pText = text;
    return c;
}

inline CLogicTable* Table(std::vector<float> rows, std::vector<float> cols, std::vector<CLogicUnitCell*> cells) {
    CLogicTable* t = new CLogicTable();
    t->m_vecRowPos = rows;
    t->m_vecColPos = cols;
    if (rows.size() >= 2 && cols.size() >= 2)
        t->m_layout = CLayout(cols.front(), rows.front(), cols.back() - cols.front(), rows.back() - rows.front());
    t->m_vecLogicCells = cells;
    return t;
}

inline size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace keynotetest
