#include "analysis/graphics/TextAttrGraphics.h"

#include <algorithm>
#include <cmath>

#include "Common/RectHelper.h"
#include "analysis/Comparators.h"

using namespace nsPDFData;

namespace {

inline float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
inline float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }

// Children of a container that are containers themselves; anything else
// (a stray word) is passed over.
inline CTextLine* AsContainer(CTextBase* node) { return dynamic_cast<CTextLine*>(node); }

bool StraightStrokedSegment(const CLineObject* s)
{
    return s && !s->m_bCurve && s->m_bStroke && s->m_strokeColor.a != 0.0;
}

}  // namespace

bool FindCrossedVerticalLine(std::vector<CGraphicsLine*>& graphics, CLineObject* segment)
{
    if (!segment)
        return false;
    const CLayout& s = segment->m_layout;
    for (CGraphicsLine* v : graphics) {
        if (!v || v->m_bFill || v->m_vecLineObjects.size() != 1)
            continue;
        const CLineObject* p = v->m_vecLineObjects[0];
        if (!StraightStrokedSegment(p) || !(p->m_strokeColor.a > 0.0))
            continue;
        const CLayout& pl = p->m_layout;
        if (!(pl.siz.sy > 3.0f) || !(pl.siz.sy > pl.siz.sx))
            continue;
        float slope = std::atan(static_cast<float>(static_cast<double>(pl.siz.sy) / pl.siz.sx)) * 180.0f;
        double degrees = slope / 3.14159265359;
        if (!(degrees > 80.0 && degrees < 100.0))
            continue;
        if (!(s.pos.y > pl.pos.y - 3.0f && s.pos.y < pl.pos.y + pl.siz.sy + 3.0f))
            continue;
        if (std::fabs(pl.pos.x - s.pos.x) < 3.0f || std::fabs(pl.pos.x - Right(s)) < 3.0f)
            return true;
    }
    return false;
}

bool IsRectangle(CGraphicsLine* g)
{
    if (!g)
        return false;
    const size_t n = g->m_vecLineObjects.size();
    if (n != 4 && n != 5)
        return false;
    if (g->m_layout.siz.sx < 6.0f && g->m_layout.siz.sy < 6.0f)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!g->m_vecLineObjects[i] || g->m_vecLineObjects[i]->m_bCurve)
            return false;
    }
    const CLayout& s0 = g->m_vecLineObjects[0]->m_layout;
    const CLayout& s1 = g->m_vecLineObjects[1]->m_layout;
    const CLayout& s2 = g->m_vecLineObjects[2]->m_layout;
    const CLayout& s3 = g->m_vecLineObjects[3]->m_layout;
    const float tol = 3.0f;
    if (s0.siz.sx > s0.siz.sy) {
        return std::fabs(s0.siz.sx - s2.siz.sx) <= tol && s0.siz.sy <= tol && s2.siz.sy <= tol &&
               std::fabs(s1.siz.sy - s3.siz.sy) <= tol && s1.siz.sx <= tol && s3.siz.sx <= tol &&
               std::fabs(std::fabs(s0.pos.y - s2.pos.y) - s1.siz.sy) <= tol;
    }
    return std::fabs(s0.siz.sy - s2.siz.sy) <= tol && s0.siz.sx <= tol && s2.siz.sx <= tol &&
           std::fabs(s1.siz.sx - s3.siz.sx) <= tol && s1.siz.sy <= tol && s3.siz.sy <= tol &&
           std::fabs(std::fabs(s0.pos.x - s2.pos.x) - s1.siz.sx) <= tol;
}

void GetTextAttrGraphics(CTextPage* page, std::vector<CGraphicsLine*>& lines,
                         std::vector<CGraphicsLine*>& rectangles, bool noRectangles)
{
    if (!page)
        return;
    for (CGraphicsLine* g : page->m_vecGraphicsLines) {
        if (!g || !g->m_bVisible)
            continue;
        if (g->m_vecLineObjects.size() == 1) {
            CLineObject* s = g->m_vecLineObjects[0];
            if (StraightStrokedSegment(s) && s->m_layout.siz.sx >= 3.0f &&
                !FindCrossedVerticalLine(page->m_vecGraphicsLines, s))
                lines.push_back(g);
        } else if (!noRectangles) {
            if (g->m_bFill && g->m_fillColor.a != 0.0 && !g->m_bClip && IsRectangle(g))
                rectangles.push_back(g);
        }
    }
}

void SetLinesForTexts(std::vector<CGraphicsLine*>& lines, CTextPage* page)
{
    if (!page)
        return;
    for (CGraphicsLine* g : lines) {
        if (!g || g->m_vecLineObjects.empty() || !g->m_vecLineObjects[0])
            continue;
        if (g->m_layout.siz.sy > 5.0f)
            continue;
        const CLineObject* seg = g->m_vecLineObjects[0];
        const CLayout& s = seg->m_layout;
        bool used = false;
        for (CTextBase* fnode : page->m_lstTextFlows) {
            const CLayout& f = fnode->m_layout;
            if (s.pos.y > Bottom(f) + 2.0f)
                continue;
            if (f.pos.y > s.pos.y)
                break;
            CTextLine* flow = AsContainer(fnode);
            if (!flow)
                continue;
            for (CTextBase* bnode : flow->m_lstTextLines) {
                const CLayout& b = bnode->m_layout;
                if (s.pos.x > Right(b))
                    continue;
                if (b.pos.x > Right(s))
                    break;
                CTextLine* block = AsContainer(bnode);
                if (!block)
                    continue;
                for (CTextBase* lnode : block->m_lstTextLines) {
                    const CLayout& l = lnode->m_layout;
                    if (s.pos.y > Bottom(l) + 2.0f)
                        continue;
                    if (l.pos.y > s.pos.y)
                        break;
                    if (l.pos.y + 0.2f * l.siz.sy > s.pos.y || l.pos.x > s.pos.x + 3.0f ||
                        Right(s) - 6.0f > Right(l))
                        continue;
                    CTextLine* line = AsContainer(lnode);
                    if (!line)
                        continue;
                    for (CTextBase* wnode : line->m_lstTextWords) {
                        const CLayout& w = wnode->m_layout;
                        if (s.pos.x > Right(w))
                            continue;
                        if (w.pos.x > Right(s))
                            break;
                        if (!(s.pos.y > w.pos.y))
                            continue;
                        CTextWord* word = dynamic_cast<CTextWord*>(wnode);
                        if (!word)
                            continue;
                        CLayout x = CommonRect(w, s);
                        if (!(static_cast<double>(x.siz.sx) > 0.6 * static_cast<double>(w.siz.sx)))
                            continue;
                        float m = static_cast<float>(static_cast<double>(w.pos.y) + 0.6 * static_cast<double>(w.siz.sy));
                        CFont& font = word->m_font;
                        if (m > s.pos.y) {
                            if (font.m_bStrike) {
                                font.m_iStrikeType = 2;
                            } else {
                                font.m_bStrike = true;
                                font.m_iStrikeType = 1;
                            }
                            used = true;
                        } else if (Bottom(w) + 2.0f > s.pos.y) {
                            if (font.m_bUnderline) {
                                font.m_iUnderlineType = 2;
                            } else {
                                font.m_bUnderline = true;
                                font.m_iUnderlineType = seg->m_iDashType != 0 ? 3 : 1;
                            }
                            font.m_underlineColor = seg->m_strokeColor;
                            used = true;
                        }
                    }
                }
            }
        }
        if (used)
            g->m_bTableLine = true;
    }
}

void SetRectanglesForTexts(std::vector<CGraphicsLine*>& rectangles, CTextPage* page)
{
    if (!page)
        return;
    for (CGraphicsLine* g : rectangles) {
        if (!g || g->m_bClip)
            continue;
        const CLayout& r = g->m_layout;
        bool used = false;
        for (CTextBase* fnode : page->m_lstTextFlows) {
            const CLayout& f = fnode->m_layout;
            if (r.pos.y > f.pos.y + 0.5f * f.siz.sy)
                continue;
            if (f.pos.y > Bottom(r))
                break;
            CTextLine* flow = AsContainer(fnode);
            if (!flow)
                continue;
            for (CTextBase* bnode : flow->m_lstTextLines) {
                const CLayout& b = bnode->m_layout;
                if (r.pos.x > Right(b))
                    continue;
                if (b.pos.x > Right(r))
                    break;
                CTextLine* block = AsContainer(bnode);
                if (!block)
                    continue;
                for (CTextBase* lnode : block->m_lstTextLines) {
                    const CLayout& l = lnode->m_layout;
                    if (r.pos.y > l.pos.y + 0.5f * l.siz.sy)
                        continue;
                    if (l.pos.y > Bottom(r))
                        break;
                    CLayout x = CommonRect(l, r);
                    double taller = std::max(r.siz.sy, l.siz.sy);
                    if (0.7 * taller > static_cast<double>(x.siz.sy) || l.pos.x > r.pos.x + 3.0f ||
                        Right(r) - 6.0f > Right(l))
                        continue;
                    CTextLine* line = AsContainer(lnode);
                    if (!line)
                        continue;
                    for (CTextBase* wnode : line->m_lstTextWords) {
                        const CLayout& w = wnode->m_layout;
                        if (r.pos.x > Right(w))
                            continue;
                        if (w.pos.x > Right(r))
                            break;
                        CTextWord* word = dynamic_cast<CTextWord*>(wnode);
                        if (!word)
                            continue;
                        CLayout y = CommonRect(w, r);
                        const CColor& c = g->m_fillColor;
                        bool dark = c.r < 240.0 || c.g < 240.0 || c.b < 240.0;
                        if (static_cast<double>(y.siz.sx) > 0.8 * static_cast<double>(w.siz.sx) && dark &&
                            static_cast<double>(w.siz.sy) > 0.8 * static_cast<double>(r.siz.sy)) {
                            word->m_bHighlight = true;
                            word->m_highlightColor = c;
                            used = true;
                        }
                    }
                }
            }
        }
        if (used)
            g->m_bTableLine = true;
    }
}

void TextLineFilter(CTextPage* page, std::vector<CGraphicsLine*>& lines, std::vector<CGraphicsLine*>& rectangles,
                    bool noRectangles)
{
    if (!page)
        return;
    SortNodesByYPos(page->m_lstTextFlows);
    if (!noRectangles)
        std::stable_sort(rectangles.begin(), rectangles.end(),
                         [](CGraphicsLine* a, CGraphicsLine* b) { return SortGraphByYPos(a, b); });
    SetLinesForTexts(lines, page);
    if (!noRectangles)
        SetRectanglesForTexts(rectangles, page);
}

bool LineFitPartOfTextLine(CGraphicsLine*, CTextLine*) { return true; }

bool RectangleFitPartOfTextLine(CGraphicsLine*, CTextLine*) { return true; }
