// Borders and fills of the logical cells, and the removal of the words the
// table took over from the page flows.
#include <cmath>
#include <functional>
#include <new>
#include <unordered_map>

#include "Common/WorkCancel.h"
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

// Items a long loop takes between two looks at the job's cancel.
constexpr size_t kCancelStride = 1024;

// The colour table of a fill map, by value: a page of 25,000 distinct fills
// (a heat map) would otherwise compare each fill with all before it. A
// colour equals another within 1e-10 on each channel (CColor::operator==),
// so it is filed under its channel values rounded down to a grid far
// coarser than that, and a look-up reads the one or two grid cells on each
// channel that a colour within the tolerance can fall into, taking the
// earliest entry that is equal, as the walk of the table did.
class CColourNumbers {
public:
    explicit CColourNumbers(std::vector<CColor>& colours) : m_colours(colours)
    {
        for (size_t i = 0; i < colours.size(); ++i) File(colours[i], static_cast<int>(i));
    }

    // The colour's number (1-based), adding it when it is new.
    int NumberOf(const CColor& colour)
    {
        int n = Find(colour);
        if (n != 0) return n;
        m_colours.push_back(colour);
        File(colour, static_cast<int>(m_colours.size()) - 1);
        return static_cast<int>(m_colours.size());
    }

private:
    // The grid step (2^-20) and how far a look-up looks to either side of a
    // channel value: twice the tolerance of equality.
    static constexpr double kStep = 1.0 / 1048576.0;
    static constexpr double kReach = 2e-10;

    struct sCell {
        double c[4];
        bool operator==(const sCell& o) const
        {
            return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2] && c[3] == o.c[3];
        }
    };
    struct sCellHash {
        size_t operator()(const sCell& k) const
        {
            size_t h = 0;
            for (double v : k.c) h = h * 1000003u ^ std::hash<double>()(v);
            return h;
        }
    };

    static double Channel(const CColor& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }
    static bool Finite(const CColor& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }
    static double CellOf(double v) { return std::floor(v / kStep) + 0.0; }  // + 0.0: one cell for -0

    // A colour with a channel that is not finite equals no colour at all.
    void File(const CColor& c, int i)
    {
        if (!Finite(c)) return;
        sCell k;
        for (int ch = 0; ch < 4; ++ch) k.c[ch] = CellOf(Channel(c, ch));
        m_cells[k].push_back(i);
    }

    int Find(const CColor& c) const
    {
        if (!Finite(c)) return 0;
        double lo[4], hi[4];
        for (int ch = 0; ch < 4; ++ch) {
            lo[ch] = CellOf(Channel(c, ch) - kReach);
            hi[ch] = CellOf(Channel(c, ch) + kReach);
        }
        int best = -1;
        for (int mask = 0; mask < 16; ++mask) {
            sCell k;
            bool distinct = true;
            for (int ch = 0; ch < 4; ++ch) {
                const bool upper = (mask >> ch) & 1;
                if (upper && hi[ch] == lo[ch]) distinct = false;
                k.c[ch] = upper ? hi[ch] : lo[ch];
            }
            if (!distinct) continue;
            auto it = m_cells.find(k);
            if (it == m_cells.end()) continue;
            for (int i : it->second)
                if ((best < 0 || i < best) && m_colours[static_cast<size_t>(i)] == c) best = i;
        }
        return best + 1;
    }

    std::vector<CColor>& m_colours;
    std::unordered_map<sCell, std::vector<int>, sCellHash> m_cells;
};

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
    CColourNumbers numbers(colours);
    size_t looked = 0;
    for (CGraphicsLine* g : rectangles) {
        // A cancelled page is dropped: its map need not be finished.
        if (++looked % kCancelStride == 0 && nsCommon::WorkCancelled()) break;
        int n = numbers.NumberOf(g->m_fillColor);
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

namespace {

// A cell side lies on a rule within half the rule's width plus 3 points.
float SideTolerance(const CLineObject* rule) { return 0.5f * rule->m_fWidth + 3; }

// The area's rules by position, built once per area for all its cells.
// The walks below go through a rule list sorted by position (x for the
// vertical rules, y for the horizontal ones) from its start, passing over
// the rules that end before the cell, stopping at the first that starts
// past it, and keeping the last match on each side until both are found.
// A rule that starts past the cell never ends before it (on rules and cells
// of no negative size), so the walk stops where its key first passes the
// cell; between, only the rules near a side can change what it keeps.
struct sAreaRules {
    COrderedBoxes<CLineObject*> vert, hori;

    explicit sAreaRules(CGrid* area)
    {
        auto box = [](CLineObject* r) -> const CLayout& { return RuleBox(r); };
        vert.Build(
            area->m_lstRealVertLines, box,
            [](CLineObject* r) {
                const CLayout& v = RuleBox(r);
                const float reach = SideTolerance(r) + Slack(v.pos.x);
                return nsCommon::SRegion{v.pos.x - reach, v.pos.y, v.pos.x + reach, Bottom(v)};
            },
            [](CLineObject* r) { return RuleBox(r).pos.x; });
        hori.Build(
            area->m_lstRealHoriLines, box,
            [](CLineObject* r) {
                const CLayout& h = RuleBox(r);
                const float reach = SideTolerance(r) + Slack(h.pos.y);
                return nsCommon::SRegion{h.pos.x, h.pos.y - reach, Right(h), h.pos.y + reach};
            },
            [](CLineObject* r) { return RuleBox(r).pos.y; });
    }
};

// The cell's sides and fill, as one walk of the area's rules and of the
// page's filled rectangles would find them.
class CCellAttributes {
public:
    CCellAttributes(CLogicTable* table, CLogicUnitCell* cell)
        : m_cell(cell), m_rect(GetLogicCellRect(table, cell)), L(Left(m_rect)), R(Right(m_rect)), T(Top(m_rect)),
          B(Bottom(m_rect)), m_searchable(L <= R && T <= B)
    {
    }

    // Left and right sides from the vertical rules on the area.
    void SetSides(CGrid* area, const sAreaRules* rules)
    {
        const float ym = T + 0.5f * (B - T);
        CLineObject* left = nullptr;
        CLineObject* right = nullptr;
        auto vertical = [&](CLineObject* V) {
            const CLayout& v = RuleBox(V);
            const float x = v.pos.x;
            if (L - 3 > x + v.siz.sx) return true;
            const float tol = SideTolerance(V);
            if (v.pos.y < ym && ym < v.pos.y + v.siz.sy) {
                if (std::fabs(x - L) <= tol)
                    left = FindHorilizeSubLine(V, ym);
                else if (std::fabs(x - R) <= tol)
                    right = FindHorilizeSubLine(V, ym);
            }
            return !(left && right);
        };
        if (rules && rules->vert.Usable() && m_searchable) {
            rules->vert.ForEach({L, ym, R, ym}, R + 3, vertical);
        } else {
            for (CLineObject* V : area->m_lstRealVertLines) {
                if (L - 3 > RuleBox(V).pos.x + RuleBox(V).siz.sx) continue;
                if (RuleBox(V).pos.x > R + 3) break;
                if (!vertical(V)) break;
            }
        }
        if (left) SetUnitCellLeftBorderAttr(left, m_cell, ym);
        if (right) SetUnitCellRightBorderAttr(right, m_cell, ym);

        // Top and bottom sides from the horizontal rules.
        const float xm = L + 0.5f * (R - L);
        CLineObject* top = nullptr;
        CLineObject* bottom = nullptr;
        auto horizontal = [&](CLineObject* Hr) {
            const CLayout& h = RuleBox(Hr);
            const float y = h.pos.y;
            if (T - 3 > y + h.siz.sy) return true;
            const float tol = SideTolerance(Hr);
            if (h.pos.x < xm && xm < h.pos.x + h.siz.sx) {
                if (std::fabs(y - T) <= tol)
                    top = FindVerticalSubLine(Hr, xm);
                else if (std::fabs(y - B) <= tol)
                    bottom = FindVerticalSubLine(Hr, xm);
            }
            return !(top && bottom);
        };
        if (rules && rules->hori.Usable() && m_searchable) {
            rules->hori.ForEach({xm, T, xm, B}, B + 3, horizontal);
        } else {
            for (CLineObject* Hr : area->m_lstRealHoriLines) {
                if (T - 3 > RuleBox(Hr).pos.y + RuleBox(Hr).siz.sy) continue;
                if (RuleBox(Hr).pos.y > B + 3) break;
                if (!horizontal(Hr)) break;
            }
        }
        if (top) SetUnitCellTopBorderAttr(top, m_cell, xm);
        if (bottom) SetUnitCellBottomBorderAttr(bottom, m_cell, xm);
    }

    // The fill: one colour under the whole sampling window (the cell less
    // its borders and a sixth of its size on each side).
    void SetFill(std::vector<CGraphicsLine*>& rectangles, const FillRectangles* fills, const FillMapEntry* fillMap,
                 const std::vector<CColor>& colours, int W, int H)
    {
        if (!fillMap) return;
        const auto& a = m_cell->m_attributes;
        float t = a.m_fTopWidth, b = a.m_fBottomWidth, l = a.m_fLeftWidth, r = a.m_fRightWidth;
        if (T + t + b > B - 6 || L + l + r > R - 6) return;
        float dy = (B - T) / 6, dx = (R - L) / 6;
        int y0 = static_cast<int>(static_cast<int>(t) + T + dy);
        float y1 = B - static_cast<int>(b) - dy;
        int x0 = static_cast<int>(static_cast<int>(l) + L + dx);
        float x1 = R - static_cast<int>(r) - dx;
        if (y1 <= y0) return;
        // The sampling window never reads outside the map; a window that
        // leaves it is not one uniform fill.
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
        if (c.r < 250 || c.g < 250 || c.b < 250) m_cell->m_attributes.m_fillColor = c;
        ConsumeRectangles(rectangles, fills);
    }

private:
    // Every filled rectangle the cell shares an area with is the cell's
    // fill. The list is sorted by top y; a rectangle that starts below the
    // cell never ends above it.
    void ConsumeRectangles(std::vector<CGraphicsLine*>& rectangles, const FillRectangles* fills)
    {
        auto consume = [this](CGraphicsLine* g) {
            if (Bottom(g->m_layout) < T) return true;
            if (HasCommon(g->m_layout, m_rect)) g->m_bTableLine = true;
            return true;
        };
        // The index was made of this very list, in this order (the caller's word).
        if (fills && fills->Usable() && m_searchable && fills->Items().size() == rectangles.size()) {
            fills->ForEach({L, T, R, B}, B, consume);
            return;
        }
        for (CGraphicsLine* g : rectangles) {
            if (Bottom(g->m_layout) < T) continue;
            if (g->m_layout.pos.y > B) break;
            consume(g);
        }
    }

    CLogicUnitCell* m_cell;
    const CLayout m_rect;
    const float L, R, T, B;
    const bool m_searchable;  // a cell of no negative size
};

}  // namespace

FillRectangles IndexFillRectangles(const std::vector<CGraphicsLine*>& rectangles)
{
    FillRectangles fills;
    fills.Build(
        rectangles, [](CGraphicsLine* g) -> const CLayout& { return g->m_layout; },
        [](CGraphicsLine* g) { return SearchRegion(g->m_layout); },
        [](CGraphicsLine* g) { return g->m_layout.pos.y; });
    return fills;
}

void SetLogicUnitCellAttr(CLogicTable* table, CLogicUnitCell* cell, CGrid* area,
                          std::vector<CGraphicsLine*>& rectangles, const FillMapEntry* fillMap,
                          const std::vector<CColor>& colours, int W, int H)
{
    CCellAttributes attributes(table, cell);
    attributes.SetSides(area, nullptr);
    attributes.SetFill(rectangles, nullptr, fillMap, colours, W, H);
}

bool setAttributesForLogicCells(std::list<CTextBase*>& areaText, CLogicTable* table, CGrid* area,
                                std::vector<CGraphicsLine*>& rectangles, const FillMapEntry* fillMap,
                                const std::vector<CColor>& colours, int W, int H, const FillRectangles* fills)
{
    areaText.sort(ByY);
    const sAreaRules rules(area);
    size_t looked = 0;
    for (CLogicUnitCell* cell : table->m_vecLogicCells) {
        // Each cell is done whole; a cancelled page is dropped.
        if (++looked % kCancelStride == 0 && nsCommon::WorkCancelled()) return false;
        std::list<CTextBase*> cellText;
        getTextForLogicCells(areaText, cellText, table, cell);
        if (!cellText.empty()) {
            MergeLogicCellWords(cellText);
            formatLogicCellText(cell, cellText);
        }
        ClearTexts(cellText);
        CCellAttributes attributes(table, cell);
        attributes.SetSides(area, &rules);
        attributes.SetFill(rectangles, fills, fillMap, colours, W, H);
    }
    if (area->m_pBottomLine) table->m_fBottomBorderHeight = RuleBox(area->m_pBottomLine).siz.sy;
    return true;
}

bool nsTableDetail::ClearFlowOfTableWords(CTextLine* flow)
{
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
    return lost;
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
        const bool lost = ClearFlowOfTableWords(flow);
        if (flow->m_lstTextLines.empty()) {
            delete flow;
            fi = pageFlows.erase(fi);
        } else {
            if (lost) Recombine(flow);
            ++fi;
        }
    }
}
