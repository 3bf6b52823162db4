// Hand-built pages for the layout tests: words, lines and single-line flows
// as the content builder leaves them, and a deterministic width callback.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace layouttest {

using namespace nsPDFData;

// Every character is 0.5 x size wide (CJK characters: 1 x size), a text is
// size high. Font "Zero" measures nothing, as an uninstalled font would.
inline int g_widthCalls = 0;
inline bool FakeWidth(const std::wstring& text, const std::wstring& font, float size, bool, bool, float& w, float& h)
{
    ++g_widthCalls;
    w = h = 0;
    if (font == L"Zero")
        return false;
    float sum = 0;
    for (wchar_t c : text)
        sum += (static_cast<unsigned long>(c) >= 0x2E80 ? 1.0f : 0.5f) * size;
    w = sum;
    h = size;
    return w >= 0.1f;
}

inline CLayout Box(float x, float y, float w, float h) { return CLayout(x, y, w, h); }

// A word whose box spreads its characters evenly; by default its box is as
// wide as FakeWidth measures it.
inline CTextWord* Word(const std::wstring& text, float x, float y, float size, int seq, float width = -1,
                       float height = -1, const std::wstring& font = L"Times New Roman")
{
    CTextWord* w = new CTextWord;
    w->m_strText = text;
    w->m_font.m_strName = font;
    w->m_font.m_fSize = size;
    w->m_iSeqNum = seq;
    float mw = 0, mh = 0;
    FakeWidth(text, L"x", size, false, false, mw, mh);
    if (width < 0)
        width = mw;
    if (height < 0)
        height = size;
    w->m_layout = Box(x, y, width, height);
    float cw = text.empty() ? 0 : width / text.size();
    for (size_t i = 0; i < text.size(); ++i)
        w->m_vecCharLayouts.push_back(Box(x + cw * i, y, cw, height));
    return w;
}

inline CLayout UnionOf(const CLayout& a, const CLayout& b)
{
    float l = std::min(a.pos.x, b.pos.x), t = std::min(a.pos.y, b.pos.y);
    float r = std::max(a.pos.x + a.siz.sx, b.pos.x + b.siz.sx), bt = std::max(a.pos.y + a.siz.sy, b.pos.y + b.siz.sy);
    return CLayout(l, t, r - l, bt - t);
}

inline CTextLine* Line(std::vector<CTextWord*> words)
{
    CTextLine* l = new CTextLine(CTextBase::emLine);
    for (size_t i = 0; i < words.size(); ++i) {
        l->m_lstTextWords.push_back(words[i]);
        l->m_layout = i == 0 ? words[i]->m_layout : UnionOf(l->m_layout, words[i]->m_layout);
    }
    if (!words.empty())
        l->m_iSeqNum = words.front()->m_iSeqNum;
    return l;
}

// A line of words separated by single spaces (space width 0.5 x size) at y.
inline CTextLine* TextLine(const std::vector<std::wstring>& words, float x, float y, float size, int& seq,
                           const std::wstring& font = L"Times New Roman")
{
    std::vector<CTextWord*> ws;
    for (const std::wstring& t : words) {
        CTextWord* w = Word(t, x, y, size, seq, -1, -1, font);
        seq += static_cast<int>(t.size());
        x += w->m_layout.siz.sx + 0.5f * size;
        ws.push_back(w);
    }
    return Line(ws);
}

inline CTextLine* Wrap(CTextLine* child, int type)
{
    CTextLine* n = new CTextLine(type);
    n->m_lstTextLines.push_back(child);
    n->m_layout = child->m_layout;
    return n;
}

// Flow -> block -> line, as the content builder makes them.
inline CTextLine* FlowOf(CTextLine* line) { return Wrap(Wrap(line, CTextBase::emBlock), CTextBase::emFlow); }

inline CTextPage* NewPage(float w = 612, float h = 792)
{
    CTextPage* p = new CTextPage;
    p->m_layout = Box(0, 0, w, h);
    p->m_pfnGetStringWidth = &FakeWidth;
    return p;
}

inline CTextLine* AsLine(CTextBase* n) { return dynamic_cast<CTextLine*>(n); }
inline CTextWord* AsWord(CTextBase* n) { return dynamic_cast<CTextWord*>(n); }

template <class L>
inline CTextBase* Nth(L& list, size_t i)
{
    auto it = list.begin();
    std::advance(it, i);
    return *it;
}

inline std::wstring LineText(CTextBase* n)
{
    std::wstring s;
    CTextLine* l = AsLine(n);
    if (!l)
        return s;
    for (CTextBase* b : l->m_lstTextWords) {
        if (!s.empty())
            s += L' ';
        s += AsWord(b)->m_strText;
    }
    return s;
}

// Every float a writer reads is finite, for every word and container of the page.
inline bool AllFinite(CTextBase* n)
{
    auto fin = [](const CLayout& r) {
        return std::isfinite(r.pos.x) && std::isfinite(r.pos.y) && std::isfinite(r.siz.sx) && std::isfinite(r.siz.sy);
    };
    if (!n)
        return true;
    if (CTextWord* w = AsWord(n))
        return fin(w->m_layout) && std::isfinite(w->m_fCharSpacing) && std::isfinite(w->m_fSpaceSpacing) &&
               std::isfinite(w->m_fTabPos) && w->m_iCharScale > 0 && w->m_iCharScale < 100000 &&
               w->m_iSpaceScale == w->m_iCharScale;
    CTextLine* l = AsLine(n);
    if (!l)
        return true;
    if (!fin(l->m_layout) || !fin(l->m_paraLayout) || !std::isfinite(l->m_fLineSpace) ||
        !std::isfinite(l->m_fSpaceBefore) || !std::isfinite(l->m_fLeftIndent) || !std::isfinite(l->m_fRightIndent) ||
        !std::isfinite(l->m_fFirstIndent) || !std::isfinite(l->m_fBaseline))
        return false;
    for (CTextBase* c : l->m_lstTextWords)
        if (!AllFinite(c))
            return false;
    for (CTextBase* c : l->m_lstTextLines)
        if (!AllFinite(c))
            return false;
    return true;
}

inline bool PageFinite(CTextPage* p)
{
    for (CTextBase* f : p->m_lstTextFlows)
        if (!AllFinite(f))
            return false;
    for (CTextBox* b : p->m_vecTextBoxes)
        if (!AllFinite(b->m_pText))
            return false;
    return true;
}

}  // namespace layouttest
