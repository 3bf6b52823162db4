// The table recognizer finds by position what its walks over every rule,
// rectangle, flow and curve of a page found. These generated pages, built
// around the tolerance edges of each test, check that every step answers
// exactly as the plain walk kept here does, and that a cancel stops the
// filter with the page whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Common/WorkCancel.h"
#include "TableTestPage.h"
#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

namespace {

// Runs each tested step twice on equal input, once through a plain reference walk and once through
// the faster version, and compares the results exactly. Where a step changes its input, both runs
// get twins built from one seed, so the generators must draw random numbers in the same order each
// time. Some rounds add odd boxes, with negative sizes or this not-a-number value, because
// comparisons with it are false and an index may sort such boxes differently from a walk. Totals
// such as the number of merged cells guard against tests that pass on empty work. The cancel tests
// set the flag beforehand and check what was done and what was left.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- the plain walks, as the steps were first written -------------------
namespace walk {

// Finds the rules on the four sides of a cell, then its fill. The sides come first because the
// fill test reads the border widths they set. The rule lists must be in ascending order, since
// each walk stops at the first rule past the cell.
void CellAttributes(CLogicTable* table, CLogicUnitCell* cell, CGrid* area, std::vector<CGraphicsLine*>& rectangles,
                    const FillMapEntry* fillMap, const std::vector<CColor>& colours, int W, int H)
{
    const CLayout rect = GetLogicCellRect(table, cell);
    const float L = Left(rect), R = Right(rect), T = Top(rect), B = Bottom(rect);
    {
        // A rule counts for a side only if it spans the cell's middle height, so one covering just
        // a corner is ignored.
        float ym = T + 0.5f * (B - T);
        CLineObject* left = nullptr;
        CLineObject* right = nullptr;
        for (CLineObject* V : area->m_lstRealVertLines) {
            const CLayout& v = RuleBox(V);
            float x = v.pos.x;
            if (L - 3 > x + v.siz.sx) continue;
            // This stop comes before the tolerance test and is the tighter of the two on the
            // right: a rule 2 wide has a tolerance of 4, but at 3.5 points past R it is never
            // looked at.
            if (x > R + 3) break;
            float tol = 0.5f * V->m_fWidth + 3;
            if (v.pos.y < ym && ym < v.pos.y + v.siz.sy) {
                // The left side is tried first, so in a very narrow cell a rule near both sides
                // counts as left. Until both sides are found, a later match replaces an earlier
                // one.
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
    {
        // The same search turned by a quarter: horizontal rules that span the cell's middle in x,
        // with the top tried before the bottom.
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
    // Without a fill map the cell gets its borders only.
    if (!fillMap) return;
    const auto& a = cell->m_attributes;
    float t = a.m_fTopWidth, b = a.m_fBottomWidth, l = a.m_fLeftWidth, r = a.m_fRightWidth;
    // Cells with less than 6 points left between their borders in either direction get no fill.
    if (T + t + b > B - 6 || L + l + r > R - 6) return;
    // The sample is the inner part of the cell: a sixth is cut from each side, plus the whole
    // points of the border. With T 100, B 130 and borders of 1, dy is 5, y0 is 106 and y1 is 124,
    // so rows 106 to 123 are read.
    float dy = (B - T) / 6, dx = (R - L) / 6;
    int y0 = static_cast<int>(static_cast<int>(t) + T + dy);
    float y1 = B - static_cast<int>(b) - dy;
    int x0 = static_cast<int>(static_cast<int>(l) + L + dx);
    float x1 = R - static_cast<int>(r) - dx;
    if (y1 <= y0) return;
    bool uniform = true;
    FillMapEntry n = 0;
    for (int y = y0; y < y1 && uniform; ++y) {
        for (int x = x0; x < x1; ++x) {
            // A sample that leaves the map counts as not uniform, so a cell partly off the page
            // gets no fill.
            if (x < 0 || y < 0 || x >= W || y >= H) {
                uniform = false;
                break;
            }
            FillMapEntry v = fillMap[static_cast<size_t>(y) * W + x];
            // 0 is an unpainted point. The first point read sets the number that the others must
            // match.
            if (v == 0 || (n != 0 && v != n)) {
                uniform = false;
                break;
            }
            n = v;
        }
    }
    // Numbers start at 1, hence the n - 1 below. n is still 0 when the column loop never ran
    // because the borders left it no width.
    if (!uniform || n == 0 || n > colours.size()) return;
    const CColor& c = colours[n - 1];
    // A near-white fill, with all channels at 250 or more, is not stored on the cell, but its
    // rectangles are still marked as used below.
    if (c.r < 250 || c.g < 250 || c.b < 250) cell->m_attributes.m_fillColor = c;
    for (CGraphicsLine* g : rectangles) {
        if (Bottom(g->m_layout) < T) continue;
        // Stops at the first rectangle that starts below the cell, so which ones get marked
        // depends on the order of the list.
        if (g->m_layout.pos.y > B) break;
        if (HasCommon(g->m_layout, rect)) g->m_bTableLine = true;
    }
}

// Gives each fill a colour number in painting order, adding a colour when no listed one equals it.
// The numbers follow the sorted copy made here, not the caller's order, which stays as it was.
std::vector<CColor> Colours(std::vector<CGraphicsLine*> rectangles, std::vector<int>& numbers)
{
    // Stable, so rectangles with the same sequence number keep their list order. This matters
    // because the first of several nearly equal colours is the one stored.
    std::stable_sort(rectangles.begin(), rectangles.end(),
                     [](const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_iSeqNum < b->m_iSeqNum; });
    std::vector<CColor> colours;
    for (CGraphicsLine* g : rectangles) {
        // 0 means not found; otherwise the colour's place counted from 1, which is why a new
        // colour takes the list's size after it was added.
        int n = FindColorInTable(colours, g->m_fillColor);
        if (n == 0) {
            colours.push_back(g->m_fillColor);
            n = static_cast<int>(colours.size());
        }
        numbers.push_back(n);
    }
    return colours;
}

void ClearGraphicsLinesForTable(std::vector<CGraphicsLine*>& graphics, const TableLineSink& sink)
{
    // New graphics made while cutting rules are kept apart until the walk ends. Adding them at
    // once could move the vector under the iterator and would have the walk visit them too.
    std::vector<CGraphicsLine*> made;
    for (auto gi = graphics.begin(); gi != graphics.end();) {
        CGraphicsLine* G = *gi;
        // A graphic taken as a whole is reported once, and its segments are not looked at.
        if (G->m_bTableLine) {
            sink(G->m_iSeqNum, G->m_layout);
            delete G;
            gi = graphics.erase(gi);
            continue;
        }
        // Every report from this graphic carries its box as it was before the first change, so
        // three changed segments give three reports with the same box.
        const CLayout before = G->m_layout;
        bool changed = false;
        auto& segs = G->m_vecLineObjects;
        for (auto si = segs.begin(); si != segs.end();) {
            CLineObject* S = *si;
            if (S->m_bTableLine) {
                sink(G->m_iSeqNum, before);
                delete S;
                si = segs.erase(si);
                changed = true;
            } else if (!S->m_lstDeleteRanges.empty()) {
                sink(G->m_iSeqNum, before);
                changed = true;
                // The cutting may change the segment vector and so make the iterator invalid. The
                // position is kept as an index, and the loop looks at the same place again
                // afterwards.
                const size_t at = static_cast<size_t>(si - segs.begin());
                RemoveDeletedLineRange(si, G, made);
                si = segs.begin() + static_cast<std::ptrdiff_t>(at);
            } else {
                ++si;
            }
        }
        // This also removes a graphic that had no segments to begin with, and does so without a
        // report.
        if (segs.empty()) {
            delete G;
            gi = graphics.erase(gi);
            continue;
        }
        // The box is worked out again only after a change, so an untouched graphic keeps its box
        // exactly.
        if (changed) UpdateGraphLayout(G);
        ++gi;
    }
    graphics.insert(graphics.end(), made.begin(), made.end());
}

// As first written: every strip of one block met with every strip of the next.
void CombineBlockDistancesHori(std::vector<CLayout>& acc, std::vector<CLayout>& other)
{
    std::vector<CLayout> out;
    for (const CLayout& a : acc)
        for (const CLayout& o : other) {
            // Only meetings of positive height are kept. A height that is not a number fails this
            // comparison too and is dropped.
            CLayout x = Common(a, o);
            if (x.siz.sy > 0) out.push_back(x);
        }
    // The result replaces acc, so the strips of many blocks can be narrowed down one block after
    // another. Its order is that of acc, then of other, and the faster version has to keep it.
    acc.swap(out);
}

// The logical cells as the walk of the rule lists for each base cell gave.
void DivideLogicCells(CLogicTable* table, CGrid* area)
{
    // Fewer than two positions in either direction enclose no cell; the check also keeps the
    // unsigned subtraction below from wrapping.
    if (table->m_vecRowPos.size() < 2 || table->m_vecColPos.size() < 2) return;
    size_t n = table->m_vecRowPos.size() - 1, m = table->m_vecColPos.size() - 1;
    std::vector<std::vector<bool>> covered(n, std::vector<bool>(m, false));
    // The rules are sorted once, before the first cell is divided, as each call reads both lists
    // again.
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);
    for (size_t r = 1; r <= n; ++r)
        for (size_t c = 1; c <= m; ++c)
            if (!covered[r - 1][c - 1]) DivideLogicCellFromBaseCell(table, covered, r, c, area);
}

}  // namespace walk

// ---- generation ------------------------------------------------------------

class CRandom {
public:
    // The same seed gives the same draws within one build, which is what lets two calls of a
    // generator produce twins.
    explicit CRandom(unsigned seed) : m_rng(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    // The list must not be empty: the upper bound would be -1, below the lower one, which the
    // distribution does not allow.
    template <class T>
    T Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))]; }
    // A value on an edge, a hair off it, or off it by a tolerance or so.
    float Near(float edge)
    {
        // 3.5 and 4 are exactly the side tolerances of rules 1 and 2 wide (half the width plus 3),
        // so both outcomes at the limit occur. Zero is listed twice, so 2 of 14 draws land right
        // on the edge.
        return edge + Pick(std::vector<float>{0, 0, 1e-4f, -1e-4f, 0.5f, -0.5f, 3, -3, 3.5f, -3.5f, 4, -4, 6, -6});
    }
    std::mt19937& Engine() { return m_rng; }

private:
    std::mt19937 m_rng;
};

// The caller owns the result. A fake line starts out without a stroke, so the flag is set here,
// and one rule in ten stays unstroked.
CLineObject* NewRule(const CLayout& box, float width, CRandom& rnd)
{
    CLineObject* r = CreateFakeLineObject(box.pos.x, box.pos.y, box.siz.sx, box.siz.sy);
    r->m_fWidth = width;
    r->m_iDashType = rnd.Int(0, 3);
    r->m_bStroke = !rnd.Chance(0.1);
    r->m_strokeColor = CColor(rnd.Real(0, 255), rnd.Real(0, 255), 0, 255);
    r->m_iGraphicSeqNum = rnd.Int(1, 50);
    return r;
}

// A table of random edges with some merged cells, rules near its edges
// (with merged pieces), and fills; built twice alike from one seed.
struct CTablePage {
    CLogicTable table;
    CGrid area;
    // Keeps the rules and their merged pieces alive; the area's lists and the merged lists hold
    // plain pointers to them.
    std::vector<std::unique_ptr<CLineObject>> owned;
    std::vector<std::unique_ptr<CGraphicsLine>> fills;
    // The fills again as plain pointers, in the form the recognizer's steps take them.
    std::vector<CGraphicsLine*> rectangles;

    CTablePage(unsigned seed, bool oddBoxes)
    {
        CRandom rnd(seed);
        const int rows = rnd.Int(1, 12), cols = rnd.Int(1, 8);
        float y = rnd.Real(20, 100);
        // The first position is the start itself and each later one lies 5 to 40 points on, so the
        // edges are strictly ascending.
        for (int r = 0; r <= rows; ++r) table.m_vecRowPos.push_back(y += (r ? rnd.Real(5, 40) : 0));
        float x = rnd.Real(20, 100);
        for (int c = 0; c <= cols; ++c) table.m_vecColPos.push_back(x += (c ? rnd.Real(8, 80) : 0));
        // Cells, with now and then one spanning two rows or columns.
        std::vector<std::vector<bool>> covered(rows, std::vector<bool>(cols, false));
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                if (covered[r - 1][c - 1]) continue;
                int r1 = r, c1 = c;
                // A cell may grow down only into a free base cell. If it grows both ways, the
                // diagonal one needs no check: cells made so far reach at most column c in the row
                // below.
                if (rnd.Chance(0.15) && r < rows && !covered[r][c - 1]) ++r1;
                if (rnd.Chance(0.15) && c < cols && !covered[r - 1][c]) ++c1;
                for (int i = r; i <= r1; ++i)
                    for (int j = c; j <= c1; ++j) covered[i - 1][j - 1] = true;
                CLogicUnitCell* cell = new CLogicUnitCell;
                // Start and end numbers count from 1 and the end is inclusive, so a single cell
                // has both equal.
                cell->m_startUnitCell = CBaseUnitCellNum(r, c);
                cell->m_endUnitCell = CBaseUnitCellNum(r1, c1);
                table.m_vecLogicCells.push_back(cell);
            }
        const auto& ys = table.m_vecRowPos;
        const auto& xs = table.m_vecColPos;
        table.m_layout = CLayout(xs.front(), ys.front(), xs.back() - xs.front(), ys.back() - ys.front());
        area.m_layout = table.m_layout;
        // Rules: at and near every edge, in pieces, some merged.
        std::vector<CLineObject*> hori, vert;
        for (float ey : ys)
            for (int k = rnd.Int(0, 3); k > 0; --k) {
                // The ends are picked near any two edges, in either order, so many rules stop just
                // short of or just past a cell's middle, and some have next to no length.
                const float x0 = rnd.Near(rnd.Pick(xs)), x1 = rnd.Near(rnd.Pick(xs));
                hori.push_back(Rule(CLayout(std::min(x0, x1), rnd.Near(ey), std::fabs(x1 - x0), rnd.Real(0, 3)), rnd));
            }
        for (float ex : xs)
            for (int k = rnd.Int(0, 3); k > 0; --k) {
                const float y0 = rnd.Near(rnd.Pick(ys)), y1 = rnd.Near(rnd.Pick(ys));
                vert.push_back(Rule(CLayout(rnd.Near(ex), std::min(y0, y1), rnd.Real(0, 3), std::fabs(y1 - y0)), rnd));
            }
        std::vector<CLineObject*>& side = rnd.Chance(0.5) ? hori : vert;
        // The odd size is set before the sort, so the rule ends up where the sort puts it. For a
        // vertical rule this is its length, for a horizontal one its thickness. Plain pages skip
        // these draws, so odd and plain pages of one seed differ from here on.
        if (oddBoxes && rnd.Chance(0.5) && !side.empty())
            RuleBox(rnd.Pick(side)).siz.sy = rnd.Chance(0.5) ? kNaN : -2.0f;
        // The sorts are needed because the walk stops at the first rule past a cell.
        std::stable_sort(hori.begin(), hori.end(), SortHorilize);
        std::stable_sort(vert.begin(), vert.end(), SortVertical);
        area.m_lstRealHoriLines.assign(hori.begin(), hori.end());
        area.m_lstRealVertLines.assign(vert.begin(), vert.end());
        // Fills over rows, cells and odd places.
        for (int k = rnd.Int(0, 10); k > 0; --k) {
            const float fx = rnd.Near(rnd.Pick(xs)), fy = rnd.Near(rnd.Pick(ys));
            CLayout box(fx, fy, rnd.Real(0, 200), rnd.Real(0, 60));
            // Turns a few boxes upside down, with the bottom above the top, to catch an index that
            // relies on non-negative heights.
            if (oddBoxes && rnd.Chance(0.1)) box.siz.sy = -box.siz.sy;
            auto g = std::make_unique<CGraphicsLine>();
            g->m_layout = box;
            // White is made common so that fills which are used up without giving the cell a
            // colour occur often.
            g->m_fillColor = rnd.Chance(0.3) ? CColor(255, 255, 255, 255) : CColor(rnd.Int(0, 3) * 60, 90, 200, 255);
            g->m_iSeqNum = rnd.Int(1, 30);
            rectangles.push_back(g.get());
            fills.push_back(std::move(g));
        }
    }

    CLineObject* Rule(const CLayout& box, CRandom& rnd)
    {
        // Widths from 0.25 to 3 move the side tolerance between 3.125 and 4.5 points.
        owned.emplace_back(NewRule(box, rnd.Pick(std::vector<float>{0.25f, 0.5f, 1, 2, 3}), rnd));
        // A plain pointer, not a reference into owned, because the loop below adds pieces and may
        // move the vector's storage. The rule itself does not move.
        CLineObject* r = owned.back().get();
        for (int k = rnd.Chance(0.3) ? rnd.Int(1, 3) : 0; k > 0; --k) {
            CLayout piece = box;
            // The pieces are shortened and shifted along the longer side. Each has its own width,
            // stroke and colour, so taking the wrong piece shows up in the cell's border
            // attributes.
            const bool horizontal = box.siz.sx >= box.siz.sy;
            (horizontal ? piece.siz.sx : piece.siz.sy) *= rnd.Real(0.1f, 0.9f);
            (horizontal ? piece.pos.x : piece.pos.y) += rnd.Real(0, 10);
            owned.emplace_back(NewRule(piece, rnd.Real(0.2f, 3), rnd));
            r->m_tableLine.m_vecMergedLines.push_back(owned.back().get());
        }
        return r;
    }

    ~CTablePage()
    {
        for (auto& g : fills) g->m_vecLineObjects.clear();
    }
};

bool SameColour(const CColor& a, const CColor& b)
{
    // Two values that are not a number count as equal here, although == says otherwise, and all
    // others must match exactly. Negative zero equals zero.
    auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b) && same(a.a, b.a);
}

// Compares without a tolerance, since both runs are meant to take their values from the same
// rules. EXPECT rather than ASSERT lists every field that differs.
void ExpectSameCell(const CUnitCellAttributes& p, const CUnitCellAttributes& q)
{
    EXPECT_TRUE(SameColour(p.m_leftColor, q.m_leftColor));
    EXPECT_TRUE(SameColour(p.m_rightColor, q.m_rightColor));
    EXPECT_TRUE(SameColour(p.m_topColor, q.m_topColor));
    EXPECT_TRUE(SameColour(p.m_bottomColor, q.m_bottomColor));
    EXPECT_EQ(p.m_iLeftStyle, q.m_iLeftStyle);
    EXPECT_EQ(p.m_iRightStyle, q.m_iRightStyle);
    EXPECT_EQ(p.m_iTopStyle, q.m_iTopStyle);
    EXPECT_EQ(p.m_iBottomStyle, q.m_iBottomStyle);
    EXPECT_EQ(p.m_fLeftWidth, q.m_fLeftWidth);
    EXPECT_EQ(p.m_fRightWidth, q.m_fRightWidth);
    EXPECT_EQ(p.m_fTopWidth, q.m_fTopWidth);
    EXPECT_EQ(p.m_fBottomWidth, q.m_fBottomWidth);
    EXPECT_TRUE(SameColour(p.m_fillColor, q.m_fillColor));
}

// Flows of one-line blocks (some of several blocks and lines), boxes that
// need not be the union of what they hold, now and then a box not a number
// or of negative size, a node that is no flow, words marked already (the
// caller's to free once a clearing took them out).
void AddFlows(CTextPage& page, CRandom& rnd, int count, bool odd,
              std::vector<std::unique_ptr<CTextBase>>* marked = nullptr)
{
    for (int i = 0; i < count; ++i) {
        // The odd draws happen only on odd pages, so the twins must be made with the same flag as
        // well as the same seed.
        if (odd && rnd.Chance(0.03)) {
            CTextLine* block = new CTextLine(CTextBase::emBlock);  // no flow
            block->m_layout = CLayout(rnd.Real(0, 500), rnd.Real(0, 700), 20, 10);
            page.m_lstTextFlows.push_back(block);
            continue;
        }
        CTextLine* flow = new CTextLine(CTextBase::emFlow);
        const float fx = rnd.Real(0, 560), fy = rnd.Real(0, 760);
        for (int b = rnd.Int(1, 2); b > 0; --b) {
            CTextLine* block = new CTextLine(CTextBase::emBlock);
            for (int l = rnd.Int(1, 2); l > 0; --l) {
                CTextLine* line = new CTextLine(CTextBase::emLine);
                for (int w = rnd.Int(0, 3); w > 0; --w) {
                    CTextWord* word = new CTextWord;
                    word->m_strText = L"w" + std::to_wstring(i);
                    word->m_layout = CLayout(fx + rnd.Real(0, 40), fy + rnd.Real(0, 20), rnd.Real(2, 20), 8);
                    word->m_iSeqNum = odd && rnd.Chance(0.02) ? -1 : rnd.Int(1, 1000);
                    // The word is now held by marked and listed in the page at once. It has to be
                    // cleared out of the page before marked goes, or it would be freed twice.
                    if (word->m_iSeqNum < 0 && marked) marked->emplace_back(word);
                    line->m_lstTextWords.push_back(word);
                }
                line->m_layout = CLayout(fx, fy, 40, 10);
                block->m_lstTextLines.push_back(line);
            }
            block->m_layout = CLayout(fx, fy, 50, 25);
            flow->m_lstTextLines.push_back(block);
        }
        // The flow's box is drawn separately from its words, which may lie outside it, so a step
        // that used the words' boxes instead would be noticed.
        flow->m_layout = CLayout(fx, fy, rnd.Real(0, 60), rnd.Real(0, 30));
        if (odd && rnd.Chance(0.05)) flow->m_layout.siz.sx = rnd.Chance(0.5) ? kNaN : -5.0f;
        page.m_lstTextFlows.push_back(flow);
    }
}

// The page's text as boxes and words, for comparing two pages.
std::vector<std::wstring> Shape(const CTextPage& page)
{
    std::vector<std::wstring> out;
    for (const CTextBase* f : page.m_lstTextFlows) {
        // Written out as text, two boxes that are not a number compare as equal, which the floats
        // themselves would not. Positions show six decimals.
        std::wstring s = std::to_wstring(f->m_layout.pos.x) + L"," + std::to_wstring(f->m_layout.pos.y) + L"," +
                         std::to_wstring(f->m_layout.siz.sx) + L"," + std::to_wstring(f->m_layout.siz.sy) + L":";
        s += tabletest::TextOf(f);
        out.push_back(s);
    }
    return out;
}

std::vector<std::wstring> Shape(const std::list<CTextBase*>& text)
{
    CTextPage page;
    page.m_lstTextFlows = text;
    std::vector<std::wstring> out = Shape(page);
    // The nodes are only lent to the temporary page. They are taken out again before it is
    // destroyed, as they belong to the caller's list.
    page.m_lstTextFlows.clear();
    return out;
}

// Marks the words of the area text the way a table does: -1 taken (the
// table's now: returned, to be freed), -2 drawn twice (freed by the
// clearing); the same words on both pages from one seed.
std::vector<std::unique_ptr<CTextBase>> MarkSome(std::list<CTextBase*>& text, CRandom& rnd)
{
    std::vector<std::unique_ptr<CTextBase>> taken;
    // A std::function, because the lambda has to call itself to go down through flows, blocks and
    // lines.
    std::function<void(CTextBase*)> mark = [&](CTextBase* n) {
        if (n->m_type == CTextBase::emWord) {
            // Drawn before the check below, so each visited word uses up one draw whatever its
            // mark.
            const int roll = rnd.Int(0, 9);
            if (static_cast<CTextWord*>(n)->m_iSeqNum < 0) return;  // came marked: the page maker's
            // Of ten rolls, 0 marks a word as drawn twice, 1 to 3 mark it as taken, and 4 to 9
            // leave it alone. Only the taken ones are returned, as the clearing frees the others
            // itself.
            if (roll < 4) static_cast<CTextWord*>(n)->m_iSeqNum = roll == 0 ? -2 : -1;
            if (roll > 0 && roll < 4) taken.emplace_back(n);
            return;
        }
        if (CTextLine* l = dynamic_cast<CTextLine*>(n)) {
            for (CTextBase* c : l->m_lstTextLines) mark(c);
            for (CTextBase* c : l->m_lstTextWords) mark(c);
        }
    };
    for (CTextBase* f : text)
        if (rnd.Chance(0.7)) mark(f);
    return taken;
}

}  // namespace

TEST(TableSearch, CellSidesAndFillsAsTheWalk)
{
    int sides = 0, consumed = 0;
    for (bool odd : {false, true}) {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (odd ? " odd" : ""));
            // Twins: both runs mark rectangles and write cell attributes, so neither may see the
            // other's changes.
            CTablePage expected(seed, odd), actual(seed, odd);
            const int W = 700, H = 800;
            std::vector<CColor> c0, c1;
            // Each side builds its own map and colours. The call returns an array, which the array
            // form of unique_ptr frees correctly.
            std::unique_ptr<FillMapEntry[]> m0(ProcessFilledRectangles(c0, expected.rectangles, W, H));
            std::unique_ptr<FillMapEntry[]> m1(ProcessFilledRectangles(c1, actual.rectangles, W, H));
            for (CLogicUnitCell* cell : expected.table.m_vecLogicCells)
                walk::CellAttributes(&expected.table, cell, &expected.area, expected.rectangles, m0.get(), c0, W, H);
            // Built once for the whole table, where the walk goes through the rectangles again for
            // each cell.
            const FillRectangles fills = IndexFillRectangles(actual.rectangles);
            std::list<CTextBase*> noText;
            ASSERT_TRUE(setAttributesForLogicCells(noText, &actual.table, &actual.area, actual.rectangles, m1.get(),
                                                   c1, W, H, &fills));
            ASSERT_EQ(expected.table.m_vecLogicCells.size(), actual.table.m_vecLogicCells.size());
            for (size_t i = 0; i < expected.table.m_vecLogicCells.size(); ++i) {
                SCOPED_TRACE(i);
                const auto& p = expected.table.m_vecLogicCells[i]->m_attributes;
                ExpectSameCell(p, actual.table.m_vecLogicCells[i]->m_attributes);
                // Counts the sides that got a border, over all seeds.
                sides += (p.m_fLeftWidth > 0) + (p.m_fRightWidth > 0) + (p.m_fTopWidth > 0) + (p.m_fBottomWidth > 0);
            }
            for (size_t i = 0; i < expected.rectangles.size(); ++i) {
                EXPECT_EQ(expected.rectangles[i]->m_bTableLine, actual.rectangles[i]->m_bTableLine) << i;
                consumed += expected.rectangles[i]->m_bTableLine;
            }
        }
    }
    // If the generator stopped putting rules near edges or fills over cells, both runs would agree
    // on nothing; these limits catch that.
    EXPECT_GT(sides, 1000);
    EXPECT_GT(consumed, 50);
}

TEST(TableSearch, LogicCellsAsTheWalk)
{
    size_t merged = 0;
    for (bool odd : {false, true}) {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (odd ? " odd" : ""));
            // Called once for each twin. It makes its own generator from the seed, so both calls
            // draw the same sequence.
            auto make = [seed, odd](CLogicTable& table, CGrid& area) {
                CRandom rnd(seed);
                const int rows = rnd.Int(1, 14), cols = rnd.Int(1, 10);
                float y = 0, x = 0;
                for (int r = 0; r <= rows; ++r) table.m_vecRowPos.push_back(y += (r ? rnd.Real(5, 30) : 0));
                for (int c = 0; c <= cols; ++c) table.m_vecColPos.push_back(x += (c ? rnd.Real(8, 50) : 0));
                const auto& ys = table.m_vecRowPos;
                const auto& xs = table.m_vecColPos;
                // Rules on most edges, some cut short, some beside the middles.
                for (int k = rnd.Int(0, 3 * rows); k > 0; --k) {
                    const float x0 = rnd.Near(rnd.Pick(xs)), x1 = rnd.Near(rnd.Pick(xs));
                    // Three rules in ten lie at any height within the table, not near an edge.
                    // After the loops above, y and x hold the table's full height and width.
                    CLayout box(std::min(x0, x1), rnd.Chance(0.7) ? rnd.Near(rnd.Pick(ys)) : rnd.Real(0, y),
                                std::fabs(x1 - x0) + rnd.Pick(std::vector<float>{0, 6, 6.5f}), 1);
                    if (odd && rnd.Chance(0.03)) box.siz.sx = rnd.Chance(0.5) ? kNaN : -4.0f;
                    area.m_lstHoriLines.push_back(CreateFakeLineObject(box.pos.x, box.pos.y, box.siz.sx, box.siz.sy));
                }
                for (int k = rnd.Int(0, 3 * cols); k > 0; --k) {
                    const float y0 = rnd.Near(rnd.Pick(ys)), y1 = rnd.Near(rnd.Pick(ys));
                    CLayout box(rnd.Chance(0.7) ? rnd.Near(rnd.Pick(xs)) : rnd.Real(0, x), std::min(y0, y1), 1,
                                std::fabs(y1 - y0) + rnd.Pick(std::vector<float>{0, 6, 6.5f}));
                    area.m_lstVertLines.push_back(CreateFakeLineObject(box.pos.x, box.pos.y, box.siz.sx, box.siz.sy));
                }
            };
            CLogicTable t0, t1;
            CGrid a0, a1;
            make(t0, a0);
            make(t1, a1);
            // Each run sorts and reads its own area's rules, so the order left by one cannot help
            // the other.
            walk::DivideLogicCells(&t0, &a0);
            DivideLogicCells(&t1, &a1);
            ASSERT_EQ(t0.m_vecLogicCells.size(), t1.m_vecLogicCells.size());
            for (size_t i = 0; i < t0.m_vecLogicCells.size(); ++i) {
                const CLogicUnitCell* p = t0.m_vecLogicCells[i];
                const CLogicUnitCell* q = t1.m_vecLogicCells[i];
                EXPECT_EQ(p->m_startUnitCell.m_iRowNum, q->m_startUnitCell.m_iRowNum) << i;
                EXPECT_EQ(p->m_startUnitCell.m_iColNum, q->m_startUnitCell.m_iColNum) << i;
                EXPECT_EQ(p->m_endUnitCell.m_iRowNum, q->m_endUnitCell.m_iRowNum) << i;
                EXPECT_EQ(p->m_endUnitCell.m_iColNum, q->m_endUnitCell.m_iColNum) << i;
                // Adds one for each cell that spans more than one row or column.
                merged += p->m_endUnitCell.m_iRowNum != p->m_startUnitCell.m_iRowNum ||
                          p->m_endUnitCell.m_iColNum != p->m_startUnitCell.m_iColNum;
            }
        }
    }
    EXPECT_GT(merged, 300u);
}

TEST(TableSearch, CellTextTestAsTheWalk)
{
    int withText = 0;
    for (bool odd : {false, true}) {
        for (unsigned seed = 1; seed <= 150; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (odd ? " odd" : ""));
            // The table is always a plain one; the odd cases in this test come from the text.
            CTablePage t(seed, false);
            CTextPage page;
            CRandom rnd(seed + 1000);
            AddFlows(page, rnd, 120, odd);
            // Flows near the cells: on their edges, across them, inside.
            for (CTextBase* f : page.m_lstTextFlows) {
                // Seven in ten flows are moved onto or near a cell corner, where the test for
                // being inside is decided. Flows whose width is not a number stay where they were.
                if (!rnd.Chance(0.7) || !std::isfinite(f->m_layout.siz.sx)) continue;
                f->m_layout.pos.x = rnd.Near(rnd.Pick(t.table.m_vecColPos));
                f->m_layout.pos.y = rnd.Near(rnd.Pick(t.table.m_vecRowPos));
            }
            std::list<CTextBase*> text(page.m_lstTextFlows.begin(), page.m_lstTextFlows.end());
            // Sorted before the index is built, and the same sorted list then goes to both
            // searches.
            text.sort(ByY);
            const CAreaText indexed(text);
            for (CLogicUnitCell* cell : t.table.m_vecLogicCells) {
                const int expected = foundTextForLogicCell(text, &t.table, cell);
                EXPECT_EQ(indexed.Found(text, &t.table, cell), expected);
                withText += expected == 1;
            }
        }
    }
    EXPECT_GT(withText, 1000);
}

TEST(TableSearch, StripIntersectionsAsTheWalk)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        CRandom rnd(seed);
        auto strips = [&](int n) {
            std::vector<CLayout> v;
            for (int i = 0; i < n; ++i) {
                // Only the vertical extent matters here, so x and width stay 0. Heights of 0 and
                // gaps between strips give meetings that must be dropped.
                CLayout s(0, rnd.Real(0, 300), 0, rnd.Pick(std::vector<float>{0, 0.5f, 2, 10, 40}));
                if (rnd.Chance(0.03)) s.siz.sy = rnd.Chance(0.5) ? kNaN : -3.0f;
                if (rnd.Chance(0.02)) s.pos.y = kNaN;
                v.push_back(s);
            }
            return v;
        };
        std::vector<CLayout> acc = strips(rnd.Int(0, 60)), other = strips(rnd.Int(0, 60));
        // Copied before either call, because both replace their first argument with the result.
        std::vector<CLayout> expected = acc;
        walk::CombineBlockDistancesHori(expected, other);
        CombineBlockDistancesHori(acc, other);
        // Strips are compared place by place, so the order must match too, not only the set.
        ASSERT_EQ(expected.size(), acc.size());
        for (size_t i = 0; i < acc.size(); ++i) {
            EXPECT_TRUE(expected[i].pos.y == acc[i].pos.y || (std::isnan(expected[i].pos.y) && std::isnan(acc[i].pos.y)));
            EXPECT_TRUE(expected[i].siz.sy == acc[i].siz.sy || (std::isnan(expected[i].siz.sy) && std::isnan(acc[i].siz.sy)));
        }
    }
}

TEST(TableSearch, FillColourNumbersAsTheWalk)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        CRandom rnd(seed);
        // Colours alike within the tolerance of equality, just outside it,
        // on a grid line of the look-up, negative zero, not a number.
        const std::vector<double> shifts = {0, 5e-11, -5e-11, 9.9e-11, -9.9e-11, 1.1e-10, 3e-10, 1.0 / 1048576.0};
        std::vector<CColor> pool;
        for (int k = 0; k < 12; ++k)
            pool.push_back(CColor(rnd.Int(0, 2) * 127.5, rnd.Int(0, 255), 1.0 / 1048576.0 * rnd.Int(0, 3), 255));
        pool.push_back(CColor(-0.0, 0, 0, 255));
        pool.push_back(CColor(0.0, 0, 0, 255));
        pool.push_back(CColor(nan, 0, 0, 255));
        std::vector<std::unique_ptr<CGraphicsLine>> owned;
        std::vector<CGraphicsLine*> rects;
        for (int i = 0; i < 400; ++i) {
            CColor c = rnd.Pick(pool);
            c.r += rnd.Pick(shifts);
            c.g += rnd.Pick(shifts);
            auto g = std::make_unique<CGraphicsLine>();
            g->m_fillColor = c;
            // Each rectangle gets one point of the 20 by 20 map to itself: number 45 lies at x 5,
            // y 2 and is read back at 2 * 20 + 5. With no overlaps, no paint hides another.
            g->m_layout = CLayout(static_cast<float>(i % 20), static_cast<float>(i / 20), 1, 1);
            // 400 rectangles share 100 numbers, so ties are certain and the stable order is tested
            // too.
            g->m_iSeqNum = rnd.Int(1, 100);
            rects.push_back(g.get());
            owned.push_back(std::move(g));
        }
        std::vector<int> numbers;
        const std::vector<CColor> expected = walk::Colours(rects, numbers);
        std::vector<CColor> actual;
        std::unique_ptr<FillMapEntry[]> map(ProcessFilledRectangles(actual, rects, 20, 20));
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(SameColour(expected[i], actual[i])) << i;
        // Each rectangle paints its own point with its colour's number.
        std::vector<CGraphicsLine*> bySeq(rects);
        // The reference numbers are in painting order, so the rectangles are put in that order
        // before the two are compared.
        std::stable_sort(bySeq.begin(), bySeq.end(),
                         [](const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_iSeqNum < b->m_iSeqNum; });
        for (size_t i = 0; i < bySeq.size(); ++i) {
            const CLayout& b = bySeq[i]->m_layout;
            EXPECT_EQ(map[static_cast<size_t>(b.pos.y) * 20 + static_cast<size_t>(b.pos.x)],
                      static_cast<FillMapEntry>(numbers[i]));
        }
        for (auto& g : owned) g->m_vecLineObjects.clear();
    }
}

TEST(TableSearch, AreaTextAndItsRemovalAsTheWalk)
{
    for (bool odd : {false, true}) {
        for (unsigned seed = 1; seed <= 120; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (odd ? " odd" : ""));
            // Declared before the pages and so destroyed after them; by then the last clearing
            // must have taken these words out of both pages.
            std::vector<std::unique_ptr<CTextBase>> marked0, marked1;
            CTextPage expected, actual;
            CRandom a(seed), b(seed);
            AddFlows(expected, a, 80, odd, &marked0);
            AddFlows(actual, b, 80, odd, &marked1);
            // Built once and kept for all 25 areas, so it must follow its own removals, while the
            // plain side reads the page afresh each time.
            CPageFlows flows(actual.m_lstTextFlows);
            // One generator places the areas for both pages. The marks need two alike, because
            // each page's words are marked in a separate call.
            CRandom areas(seed * 7 + 1), marksA(seed * 13), marksB(seed * 13);
            for (int k = 0; k < 25; ++k) {
                CLayout area(areas.Real(-20, 560), areas.Real(-20, 760), areas.Real(0, 200), areas.Real(0, 150));
                if (odd && areas.Chance(0.05)) area.siz.sx = kNaN;
                std::list<CTextBase*> t0, t1;
                GetTableAreaText(t0, &expected, area);
                flows.AreaText(t1, area);
                ASSERT_EQ(Shape(t0), Shape(t1)) << k;
                // Some areas are rejected: their text goes without a clear.
                if (areas.Chance(0.3)) {
                    // Frees the gathered copies only. The words stay in the pages, and the index
                    // must still find them for later areas.
                    ClearTexts(t0);
                    ClearTexts(t1);
                    continue;
                }
                // The taken words are freed at the end of this round, after the clearing has
                // removed them from the page. Clearing first and freeing later keeps the page from
                // pointing at freed words.
                auto taken0 = MarkSome(t0, marksA);
                auto taken1 = MarkSome(t1, marksB);
                ClearTextsForTable(t0, expected.m_lstTextFlows);
                flows.ClearTable(t1);
                ASSERT_EQ(Shape(expected), Shape(actual)) << k;
            }
            // A last clearing takes the words that came marked out of both
            // pages, whatever the areas did.
            std::list<CTextBase*> none0, none1;
            // With no area text given, the clearing still goes through the page for marked words.
            ClearTextsForTable(none0, expected.m_lstTextFlows);
            flows.ClearTable(none1);
            ASSERT_EQ(Shape(expected), Shape(actual));
        }
    }
}

TEST(TableSearch, RealLinesAndCurvesAsTheWalk)
{
    for (bool odd : {false, true}) {
        for (unsigned seed = 1; seed <= 100; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (odd ? " odd" : ""));
            CRandom rnd(seed);
            std::vector<std::unique_ptr<CLineObject>> owned;
            std::list<CLineObject*> hori, vert;
            for (int i = 0; i < 60; ++i) {
                const float x = rnd.Real(0, 600), y = rnd.Real(0, 800);
                const bool h = rnd.Chance(0.5);
                CLayout box = h ? CLayout(x, y, rnd.Real(0, 300), rnd.Real(0, 3)) : CLayout(x, y, rnd.Real(0, 3), rnd.Real(0, 300));
                if (odd && rnd.Chance(0.03)) box.siz.sy = rnd.Chance(0.5) ? kNaN : -1.0f;
                owned.emplace_back(NewRule(box, 1, rnd));
                (h ? hori : vert).push_back(owned.back().get());
            }
            // Sorted before the index is built and before the walk, so both start from the same
            // order.
            hori.sort(SortHorilize);
            vert.sort(SortVertical);
            tabletest::PageBuilder page;
            for (int i = 0; i < 40; ++i) {
                const float x = rnd.Real(0, 600), y = rnd.Real(0, 800);
                CGraphicsLine* g = page.Rule(x, y, x + rnd.Real(-40, 40), y + rnd.Real(-40, 40));
                // Adds up to two segments without length at the start point, so a graphic can have
                // several segments and the curved one need not be the first.
                for (int k = rnd.Int(0, 2); k > 0; --k)
                    g->m_vecLineObjects.push_back(new CLineObject(CPoint(x, y), CPoint(), CPoint(), CPoint(x, y), false));
                if (rnd.Chance(0.5)) g->m_vecLineObjects[static_cast<size_t>(rnd.Int(0, static_cast<int>(g->m_vecLineObjects.size()) - 1))]->m_bCurve = true;
                if (odd && rnd.Chance(0.05)) g->m_layout.siz.sx = rnd.Chance(0.5) ? kNaN : -8.0f;
            }
            // Both are built once and then asked about 40 areas, while the walks go through all
            // rules and graphics for each one.
            const CPageRules rules(hori, vert);
            const CPageCurves curves(page.page->m_vecGraphicsLines);
            for (int k = 0; k < 40; ++k) {
                CLayout area(rnd.Real(-10, 600), rnd.Real(-10, 800), rnd.Real(0, 200), rnd.Real(0, 200));
                // Now and then an area whose edge lies 4 (or 6) points from a rule's.
                if (rnd.Chance(0.3) && !hori.empty()) area.pos.y = rnd.Near(RuleBox(hori.front()).pos.y + 4);
                if (odd && rnd.Chance(0.05)) area.siz.sy = kNaN;
                CGrid a0, a1;
                a0.m_layout = a1.m_layout = area;
                GetTableRealLines(hori, vert, nullptr, &a0);
                rules.RealLines(&a1);
                // Both runs read the same rule objects, so the lists can be compared by pointer,
                // order included.
                EXPECT_EQ(a0.m_lstRealHoriLines, a1.m_lstRealHoriLines) << k;
                EXPECT_EQ(a0.m_lstRealVertLines, a1.m_lstRealVertLines) << k;
                EXPECT_EQ(FindCurve(area, page.page->m_vecGraphicsLines), curves.AnyInside(area)) << k;
            }
        }
    }
}

TEST(TableSearch, RuleRemovalAsTheWalk)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // Each call makes graphics of its own, as the removal deletes and splits them.
        auto make = [seed] {
            CRandom rnd(seed);
            std::vector<CGraphicsLine*> graphics;
            for (int i = 0; i < 30; ++i) {
                CGraphicsLine* g = new CGraphicsLine;
                g->m_bFill = false;
                g->m_iSeqNum = i + 1;
                g->m_bTableLine = rnd.Chance(0.15);
                for (int k = rnd.Int(1, 6); k > 0; --k) {
                    const float x = rnd.Real(0, 100), y = rnd.Real(0, 100), len = rnd.Real(1, 100);
                    CLineObject* s = new CLineObject(CPoint(x, y), CPoint(x, y), CPoint(x, y), CPoint(x + len, y), false);
                    s->m_tableLine.m_bHorizontal = true;
                    s->m_iGraphicSeqNum = g->m_iSeqNum;
                    s->m_bTableLine = rnd.Chance(0.3);
                    // The start falls in the first half and the end in the second, so the range is
                    // in order and often leaves a piece on both sides.
                    if (rnd.Chance(0.3)) AddDeleteRangeToLine(s, x + rnd.Real(0, len / 2), x + rnd.Real(len / 2, len));
                    // Covers the whole segment and any range given before it, so nothing of the
                    // segment is left.
                    if (rnd.Chance(0.1)) AddDeleteRangeToLine(s, x, x + len);
                    g->m_vecLineObjects.push_back(s);
                }
                // Done after the last segment is added, because this box is what the removal
                // reports.
                UpdateGraphLayout(g);
                graphics.push_back(g);
            }
            return graphics;
        };
        std::vector<CGraphicsLine*> g0 = make(), g1 = make();
        std::vector<std::pair<SeqNum, std::vector<float>>> r0, r1;
        // Builds a sink that copies each box into plain numbers, since the graphic it came from
        // may be deleted right after the report.
        auto sinkInto = [](auto& out) {
            return [&out](SeqNum seq, const CLayout& b) {
                out.push_back({seq, {b.pos.x, b.pos.y, b.siz.sx, b.siz.sy}});
            };
        };
        walk::ClearGraphicsLinesForTable(g0, sinkInto(r0));
        ClearGraphicsLinesForTable(g1, sinkInto(r1));
        // Compares the reports in number, order and boxes, so an extra or missing report fails
        // even when the graphics left over agree.
        EXPECT_EQ(r0, r1);
        ASSERT_EQ(g0.size(), g1.size());
        for (size_t i = 0; i < g0.size(); ++i) {
            EXPECT_EQ(g0[i]->m_iSeqNum, g1[i]->m_iSeqNum);
            ASSERT_EQ(g0[i]->m_vecLineObjects.size(), g1[i]->m_vecLineObjects.size());
            for (size_t k = 0; k < g0[i]->m_vecLineObjects.size(); ++k) {
                const CLineObject* p = g0[i]->m_vecLineObjects[k];
                const CLineObject* q = g1[i]->m_vecLineObjects[k];
                EXPECT_EQ(p->m_ptStart, q->m_ptStart);
                EXPECT_EQ(p->m_ptEnd, q->m_ptEnd);
                EXPECT_EQ(p->m_layout.pos.x, q->m_layout.pos.x);
                EXPECT_EQ(p->m_layout.siz.sx, q->m_layout.siz.sx);
            }
        }
        for (CGraphicsLine* g : g0) delete g;
        for (CGraphicsLine* g : g1) delete g;
    }
}

TEST(TableSearch, ACancelStopsTheRuleRemovalWithTheGraphicsWhole)
{
    auto make = [] {
        std::vector<CGraphicsLine*> graphics;
        for (int i = 0; i < 5000; ++i) {
            CGraphicsLine* g = new CGraphicsLine;
            g->m_iSeqNum = i + 1;
            g->m_bTableLine = true;
            const float y = static_cast<float>(i);
            g->m_vecLineObjects.push_back(new CLineObject(CPoint(0, y), CPoint(0, y), CPoint(0, y), CPoint(50, y), false));
            g->m_layout = g->m_vecLineObjects[0]->m_layout;
            graphics.push_back(g);
        }
        return graphics;
    };
    std::vector<CGraphicsLine*> graphics = make();
    // Without a cancel and without a sink, all 5000 go.
    ClearGraphicsLinesForTable(graphics);
    EXPECT_TRUE(graphics.empty());

    graphics = make();
    // Already set when the work starts. Some graphics are still removed, because the flag is
    // looked at only now and then.
    std::atomic<bool> cancel{true};
    // The flag counts while this object lives, so the clean run above had to come first.
    nsCommon::CWorkCancelScope scope(&cancel);
    size_t reported = 0;
    ClearGraphicsLinesForTable(graphics, [&reported](SeqNum, const CLayout&) { ++reported; });
    // It stopped early; what it did not reach is there as it was, in order.
    EXPECT_GT(reported, 0u);
    // Each graphic is taken whole and reported once, so the reports and the graphics left must add
    // up.
    EXPECT_EQ(reported + graphics.size(), 5000u);
    // Work goes from the front: after 100 reports the first graphic left would carry number 101.
    for (size_t i = 0; i < graphics.size(); ++i) EXPECT_EQ(graphics[i]->m_iSeqNum, static_cast<SeqNum>(reported + i + 1));
    for (CGraphicsLine* g : graphics) delete g;
}

namespace {

// A page of many small ruled tables, each with a word per cell.
void SmallTables(tabletest::PageBuilder& b, int count)
{
    for (int i = 0; i < count; ++i) {
        // Ten tables to a row. Each is 120 by 50 with 30 points between neighbours, well beyond
        // the distance at which stacked tables join. 400 of them reach x 1490 and y 3190, inside a
        // page of 1600 by 3300.
        const float x = static_cast<float>(20 + (i % 10) * 150), y = static_cast<float>(20 + (i / 10) * 80);
        b.Grid({x, x + 60, x + 120}, {y, y + 25, y + 50});
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                b.Text(L"cell", x + 5 + 60.0f * static_cast<float>(c), y + 5 + 25.0f * static_cast<float>(r));
    }
}

}  // namespace

TEST(TableSearch, ACancelStopsTheFilterWithThePageWhole)
{
    {  // not cancelled: every table is found
        tabletest::PageBuilder b(1600, 3300);
        SmallTables(b, 400);
        TableFilter(b.page, b.rectangles, false, false);
        EXPECT_EQ(b.page->m_vecTableGrids.size(), 400u);
    }
    {  // cancelled before it starts: no table, the page's text all there
        tabletest::PageBuilder b(1600, 3300);
        SmallTables(b, 400);
        // Counted before the filter runs, to compare with what a cancelled run leaves.
        const size_t flows = b.page->m_lstTextFlows.size();
        std::atomic<bool> cancel{true};
        nsCommon::CWorkCancelScope scope(&cancel);
        TableFilter(b.page, b.rectangles, false, false);
        EXPECT_TRUE(b.page->m_vecTableGrids.empty());
        EXPECT_EQ(b.page->m_lstTextFlows.size(), flows);
    }
    {  // cancelled during the cells of one large table: it stops there
        // 500 rows of 40 cells make 20000 cells, enough for the work to look at the flag long
        // before the end.
        tabletest::PageBuilder b(2000, 14000);
        std::vector<float> xs, ys;
        for (int c = 0; c <= 40; ++c) xs.push_back(20 + 40.0f * static_cast<float>(c));
        for (int r = 0; r <= 500; ++r) ys.push_back(20 + 20.0f * static_cast<float>(r));
        b.Grid(xs, ys);
        for (int r = 0; r < 500; ++r)
            for (int c = 0; c < 40; ++c) b.Text(L"w", xs[c] + 5, ys[r] + 5);
        std::vector<CGraphicsLine*> none;
        // Runs before the flag is set, so the table and its rules are complete for the steps
        // tested below.
        TableFilter(b.page, none, false, false);
        ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
        CLogicTable* table = b.page->m_vecTableGrids[0]->m_pLogicTable;
        std::list<CTextBase*> text;
        std::atomic<bool> cancel{true};
        nsCommon::CWorkCancelScope scope(&cancel);
        // The cells before the first look are done whole; the rest untouched.
        for (CLogicUnitCell* cell : table->m_vecLogicCells) cell->m_attributes = CUnitCellAttributes();
        // False tells the caller that the cells are not all done.
        EXPECT_FALSE(setAttributesForLogicCells(text, table, b.page->m_vecTableGrids[0], none, nullptr, {}, 0));
        size_t withSides = 0;
        for (CLogicUnitCell* cell : table->m_vecLogicCells) withSides += cell->m_attributes.m_fTopWidth > 0;
        EXPECT_GT(withSides, 0u);
        EXPECT_LT(withSides, table->m_vecLogicCells.size());

        // The logical cells of a grid stop too: the cells made are whole
        // (each covers its base cells), the rest never made.
        CLogicTable grid;
        // A fresh table with the drawn positions, divided by the rules of the area found above, so
        // there is no need for a second page.
        grid.m_vecRowPos = ys;
        grid.m_vecColPos = xs;
        DivideLogicCells(&grid, b.page->m_vecTableGrids[0]);
        EXPECT_GT(grid.m_vecLogicCells.size(), 0u);
        EXPECT_LT(grid.m_vecLogicCells.size(), 500u * 40u);
        for (const CLogicUnitCell* cell : grid.m_vecLogicCells)
            EXPECT_LE(cell->m_startUnitCell.m_iRowNum, cell->m_endUnitCell.m_iRowNum);
    }
}

// The areas of a page of many small tables are fitted one group at a time;
// a cancel ends the fitting where it stands, and the rules it read from stay
// as they were.
TEST(TableSearch, ACancelStopsTheAreaFittingWithTheRulesWhole)
{
    for (const bool cancelled : {false, true}) {
        tabletest::PageBuilder b(1600, 3300);
        SmallTables(b, 400);
        std::list<CLineObject*> hori, vert;
        // Done before the scope below begins, so the rules are complete in both rounds and only
        // the fitting can be cut short.
        PreProcessLines(b.page->m_vecGraphicsLines, hori, vert, b.page->m_lstImages, b.page->m_layout.siz.sx,
                        b.page->m_layout.siz.sy);
        const size_t rules = hori.size() + vert.size();
        std::atomic<bool> cancel{cancelled};
        nsCommon::CWorkCancelScope scope(&cancel);
        std::list<CGrid*> areas;
        DivideLinesArea(areas, hori, vert, b.page->m_vecGraphicsLines, b.page->m_lstImages);
        // With the flag set beforehand no area comes out at all, unlike the rule removal, which
        // does part of its work first.
        EXPECT_EQ(areas.size(), cancelled ? 0u : 400u) << (cancelled ? "cancelled" : "not cancelled");
        EXPECT_EQ(hori.size() + vert.size(), rules);
        for (CGrid* a : areas) delete a;
    }
}
