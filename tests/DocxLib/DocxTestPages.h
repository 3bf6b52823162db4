/*
 * Builds page models in memory, so that a test can hand the writer a page it knows exactly. Words
 * go into a line, lines or a table into a section, sections into a block and blocks into a flow;
 * the test then pushes flows, graphics, pictures and text boxes onto the page itself. The builders
 * allocate with new and store the very pointers they are given, and nothing here frees them; only
 * the page comes in a unique_ptr. Boxes are mostly taken as passed, not measured from the content.
 */
#pragma once
// Hand-built page-model pieces for the Word writer tests.
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace docxtest {

using namespace nsPDFData;

inline CTextWord* Word(const std::wstring& text, float size = 12.0f, const std::wstring& font = L"Arial") {
    CTextWord* w = new CTextWord();
    w->m_strText = text;
    w->m_font.m_strName = font;
    w->m_font.m_strFullName = font;
    w->m_font.m_fSize = size;
    w->m_color = CColor(0, 0, 0, 1);
    return w;
}

// The default box is the same for each call, so two lines made without a box lie on top of each
// other.
inline CTextLine* Line(std::vector<CTextWord*> words, CLayout box = CLayout(72, 72, 200, 14)) {
    CTextLine* l = new CTextLine(CTextBase::emLine);
    l->m_layout = box;
    for (CTextWord* w : words) l->m_lstTextWords.push_back(w);
    return l;
}

inline CTextLine* Container(int type, std::vector<CTextBase*> children, CLayout box = CLayout()) {
    CTextLine* c = new CTextLine(type);
    c->m_layout = box;
    for (CTextBase* ch : children) c->m_lstTextLines.push_back(ch);
    return c;
}

// The children may be tables as well as lines. The default line space is 1.2 times the default 12
// point word.
inline CTextLine* Section(std::vector<CTextBase*> lines, int mode = emLineExact, float lineSpace = 14.4f,
                          float before = 0.0f) {
    CTextLine* s = Container(CTextBase::emSection, std::move(lines));
    s->m_lineMode = mode;
    s->m_fLineSpace = lineSpace;
    s->m_fSpaceBefore = before;
    // The first child alone gives the section its box; later lines do not widen it, and an empty
    // section keeps the default.
    if (!s->m_lstTextLines.empty()) s->m_layout = s->m_lstTextLines.front()->m_layout;
    return s;
}

inline CTextLine* Block(std::vector<CTextBase*> children, CLayout box) {
    return Container(CTextBase::emBlock, std::move(children), box);
}

inline CTextLine* Flow(std::vector<CTextBase*> blocks, CLayout box = CLayout()) {
    return Container(CTextBase::emFlow, std::move(blocks), box);
}

inline CTextLine* BlankSection(float lineSpace, float left = 0.0f) {
    CTextLine* s = new CTextLine(CTextBase::emSection);
    s->m_bEmptyLine = true;
    s->m_lineMode = emLineExact;
    s->m_fLineSpace = lineSpace;
    s->m_fLeftIndent = left;
    return s;
}

// Rows come before columns and both ends belong to the cell: (1, 3, 1, 4) covers columns 3 and 4
// of row 1.
inline CLogicUnitCell* Cell(int r0, int c0, int r1, int c1, CTextBase* text = nullptr) {
    CLogicUnitCell* c = new CLogicUnitCell();
    c->m_startUnitCell = CBaseUnitCellNum(r0, c0);
    c->m_endUnitCell = CBaseUnitCellNum(r1, c1);
    c->m_pText = text;
    return c;
}

inline void AllBorders(CLogicUnitCell* c, float width, CColor colour = CColor(0, 0, 0, 255)) {
    auto& a = c->m_attributes;
    a.m_leftColor = a.m_rightColor = a.m_topColor = a.m_bottomColor = colour;
    a.m_fLeftWidth = a.m_fRightWidth = a.m_fTopWidth = a.m_fBottomWidth = width;
}

// The positions are edges, one more than there are rows or columns: rows {200, 220, 240, 260} make
// three rows, and the box runs from the first edge to the last.
inline CLogicTable* Table(std::vector<float> rows, std::vector<float> cols, std::vector<CLogicUnitCell*> cells) {
    CLogicTable* t = new CLogicTable();
    t->m_vecRowPos = std::move(rows);
    t->m_vecColPos = std::move(cols);
    t->m_vecLogicCells = std::move(cells);
    if (!t->m_vecRowPos.empty() && !t->m_vecColPos.empty())
        t->m_layout = CLayout(t->m_vecColPos.front(), t->m_vecRowPos.front(),
                              t->m_vecColPos.back() - t->m_vecColPos.front(),
                              t->m_vecRowPos.back() - t->m_vecRowPos.front());
    return t;
}

// Cell content as the paragraph formatter makes it: a container of sections.
inline CTextLine* CellText(const std::wstring& text) {
    return Container(CTextBase::emBlock, {Section({Line({Word(text)})})});
}

inline CLineObject* Straight(float x0, float y0, float x1, float y1) {
    // Only the fourth point is the end; the first three repeat the start.
    CLineObject* s = new CLineObject(CPoint(x0, y0), CPoint(x0, y0), CPoint(x0, y0), CPoint(x1, y1), false);
    s->m_strokeColor = CColor(0, 0, 0, 255);
    s->m_fWidth = 1.0f;
    return s;
}

inline CGraphicsLine* Graphic(std::vector<CLineObject*> segs, CLayout box, long long seq = 0) {
    CGraphicsLine* g = new CGraphicsLine();
    g->m_vecLineObjects = std::move(segs);
    g->m_layout = box;
    g->m_iSeqNum = seq;
    g->m_bFill = false;
    return g;
}

inline CImage* Picture(CLayout box, const std::string& bytes, long long seq = 0) {
    CImage* img = new CImage();
    img->m_layout = box;
    img->m_iSeqNum = seq;
    img->m_nDataLen = static_cast<long>(bytes.size());
    // An empty picture still gets one byte, so its pointer is not null while its length is 0.
    img->m_pData = new unsigned char[bytes.size() ? bytes.size() : 1];
    for (size_t i = 0; i < bytes.size(); ++i) img->m_pData[i] = static_cast<unsigned char>(bytes[i]);
    return img;
}

inline std::unique_ptr<CTextPage> Page(float w = 612, float h = 792) {
    auto p = std::make_unique<CTextPage>();
    p->m_layout = CLayout(0, 0, w, h);
    return p;
}

inline bool EndsWith(const std::wstring& s, const std::wstring& tail) {
    // The size check comes first because the subtraction would wrap round for a tail longer than
    // s.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Number of non-overlapping occurrences of needle in hay.
inline size_t Count(const std::wstring& hay, const std::wstring& needle) {
    size_t n = 0;
    // The search resumes behind the match, so "aa" is counted once in "aaa"; needle needs at least
    // one character to move on.
    for (size_t pos = hay.find(needle); pos != std::wstring::npos; pos = hay.find(needle, pos + needle.size())) ++n;
    return n;
}

}  // namespace docxtest
