/*
 * Builds page models by hand, so that tests can feed the writers without reading a PDF. Words go
 * into lines, lines into sections, then blocks, flows and a page, where each step stores the raw
 * pointers it is given as children of a new object. The page alone comes back in a unique_ptr; a
 * piece used without a page needs an owner from the test. Two further helpers make shape numbers
 * predictable and count substrings in the output.
 */
#pragma once
// Hand-built page-model pieces and small helpers for the RTF writer tests.
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "RtfLib/RtfUnits.h"

namespace rtftest {

using namespace nsPDFData;

inline CTextWord* Word(const std::wstring& text, float size = 12.0f, const std::wstring& font = L"Arial") {
    auto* w = new CTextWord();
    w->m_strText = text;
    w->m_font.m_strName = font;
    w->m_font.m_fSize = size;
    w->m_color = CColor(0, 0, 0, 1);
    return w;
}

// Words go into m_lstTextWords, whereas Container puts its children into m_lstTextLines.
inline CTextLine* Line(std::vector<CTextWord*> words) {
    auto* l = new CTextLine(CTextBase::emLine);
    for (CTextWord* w : words) l->m_lstTextWords.push_back(w);
    return l;
}

inline CTextLine* Container(int type, std::vector<CTextBase*> children, CLayout box = CLayout()) {
    auto* c = new CTextLine(type);
    c->m_layout = box;
    for (CTextBase* ch : children) c->m_lstTextLines.push_back(ch);
    return c;
}

inline CTextLine* Section(std::vector<CTextBase*> lines) {
    CTextLine* s = Container(CTextBase::emSection, std::move(lines));
    s->m_lineMode = emLineDefault;
    return s;
}

inline CTextLine* Block(std::vector<CTextBase*> children, CLayout box = CLayout()) {
    return Container(CTextBase::emBlock, std::move(children), box);
}

inline CTextLine* Flow(std::vector<CTextBase*> blocks) { return Container(CTextBase::emFlow, std::move(blocks)); }

inline std::unique_ptr<CTextPage> Page(float width = 612, float height = 792) {
    auto p = std::make_unique<CTextPage>();
    p->m_layout = CLayout(0, 0, width, height);
    return p;
}

// A straight segment repeats its start as both inner points, and the last argument marks it as no
// curve.
inline CLineObject* Straight(CPoint a, CPoint b) { return new CLineObject(a, a, a, b, false); }
inline CLineObject* Curve(CPoint a, CPoint c1, CPoint c2, CPoint b) { return new CLineObject(a, c1, c2, b, true); }

inline CGraphicsLine* Graphic(std::vector<CLineObject*> segs, CLayout box, bool fill) {
    auto* g = new CGraphicsLine();
    g->m_vecLineObjects = std::move(segs);
    g->m_layout = box;
    g->m_bFill = fill;
    g->m_fillColor = CColor(255, 0, 0, fill ? 255 : 0);
    return g;
}

// Shape numbers 1000, 1001, ... so that whole documents compare byte for byte.
inline nsRtf::CShapeNumbers Counting(int start = 1000) {
    // The counter is shared, so it outlives this call and copies of the function continue one
    // sequence.
    auto next = std::make_shared<int>(start);
    return nsRtf::CShapeNumbers([next] { return (*next)++; });
}

// Matches do not overlap, and a longer word counts too: "\par" is also found in "\pard". The part
// must not be empty, or the search would never advance.
inline size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace rtftest
