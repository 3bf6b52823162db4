// Hand-built pages for the table recognizer tests: stroked rules, filled
// rectangles and single-line text flows, as the content builder leaves them.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace tabletest {

using namespace nsPDFData;

// Deterministic metrics: half the size per character, 1.2 x size high.
inline bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h)
{
    w = 0.5f * size * static_cast<float>(text.size());
    h = 1.2f * size;
    return w >= 0.1f;
}

class PageBuilder {
public:
    PageBuilder(float w = 612, float h = 792)
    {
        page = new CTextPage;
        page->m_layout = CLayout(0, 0, w, h);
        page->m_pfnGetStringWidth = &MockWidth;
    }
    ~PageBuilder() { delete page; }

    // A stroked straight rule from (x0, y0) to (x1, y1).
    CGraphicsLine* Rule(float x0, float y0, float x1, float y1, float width = 1, int dash = 0,
                        CColor colour = CColor(0, 0, 0, 255))
    {
        CGraphicsLine* g = new CGraphicsLine;
        g->m_bFill = false;
        g->m_fillColor = CColor(0, 0, 0, 0);
        CLineObject* s = new CLineObject(CPoint(x0, y0), CPoint(x0, y0), CPoint(x0, y0), CPoint(x1, y1), false);
        s->m_fWidth = width;
        s->m_iDashType = dash;
        s->m_strokeColor = colour;
        g->m_vecLineObjects.push_back(s);
        float hw = width / 2;
        g->m_layout = CLayout(std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::fabs(x1 - x0) + width,
                              std::fabs(y1 - y0) + width);
        g->m_iSeqNum = ++seq;
        page->m_vecGraphicsLines.push_back(g);
        return g;
    }

    // A filled rectangle without stroke; also a fill candidate of the page.
    CGraphicsLine* Fill(float x, float y, float w, float h, CColor colour)
    {
        CGraphicsLine* g = new CGraphicsLine;
        g->m_bFill = true;
        g->m_fillColor = colour;
        CPoint p[4] = {CPoint(x, y), CPoint(x + w, y), CPoint(x + w, y + h), CPoint(x, y + h)};
        for (int i = 0; i < 4; ++i) {
            CLineObject* s = new CLineObject(p[i], p[i], p[i], p[(i + 1) % 4], false);
            s->m_bStroke = false;
            g->m_vecLineObjects.push_back(s);
        }
        g->m_layout = CLayout(x, y, w, h);
        g->m_iSeqNum = ++seq;
        page->m_vecGraphicsLines.push_back(g);
        rectangles.push_back(g);
        return g;
    }

    // One flow holding one block holding one line of one word per text.
    CTextLine* Text(const std::wstring& text, float x, float y, float size = 10)
    {
        CTextWord* w = new CTextWord;
        w->m_strText = text;
        w->m_font.m_strName = L"Liberation Sans";
        w->m_font.m_fSize = size;
        w->m_layout = CLayout(x, y, 0.5f * size * static_cast<float>(text.size()), 1.2f * size);
        w->m_iSeqNum = (wordSeq += 10);
        CTextLine* line = new CTextLine(CTextBase::emLine);
        line->m_lstTextWords.push_back(w);
        line->m_layout = w->m_layout;
        line->m_iSeqNum = w->m_iSeqNum;
        CTextLine* block = new CTextLine(CTextBase::emBlock);
        block->m_lstTextLines.push_back(line);
        block->m_layout = w->m_layout;
        CTextLine* flow = new CTextLine(CTextBase::emFlow);
        flow->m_lstTextLines.push_back(block);
        flow->m_layout = w->m_layout;
        page->m_lstTextFlows.push_back(flow);
        return flow;
    }

    // A full ruled grid over the given edges.
    void Grid(const std::vector<float>& xs, const std::vector<float>& ys)
    {
        for (float y : ys) Rule(xs.front(), y, xs.back(), y);
        for (float x : xs) Rule(x, ys.front(), x, ys.back());
    }

    CTextPage* page;
    std::vector<CGraphicsLine*> rectangles;
    std::vector<CGraphicsLine*> lines;
    long long seq = 0;
    int wordSeq = 0;
};

// Every word text in a subtree, in tree order, joined by spaces.
inline void CollectText(const CTextBase* node, std::wstring& out)
{
    if (!node) return;
    if (node->m_type == CTextBase::emWord) {
        if (!out.empty()) out += L' ';
        out += static_cast<const CTextWord*>(node)->m_strText;
        return;
    }
    if (node->m_type == CTextBase::emTable) {
        for (const CLogicUnitCell* c : static_cast<const CLogicTable*>(node)->m_vecLogicCells) CollectText(c->m_pText, out);
        return;
    }
    const CTextLine* l = dynamic_cast<const CTextLine*>(node);
    if (!l) return;
    for (const CTextBase* w : l->m_lstTextWords) CollectText(w, out);
    for (const CTextBase* c : l->m_lstTextLines) CollectText(c, out);
}

inline std::wstring TextOf(const CTextBase* node)
{
    std::wstring s;
    CollectText(node, s);
    return s;
}

// Text without the spaces between words: the paragraph formatter may split
// a word where its measured width exceeds its box.
inline std::wstring Squash(std::wstring s)
{
    s.erase(std::remove(s.begin(), s.end(), L' '), s.end());
    return s;
}

inline std::wstring PageText(const CTextPage* page)
{
    std::wstring s;
    for (const CTextBase* f : page->m_lstTextFlows) CollectText(f, s);
    return s;
}

// The table placed into the page flows: alone in the first block of a flow
// of its own, directly or (after the paragraph formatter) as the only
// content of that block's one section. Null when there is none or when it
// does not stand alone.
inline const CLogicTable* TableAloneInFlow(const CTextPage* page)
{
    for (const CTextBase* f : page->m_lstTextFlows) {
        const CTextLine* flow = dynamic_cast<const CTextLine*>(f);
        if (!flow || f->m_type != CTextBase::emFlow || flow->m_lstTextLines.empty()) continue;
        const CTextLine* block = dynamic_cast<const CTextLine*>(flow->m_lstTextLines.front());
        if (!block || block->m_lstTextLines.empty()) continue;
        const CTextBase* child = block->m_lstTextLines.front();
        if (child->m_type == CTextBase::emSection) {
            const CTextLine* sec = static_cast<const CTextLine*>(child);
            if (sec->m_lstTextLines.size() != 1) continue;
            child = sec->m_lstTextLines.front();
        }
        if (child->m_type != CTextBase::emTable) continue;
        if (flow->m_lstTextLines.size() != 1 || block->m_lstTextLines.size() != 1) return nullptr;
        return static_cast<const CLogicTable*>(child);
    }
    return nullptr;
}

}  // namespace tabletest
