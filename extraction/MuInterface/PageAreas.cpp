#include "MuInterface/PageAreas.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "analysis/table/TableRecognizer.h"

using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;

namespace nsDvPageAreas {

namespace {

// Area kinds as `m_gridType` holds them.
constexpr int kTableArea = 1;
// Boxes that agree to this many points are one area drawn twice (a
// template's own resolution: it merges edges closer than a tenth of a point).
constexpr double kSameBoxStepsPerPoint = 10.0;
// The grid editor files a rule wider than this as one that runs across; a
// cut-down piece of such a rule that is no wider is dropped, not refiled.
constexpr float kAcrossMinWidth = 2.0f;
// A rule within this of a page edge already closes an area there (the table
// builder takes rules this close for one edge).
constexpr float kSameEdgeRun = 4.0f;
// A closing rule is a hairline inside the page, as the editor draws borders.
constexpr float kClosingRuleThickness = 1.0f;

bool Finite(const CLayout& box) {
    return std::isfinite(box.pos.x) && std::isfinite(box.pos.y) && std::isfinite(box.siz.sx) &&
           std::isfinite(box.siz.sy);
}

bool WithinPage(const CLayout& box, float width, float height) {
    return box.pos.x >= 0 && box.pos.y >= 0 && box.pos.x + box.siz.sx <= width && box.pos.y + box.siz.sy <= height;
}

// The part of the box on the page; empty (zero size) when none.
CLayout OnPage(const CLayout& box, float width, float height) {
    const float left = std::max(box.pos.x, 0.0f), top = std::max(box.pos.y, 0.0f);
    const float right = std::min(box.pos.x + box.siz.sx, width), bottom = std::min(box.pos.y + box.siz.sy, height);
    if (!(right > left) || !(bottom > top)) return CLayout(0, 0, 0, 0);
    return CLayout(left, top, right - left, bottom - top);
}

// One direction of an area's rules, cut to the page. `across` rules run
// along x and stand at a y; the others the other way round.
struct RuleCut {
    bool across;
    float length;  // the page's extent along the rules
    float depth;   // the page's extent across them
    bool beyondStart = false;
    bool beyondEnd = false;
};

float& Along(CLayout& box, bool across) { return across ? box.pos.x : box.pos.y; }
float& AlongSize(CLayout& box, bool across) { return across ? box.siz.sx : box.siz.sy; }
float At(const CLayout& box, bool across) { return across ? box.pos.y : box.pos.x; }

// A copy of the rule cut to the page, or null when none of it is on the page.
CLineObject* CutRule(const CLineObject& rule, RuleCut& cut) {
    CLayout box = rule.m_tableLine.m_ruleLayout;
    const float at = At(box, cut.across);
    if (at < 0) cut.beyondStart = true;
    if (at > cut.depth) cut.beyondEnd = true;
    if (at < 0 || at > cut.depth) return nullptr;
    const float start = std::max(Along(box, cut.across), 0.0f);
    const float end = std::min(Along(box, cut.across) + AlongSize(box, cut.across), cut.length);
    if (!(end > start) || (cut.across && !(end - start > kAcrossMinWidth))) return nullptr;
    auto* copy = new CLineObject(&rule);
    Along(box, cut.across) = start;
    AlongSize(box, cut.across) = end - start;
    copy->m_tableLine.m_ruleLayout = box;
    copy->m_layout = box;
    return copy;
}

// Whether a kept rule stands within the edge run of position `at`.
bool RuleNear(const std::list<CLineObject*>& rules, bool across, float at) {
    return std::any_of(rules.begin(), rules.end(), [&](const CLineObject* rule) {
        return std::fabs(At(rule->m_tableLine.m_ruleLayout, across) - at) <= kSameEdgeRun;
    });
}

// Cuts one list into `out`; a border of the area keeps its role on its copy.
void CutRules(const CGrid& area, const std::list<CLineObject*>& rules, RuleCut& cut, CGrid& out,
              std::list<CLineObject*>& kept) {
    for (const CLineObject* rule : rules) {
        if (!rule) continue;
        CLineObject* copy = CutRule(*rule, cut);
        if (!copy) continue;
        kept.push_back(copy);
        if (rule == area.m_pLeftLine) out.m_pLeftLine = copy;
        if (rule == area.m_pTopLine) out.m_pTopLine = copy;
        if (rule == area.m_pRightLine) out.m_pRightLine = copy;
        if (rule == area.m_pBottomLine) out.m_pBottomLine = copy;
    }
}

// Where the rules went past a page edge, a rule along that edge closes the
// row or column the edge cuts, unless a rule already stands there.
void CloseAtEdges(const RuleCut& cut, const CLayout& box, std::list<CLineObject*>& kept, CLineObject*& startBorder,
                  CLineObject*& endBorder) {
    auto close = [&](float at, CLineObject*& border, bool atStart) {
        if (RuleNear(kept, cut.across, at)) return;
        CLineObject* rule = cut.across
                                ? CreateFakeLineObject(box.pos.x, at, box.siz.sx, kClosingRuleThickness)
                                : CreateFakeLineObject(at, box.pos.y, kClosingRuleThickness, box.siz.sy);
        if (atStart)
            kept.push_front(rule);
        else
            kept.push_back(rule);
        if (!border) border = rule;
    };
    if (cut.beyondStart && At(box, cut.across) <= 0) close(0, startBorder, true);
    const float boxEnd = At(box, cut.across) + (cut.across ? box.siz.sy : box.siz.sx);
    if (cut.beyondEnd && boxEnd >= cut.depth) close(cut.depth - kClosingRuleThickness, endBorder, false);
}

std::unique_ptr<CGrid> ClippedCopy(const CGrid& area, const CLayout& box, float width, float height) {
    auto copy = std::make_unique<CGrid>();
    copy->m_layout = box;
    copy->m_pageNum = area.m_pageNum;
    copy->m_gridType = area.m_gridType;
    copy->m_bFromTable = area.m_bFromTable;
    if (area.m_gridType != kTableArea) return copy;
    RuleCut across{true, width, height};
    CutRules(area, area.m_lstHoriLines, across, *copy, copy->m_lstHoriLines);
    CloseAtEdges(across, box, copy->m_lstHoriLines, copy->m_pTopLine, copy->m_pBottomLine);
    RuleCut down{false, height, width};
    CutRules(area, area.m_lstVertLines, down, *copy, copy->m_lstVertLines);
    CloseAtEdges(down, box, copy->m_lstVertLines, copy->m_pLeftLine, copy->m_pRightLine);
    copy->m_lstHoriLines.sort(SortHorilize);
    copy->m_lstVertLines.sort(SortVertical);
    return copy;
}

using BoxKey = std::tuple<int, long long, long long, long long, long long>;

BoxKey KeyOf(const CGrid& area) {
    auto step = [](float value) { return std::llround(static_cast<double>(value) * kSameBoxStepsPerPoint); };
    const CLayout& b = area.m_layout;
    return {area.m_gridType, step(b.pos.x), step(b.pos.y), step(b.siz.sx), step(b.siz.sy)};
}

}  // namespace

std::vector<std::unique_ptr<CGrid>> AreasOnPage(const std::vector<CGrid*>& areas, const nsPDFData::CSize& page) {
    std::vector<std::unique_ptr<CGrid>> out;
    std::set<BoxKey> seen;
    const float width = page.sx, height = page.sy;
    for (const CGrid* area : areas) {
        if (!area || !Finite(area->m_layout)) continue;
        std::unique_ptr<CGrid> copy;
        if (WithinPage(area->m_layout, width, height)) {
            copy = std::make_unique<CGrid>(area, area->m_pageNum);
        } else {
            const CLayout box = OnPage(area->m_layout, width, height);
            if (!(box.siz.sx > 0) || !(box.siz.sy > 0)) continue;
            copy = ClippedCopy(*area, box, width, height);
        }
        if (!(copy->m_layout.siz.sx > 0) || !(copy->m_layout.siz.sy > 0)) continue;
        if (!seen.insert(KeyOf(*copy)).second) continue;
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace nsDvPageAreas
