// Borders and fills of the logical cells, and the removal of the words the
// table took over from the page flows.
#include <cmath>
#include <new>

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

namespace {

// The largest fill map made, one entry a point: 256 MB, for pages up to
// about 111 inches square. A larger page gets no fills rather than an
// allocation its size would make absurd (a page wider than the int range
// asked for terabytes).
constexpr size_t kMostFillMapCells = size_t(64) << 20;

}  // namespace

FillMapEntry* ProcessFilledRectangles(std::vector<CColor>& colours, std::vector<CGraphicsLine*>& rectangles, int W,
                                      int H)
{
    if (rectangles.empty() || W <= 0 || H <= 0) return nullptr;
    const size_t cells = static_cast<size_t>(W) * static_cast<size_t>(H);
    if (cells > kMostFillMapCells) return nullptr;
    // Memory that cannot be had costs the page its fills, not the page.
    FillMapEntry* map = new (std::nothrow) FillMapEntry[cells]();
    if (!map) return nullptr;
    std::stable_sort(rectangles.begin(), rectangles.end(),
                     [](const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_iSeqNum < b->m_iSeqNum; });
    for (CGraphicsLine* g : rectangles) {
        int n = FindColorInTable(colours, g->m_fillColor);
        if (n == 0) {
            colours.push_back(g->m_fillColor);
            n = static_cast<int>(colours.size());
        }
        // Truncate toward zero, then paint the part inside the map.
        long long x = static_cast<long long>(g->m_layout.pos.x);
        long long y = static_cast<long long>(g->m_layout.pos.y);
        long long w = static_cast<long long>(g->m_layout.siz.sx);
        long long h = static_cast<long long>(g->m_layout.siz.sy);
        long long x0 = std::max(0LL, x), x1 = std::min<long long>(W, x + w);
        long long y0 = std::max(0LL, y), y1 = std::min<long long>(H, y + h);
        for (long long yy = y0; yy < y1; ++yy)
            for (long long xx = x0; xx < x1; ++xx) map[static_cast<size_t>(yy) * W + xx] = static_cast<FillMapEntry>(n);
    }
    std::stable_sort(rectangles.begin(), rectangles.end(), SortGraphHorilize);
    return map;
}

int FindColorInTable(const std::vector<CColor>& colours, CColor colour)
{
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i] == colour) return static_cast<int>(i) + 1;
    return 0;
}

namespace {

// The piece of a merged rule whose extent contains pos strictly (along y for
// a vertical rule, along x for a horizontal one); the rule itself otherwise.
CLineObject* PieceAt(CLineObject* rule, float pos, bool alongY)
{
    for (CLineObject* p : rule->m_tableLine.m_vecMergedLines) {
        const CLayout& b = RuleBox(p);
        float s = alongY ? b.pos.y : b.pos.x;
        float len = alongY ? b.siz.sy : b.siz.sx;
        if (s < pos && pos < s + len) return p;
    }
    return rule;
}

CLineObject* BestPiece(CLineObject* rule, float pos, bool alongY)
{
    auto inside = [alongY, pos](CLineObject* l) {
        const CLayout& b = RuleBox(l);
        float s = alongY ? b.pos.y : b.pos.x;
        float len = alongY ? b.siz.sy : b.siz.sx;
        return s < pos && pos < s + len;
    };
    if (rule->m_tableLine.m_vecMergedLines.empty()) return rule;
    CLineObject* best = inside(rule) ? rule : nullptr;
    for (CLineObject* p : rule->m_tableLine.m_vecMergedLines) {
        if (!inside(p)) continue;
        if (!best || p->m_fWidth > best->m_fWidth || p->m_iGraphicSeqNum > best->m_iGraphicSeqNum) best = p;
    }
    return best ? best : rule;
}

void CopySide(CLineObject* p, CColor& colour, int& style, float& width)
{
    style = p->m_iDashType;
    if (p->m_bStroke) colour = p->m_strokeColor;
    width = p->m_fWidth;
}

}  // namespace

CLineObject* FindHorilizeSubLine(CLineObject* rule, float y) { return BestPiece(rule, y, true); }
CLineObject* FindVerticalSubLine(CLineObject* rule, float x) { return BestPiece(rule, x, false); }

void SetUnitCellLeftBorderAttr(CLineObject* rule, CLogicUnitCell* cell, float y)
{
    auto& a = cell->m_attributes;
    CopySide(PieceAt(rule, y, true), a.m_leftColor, a.m_iLeftStyle, a.m_fLeftWidth);
}

void SetUnitCellRightBorderAttr(CLineObject* rule, CLogicUnitCell* cell, float y)
{
    auto& a = cell->m_attributes;
    CopySide(PieceAt(rule, y, true), a.m_rightColor, a.m_iRightStyle, a.m_fRightWidth);
}

void SetUnitCellTopBorderAttr(CLineObject* rule, CLogicUnitCell* cell, float x)
{
    auto& a = cell->m_attributes;
    CopySide(PieceAt(rule, x, false), a.m_topColor, a.m_iTopStyle, a.m_fTopWidth);
}

void SetUnitCellBottomBorderAttr(CLineObject* rule, CLogicUnitCell* cell, float x)
{
    auto& a = cell->m_attributes;
    CopySide(PieceAt(rule, x, false), a.m_bottomColor, a.m_iBottomStyle, a.m_fBottomWidth);
}

void SetLogicUnitCellAttr(CLogicTable* table, CLogicUnitCell* cell, CGrid* area,
                          std::vector<CGraphicsLine*>& rectangles, const FillMapEntry* fillMap,
                          const std::vector<CColor>& colours, int W, int H)
{
    const CLayout rect = GetLogicCellRect(table, cell);
    const float L = Left(rect), R = Right(rect), T = Top(rect), B = Bottom(rect);

    // Left and right sides from the vertical rules on the area.
    {
        float ym = T + 0.5f * (B - T);
        CLineObject* left = nullptr;
        CLineObject* right = nullptr;
        for (CLineObject* V : area->m_lstRealVertLines) {
            const CLayout& v = RuleBox(V);
            float x = v.pos.x;
            if (L - 3 > x + v.siz.sx) continue;
            if (x > R + 3) break;
            float tol = 0.5f * V->m_fWidth + 3;
            if (v.pos.y < ym && ym < v.pos.y + v.siz.sy) {
                if (std::fabs(x - L) <= tol)
                    left = FindHorilizeSubLine(V, ym);
                else if (std::fabs(x - R) <= tol)
                    right = FindHorilizeSubLine(V, ym);
            }
            if (left && right) break;
        }
        if (left) SetUnitCellLeftBorderAttr(left, cell, ym);
        if (right) SetUnitCellRightBorderAttr(right, cell, ym);
    }
    // Top and bottom sides from the horizontal rules.
    {
        float xm = L + 0.5f * (R - L);
        CLineObject* top = nullptr;
        CLineObject* bottom = nullptr;
        for (CLineObject* Hr : area->m_lstRealHoriLines) {
            const CLayout& h = RuleBox(Hr);
            float y = h.pos.y;
            if (T - 3 > y + h.siz.sy) continue;
            if (y > B + 3) break;
            float tol = 0.5f * Hr->m_fWidth + 3;
            if (h.pos.x < xm && xm < h.pos.x + h.siz.sx) {
                if (std::fabs(y - T) <= tol)
                    top = FindVerticalSubLine(Hr, xm);
                else if (std::fabs(y - B) <= tol)
                    bottom = FindVerticalSubLine(Hr, xm);
            }
            if (top && bottom) break;
        }
        if (top) SetUnitCellTopBorderAttr(top, cell, xm);
        if (bottom) SetUnitCellBottomBorderAttr(bottom, cell, xm);
    }

    if (!fillMap) return;
    const auto& a = cell->m_attributes;
    float t = a.m_fTopWidth, b = a.m_fBottomWidth, l = a.m_fLeftWidth, r = a.m_fRightWidth;
    if (T + t + b > B - 6 || L + l + r > R - 6) return;
    float dy = (B - T) / 6, dx = (R - L) / 6;
    int y0 = static_cast<int>(static_cast<int>(t) + T + dy);
    float y1 = B - static_cast<int>(b) - dy;
    int x0 = static_cast<int>(static_cast<int>(l) + L + dx);
    float x1 = R - static_cast<int>(r) - dx;
    if (y1 <= y0) return;
    // The sampling window never reads outside the map; a window that leaves
    // it is not one uniform fill.
    if (H < 0) H = static_cast<int>(~0u >> 1);
    bool uniform = true;
    FillMapEntry n = 0;
    for (int y = y0; y < y1 && uniform; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (x < 0 || y < 0 || x >= W || y >= H) {
                uniform = false;
                break;
            }
            FillMapEntry v = fillMap[static_cast<size_t>(y) * W + x];
            if (v == 0 || (n != 0 && v != n)) {
                uniform = false;
                break;
            }
            n = v;
        }
    }
    if (!uniform || n == 0 || n > colours.size()) return;
    const CColor& c = colours[n - 1];
    if (c.r < 250 || c.g < 250 || c.b < 250) cell->m_attributes.m_fillColor = c;
    for (CGraphicsLine* g : rectangles) {
        if (Bottom(g->m_layout) < T) continue;
        if (g->m_layout.pos.y > B) break;
        if (HasCommon(g->m_layout, rect)) g->m_bTableLine = true;
    }
}

void setAttributesForLogicCells(std::list<CTextBase*>& areaText, CLogicTable* table, CGrid* area,
                                std::vector<CGraphicsLine*>& rectangles, const FillMapEntry* fillMap,
                                const std::vector<CColor>& colours, int W, int H)
{
    areaText.sort(ByY);
    for (CLogicUnitCell* cell : table->m_vecLogicCells) {
        std::list<CTextBase*> cellText;
        getTextForLogicCells(areaText, cellText, table, cell);
        if (!cellText.empty()) {
            MergeLogicCellWords(cellText);
            formatLogicCellText(cell, cellText);
        }
        ClearTexts(cellText);
        SetLogicUnitCellAttr(table, cell, area, rectangles, fillMap, colours, W, H);
    }
    if (area->m_pBottomLine) table->m_fBottomBorderHeight = RuleBox(area->m_pBottomLine).siz.sy;
}

void ClearTextsForTable(std::list<CTextBase*>& areaText, std::list<CTextBase*>& pageFlows)
{
    ClearTexts(areaText);
    for (auto fi = pageFlows.begin(); fi != pageFlows.end();) {
        CTextLine* flow = AsLine(*fi);
        if (!flow || (*fi)->m_type != CTextBase::emFlow) {
            ++fi;
            continue;
        }
        bool lost = false;
        for (auto bi = flow->m_lstTextLines.begin(); bi != flow->m_lstTextLines.end();) {
            CTextLine* block = AsLine(*bi);
            if (!block) {
                ++bi;
                continue;
            }
            for (auto li = block->m_lstTextLines.begin(); li != block->m_lstTextLines.end();) {
                CTextLine* line = AsLine(*li);
                if (!line || line->m_type != CTextBase::emLine) {
                    ++li;
                    continue;
                }
                for (auto wi = line->m_lstTextWords.begin(); wi != line->m_lstTextWords.end();) {
                    CTextWord* w = AsWord(*wi);
                    if (w && w->m_iSeqNum < 0) {
                        if (w->m_iSeqNum == -2) delete w;
                        wi = line->m_lstTextWords.erase(wi);
                        lost = true;
                    } else {
                        ++wi;
                    }
                }
                if (line->m_lstTextWords.empty()) {
                    delete line;
                    li = block->m_lstTextLines.erase(li);
                } else {
                    ++li;
                }
            }
            if (block->m_lstTextLines.empty()) {
                delete block;
                bi = flow->m_lstTextLines.erase(bi);
            } else {
                ++bi;
            }
        }
        if (flow->m_lstTextLines.empty()) {
            delete flow;
            fi = pageFlows.erase(fi);
        } else {
            if (lost) Recombine(flow);
            ++fi;
        }
    }
}
