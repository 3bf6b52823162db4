// Table areas from connected ruling lines, rules and text of marked areas.
#include <cmath>
#include <functional>

#include "Common/WorkCancel.h"
#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

namespace {

// Overlap tests with the 4-point tolerance of the grouping.
bool VertOverlap(const CLayout& a, const CLayout& b) { return CommonOffset(a, b, 4).siz.sy > 0; }
// Both tests read one axis only: two rules far apart sideways still overlap vertically when their
// heights come within the tolerance.
bool HoriOverlap(const CLayout& a, const CLayout& b) { return CommonOffset(a, b, 4).siz.sx > 0; }

// A new rule made from the box alone, so a grid can drop or delete its rules while the page's own
// stay untouched.
CLineObject* CopyRule(const CLayout& e) { return CreateFakeLineObject(e.pos.x, e.pos.y, e.siz.sx, e.siz.sy); }

CGrid* FitGroup(sLineObjects* group, const std::function<bool(const CLayout&)>& curveInside);

// Fits the collected group, appends the grid if one results, and empties both lists so that g can
// take the next group. The clearing is needed here because FitGroup returns early on small groups
// without emptying them.
void EmitGroup(sLineObjects& g, std::list<CGrid*>& areas, const CPageCurves& curves)
{
    // A dot map's squares make hundreds of thousands of groups, each fitted
    // on its own: a cancel leaves the rest unfitted (the caller drops the
    // areas it sees under a cancel).
    if (nsCommon::WorkCancelled()) {
        g.m_lstHoriLines.clear();
        g.m_lstVertLines.clear();
        return;
    }
    if (CGrid* a = FitGroup(&g, [&curves](const CLayout& box) { return curves.AnyInside(box); })) areas.push_back(a);
    g.m_lstHoriLines.clear();
    g.m_lstVertLines.clear();
}

// Expects the lists of g to be empty, as they are when new or after EmitGroup; the layout is
// overwritten, not united with the old one.
void StartGroup(sLineObjects& g, CLineObject* l)
{
    (l->m_tableLine.m_bHorizontal ? g.m_lstHoriLines : g.m_lstVertLines).push_back(l);
    g.m_layout = RuleBox(l);
}

}  // namespace

// Splits the rules in three passes: bands by height, clusters by width inside a band, then groups
// by height inside a cluster. The last pass is needed because a neighbour may have bridged a gap.
// With tables at heights 0-100 and 150-250 on the left and 50-200 on the right, all fall in one
// band; once the right one is split off, the left cluster still has to be cut in two.
void DivideLinesArea(std::list<CGrid*>& areas, std::list<CLineObject*>& hori, std::list<CLineObject*>& vert,
                     std::vector<CGraphicsLine*>& graphics, const std::list<CImage*>& /*images*/)
{
    std::list<CLineObject*> work(hori.begin(), hori.end());
    work.insert(work.end(), vert.begin(), vert.end());
    if (work.empty()) return;
    // Every group asks whether a curve lies in it: the page's curves by
    // position, once for all groups.
    const CPageCurves curves(graphics);
    SortRules(work, true);

    // Row bands of vertically overlapping rules.
    std::list<sLineObjects*> bands;
    // Each rule is compared with the last band only, which relies on the sort above. Bands and
    // clusters keep rules of both directions in m_lstHoriLines; they are told apart only when a
    // group is started or extended.
    for (CLineObject* l : work) {
        if (!bands.empty() && VertOverlap(bands.back()->m_layout, RuleBox(l))) {
            bands.back()->m_lstHoriLines.push_back(l);
            bands.back()->m_layout = Union(bands.back()->m_layout, RuleBox(l));
        } else {
            sLineObjects* b = new sLineObjects;
            b->m_lstHoriLines.push_back(l);
            b->m_layout = RuleBox(l);
            bands.push_back(b);
        }
    }
    for (sLineObjects* band : bands) {
        // Leaves the loop rather than the function, so the bands are still deleted below.
        if (nsCommon::WorkCancelled()) break;
        // Column clusters of horizontally overlapping rules.
        SortRules(band->m_lstHoriLines, false);
        for (CLineObject* l : band->m_lstHoriLines) {
            auto& cl = band->m_lstSubGroups;
            if (!cl.empty() && HoriOverlap(cl.back()->m_layout, RuleBox(l))) {
                cl.back()->m_lstHoriLines.push_back(l);
                cl.back()->m_layout = Union(cl.back()->m_layout, RuleBox(l));
            } else {
                sLineObjects* c = new sLineObjects;
                c->m_lstHoriLines.push_back(l);
                c->m_layout = RuleBox(l);
                cl.push_back(c);
            }
        }
        for (sLineObjects* cluster : band->m_lstSubGroups) {
            SortRules(cluster->m_lstHoriLines, true);
            sLineObjects g;
            bool started = false;
            for (CLineObject* l : cluster->m_lstHoriLines) {
                if (!started) {
                    StartGroup(g, l);
                    started = true;
                } else if (VertOverlap(g.m_layout, RuleBox(l))) {
                    (l->m_tableLine.m_bHorizontal ? g.m_lstHoriLines : g.m_lstVertLines).push_back(l);
                    g.m_layout = Union(g.m_layout, RuleBox(l));
                } else {
                    // The gap closes the group; g is emptied and reused, starting with the rule
                    // that did not fit.
                    EmitGroup(g, areas, curves);
                    StartGroup(g, l);
                }
            }
            // The last group has no following rule to close it.
            if (started) EmitGroup(g, areas, curves);
        }
    }
    for (sLineObjects* b : bands) delete b;
}

// The same fit for a single group, with the curve question answered by a walk over the graphics
// instead of an index.
CGrid* FitTableRule(sLineObjects* group, std::vector<CGraphicsLine*>& graphics, const std::list<CImage*>& /*images*/)
{
    return FitGroup(group, [&graphics](const CLayout& box) { return FindCurve(box, graphics); });
}

namespace {

// Turns a group into a closed grid, or returns null when it does not look like a table. The caller
// takes over the grid. Past the first three tests the group's rule lists are emptied, whatever the
// result.
CGrid* FitGroup(sLineObjects* group, const std::function<bool(const CLayout&)>& curveInside)
{
    const CLayout box = group->m_layout;
    const float x = box.pos.x, y = box.pos.y, w = box.siz.sx, h = box.siz.sy;
    if (group->m_lstHoriLines.empty() || group->m_lstVertLines.empty()) return nullptr;
    if (group->m_lstHoriLines.size() + group->m_lstVertLines.size() < 3) return nullptr;
    if (w < 20 || h < 20) return nullptr;

    CGrid* area = new CGrid;
    area->m_layout = box;
    area->m_pageNum = -1;
    area->m_gridType = 1;
    area->m_bFromTable = false;
    group->m_lstHoriLines.sort(SortHorilize);
    group->m_lstVertLines.sort(SortVertical);

    // The borders are made from the group's box, so the grid is closed even where no rule was
    // drawn along an edge.
    area->m_pLeftLine = CreateFakeLineObject(x, y, 1, h);
    area->m_pRightLine = CreateFakeLineObject(x + w, y, 1, h);
    area->m_lstVertLines.push_back(area->m_pLeftLine);
    area->m_lstVertLines.push_back(area->m_pRightLine);
    for (CLineObject* v : group->m_lstVertLines) {
        const CLayout& e = RuleBox(v);
        // A rule this close to an edge is replaced by the border. For a box from 100 to 300, a
        // rule at 103 is dropped and one at 104 is kept.
        if (std::fabs(e.pos.x - x) < 4) continue;
        if (std::fabs(e.pos.x + e.siz.sx - (x + w)) < 4) continue;
        area->m_lstVertLines.push_back(CopyRule(e));
    }
    group->m_lstVertLines.clear();

    area->m_pTopLine = CreateFakeLineObject(x, y, w, 1);
    area->m_pBottomLine = CreateFakeLineObject(x, y + h, w, 1);
    area->m_lstHoriLines.push_back(area->m_pTopLine);
    area->m_lstHoriLines.push_back(area->m_pBottomLine);
    for (CLineObject* hl : group->m_lstHoriLines) {
        const CLayout& e = RuleBox(hl);
        if (std::fabs(e.pos.y - y) < 4) continue;
        if (std::fabs(e.pos.y + e.siz.sy - (y + h)) < 4) continue;
        area->m_lstHoriLines.push_back(CopyRule(e));
    }
    group->m_lstHoriLines.clear();

    if (curveInside(box)) {
        delete area;
        return nullptr;
    }
    // The borders were pushed first, so the lists are sorted again; the early stops in the search
    // below depend on this order.
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);

    // Nested boxes: a small box drawn inside the table (a rule with rules
    // hanging from both its ends down to a common closing rule) is not part
    // of the grid. The area's own borders always stay, so the grid stays
    // closed and the border pointers stay valid.
    auto& hl = area->m_lstHoriLines;
    auto& vl = area->m_lstVertLines;
    for (auto it = hl.begin(); it != hl.end();) {
        CLineObject* H = *it;
        if (H == area->m_pTopLine || H == area->m_pBottomLine) {
            ++it;
            continue;
        }
        const CLayout& hb = RuleBox(H);
        CLineObject* leftHang = nullptr;
        CLineObject* rightHang = nullptr;
        // Looks for verticals that start at the rule's height, one at each end. For a rule from x
        // 120 to 180 at y 50, a vertical at (122, 52) hangs left, and one at y 50 with its right
        // edge at 179 hangs right. One vertical fills only one of the two roles, so the deletes
        // below never meet the same object twice.
        for (CLineObject* V : vl) {
            if (V == area->m_pLeftLine || V == area->m_pRightLine) continue;
            const CLayout& vb = RuleBox(V);
            if (hb.pos.x > vb.pos.x + 5) continue;
            if (vb.pos.x + vb.siz.sx > hb.pos.x + hb.siz.sx + 5) break;
            if (std::fabs(vb.pos.x - hb.pos.x) < 5 && std::fabs(vb.pos.y - hb.pos.y) < 5)
                leftHang = V;
            else if (std::fabs(vb.pos.x + vb.siz.sx - hb.pos.x - hb.siz.sx) < 5 && std::fabs(vb.pos.y - hb.pos.y) < 5)
                rightHang = V;
            if (leftHang && rightHang) break;
        }
        if (!leftHang || !rightHang) {
            ++it;
            continue;
        }
        float lb = Bottom(RuleBox(leftHang)), rb = Bottom(RuleBox(rightHang));
        if (std::fabs(lb - rb) > 5) {
            ++it;
            continue;
        }
        auto closing = hl.end();
        // Starts at H because the closing rule lies further on in the order. With hanging rules
        // ending at 90 and 93, a rule at 94 closes the box, while one at 96 ends the search.
        for (auto jt = it; jt != hl.end(); ++jt) {
            float cy = RuleBox(*jt).pos.y;
            if (*jt != H && std::fabs(cy - lb) <= 5) {
                closing = jt;
                break;
            }
            if (cy > lb + 5 || cy > rb + 5) break;
        }
        if (closing == hl.end()) {
            ++it;
            continue;
        }
        // The successor is taken before anything is erased, and moved on if it is the closing
        // rule, whose iterator may be about to become invalid.
        auto next = std::next(it);
        if (next == closing) ++next;
        // A box may close on the area's bottom border, which must stay.
        if (!IsBorder(area, *closing)) {
            delete *closing;
            hl.erase(closing);
        }
        vl.remove(leftHang);
        vl.remove(rightHang);
        delete leftHang;
        delete rightHang;
        delete H;
        hl.erase(it);
        it = next;
    }

    // Rejects grids whose rules are too dense on average, borders counted. A height of 100 passes
    // with 14 horizontal rules (7.1 each) but not with 15 (6.7). The borders are never removed, so
    // neither size is zero.
    if (h / static_cast<float>(hl.size()) < 7 || w / static_cast<float>(vl.size()) < 10) {
        delete area;
        return nullptr;
    }
    return area;
}

}  // namespace

// The whole graphic's box is tested, not the curved segment's, so one curved segment per graphic
// settles the answer and the inner loop stops there.
bool FindCurve(const CLayout& area, std::vector<CGraphicsLine*>& graphics)
{
    for (CGraphicsLine* g : graphics) {
        for (CLineObject* s : g->m_vecLineObjects) {
            if (!s->m_bCurve) continue;
            if (ContainOffset(area, g->m_layout, 6)) return true;
            break;
        }
    }
    return false;
}

// Fills the grid of an area whose box is already known: borders from the box, copies of the rules
// inside it, and clipped pieces of those that run across an edge.
void GetTableAreaLines(CGrid* area, std::list<CLineObject*>& hori, std::list<CLineObject*>& vert)
{
    const float x = area->m_layout.pos.x, y = area->m_layout.pos.y;
    const float w = area->m_layout.siz.sx, h = area->m_layout.siz.sy;
    CLineObject* left = CreateFakeLineObject(x, y, 1, h);
    CLineObject* right = CreateFakeLineObject(x + w, y, 1, h);
    CLineObject* top = CreateFakeLineObject(x, y, w, 1);
    CLineObject* bottom = CreateFakeLineObject(x, y + h, w, 1);
    area->m_lstHoriLines.push_back(top);
    area->m_lstVertLines.push_back(left);

    for (CLineObject* r : hori) {
        const CLayout& e = RuleBox(r);
        // Rules along the top or bottom edge are left out, since the made borders stand for them.
        bool atBorder = std::fabs(y - e.pos.y) < 4 || std::fabs(y + h - e.pos.y) < 4;
        if (ContainOffset(area->m_layout, e, 3)) {
            if (!atBorder) area->m_lstHoriLines.push_back(CopyRule(e));
            continue;
        }
        if (!(e.pos.y > y - 4 && e.pos.y + e.siz.sy < y + h + 4)) continue;
        // Cut at the left edge, and at the right one too if the rule spans the area. For an area
        // from 100 to 300, a rule from 80 to 250 gives a length of 150, and one from 80 to 400
        // gives min(200, 300) = 200.
        if (e.pos.x < x && x < e.pos.x + e.siz.sx) {
            if (!atBorder)
                area->m_lstHoriLines.push_back(
                    CreateFakeLineObject(x, e.pos.y, std::min(w, e.pos.x + e.siz.sx - x), 1));
        } else if (e.pos.x < x + w && x + w < e.pos.x + e.siz.sx) {
            // Starts inside and leaves on the right: a rule from 250 to 400 keeps the 50 up to
            // 300.
            if (!atBorder) area->m_lstHoriLines.push_back(CreateFakeLineObject(e.pos.x, e.pos.y, x + w - e.pos.x, 1));
        }
    }
    for (CLineObject* r : vert) {
        const CLayout& e = RuleBox(r);
        bool atBorder = std::fabs(x - e.pos.x) < 4 || std::fabs(x + w - e.pos.x) < 4;
        if (ContainOffset(area->m_layout, e, 3)) {
            if (!atBorder) area->m_lstVertLines.push_back(CopyRule(e));
            continue;
        }
        if (!(e.pos.x > x - 4 && e.pos.x + e.siz.sx < x + w + 4)) continue;
        if (e.pos.y < y && y < e.pos.y + e.siz.sy) {
            if (!atBorder)
                area->m_lstVertLines.push_back(
                    CreateFakeLineObject(e.pos.x, y, 1, std::min(h, e.pos.y + e.siz.sy - y)));
        } else if (e.pos.y < y + h && y + h < e.pos.y + e.siz.sy) {
            if (!atBorder) area->m_lstVertLines.push_back(CreateFakeLineObject(e.pos.x, e.pos.y, 1, y + h - e.pos.y));
        }
    }
    // Pushed last, as top and left were pushed first, so rules given in order stay in order
    // between the borders.
    area->m_lstHoriLines.push_back(bottom);
    area->m_lstVertLines.push_back(right);
    // The border pointers name the same objects as the list entries, so whoever removes rules from
    // the lists must spare these four.
    area->m_pLeftLine = left;
    area->m_pRightLine = right;
    area->m_pTopLine = top;
    area->m_pBottomLine = bottom;
}

// Appends copies of the flows that have more than half their width and more than half their height
// in the area; exactly half is not enough. The page keeps its own flows.
void GetTableAreaText(std::list<CTextBase*>& out, CTextPage* page, CLayout area)
{
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow || f->m_type != CTextBase::emFlow) continue;
        CLayout x = Common(f->m_layout, area);
        if (x.siz.sx > 0.5f * f->m_layout.siz.sx && x.siz.sy > 0.5f * f->m_layout.siz.sy)
            out.push_back(new CTextLineCopy(flow));
    }
}

// Appends pointers to the given rules themselves, not copies. Only the position across the rule's
// direction is tested, so a horizontal rule at the area's height counts even if it lies wholly to
// one side.
void GetTableRealLines(const std::list<CLineObject*>& hori, const std::list<CLineObject*>& vert,
                       const CGrid* /*other*/, CGrid* area)
{
    for (CLineObject* h : hori)
        if (CommonOffset(area->m_layout, RuleBox(h), 4).siz.sy > 0) area->m_lstRealHoriLines.push_back(h);
    for (CLineObject* v : vert)
        if (CommonOffset(area->m_layout, RuleBox(v), 4).siz.sx > 0) area->m_lstRealVertLines.push_back(v);
}
