// Ruling lines for the table recognizer: candidate rules from the page
// graphics, merged and thinned, plus the single-rule operations the later
// stages use.
#include <cmath>

#include "analysis/graphics/TextAttrGraphics.h"
#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

// Sub-groups are owned here, so deleting one runs this destructor again for its own sub-groups.
// The rule lists are only emptied; their line objects stay alive.
nsPDFData::sLineObjects::~sLineObjects()
{
    for (sLineObjects* g : m_lstSubGroups) delete g;
    m_lstSubGroups.clear();
    m_lstHoriLines.clear();
    m_lstVertLines.clear();
}

bool SortHorilize(const CLineObject* a, const CLineObject* b) { return RuleByY(a, b); }
bool SortVertical(const CLineObject* a, const CLineObject* b) { return RuleByX(a, b); }
bool SortGraphHorilize(const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

namespace {

// The slope test of a candidate rule: the angle in whole degrees (truncated)
// must not exceed 5.
bool SlopeAccepted(float across, float along)
{
    float t = std::atan(across / along);
    float p = t * 180.0f;
    double q = static_cast<double>(p) / 3.14159265359;
    // Truncation lets any angle under 6 degrees through: 3 across over 30 along gives 5.7 and
    // passes, 3 over 28 gives 6.1 and fails.
    return static_cast<int>(q) <= 5;
}

float RulePos(const CLineObject* l, bool horizontal) { return horizontal ? RuleBox(l).pos.y : RuleBox(l).pos.x; }
float RuleStart(const CLineObject* l, bool horizontal) { return horizontal ? RuleBox(l).pos.x : RuleBox(l).pos.y; }
float RuleLength(const CLineObject* l, bool horizontal) { return horizontal ? RuleBox(l).siz.sx : RuleBox(l).siz.sy; }

}  // namespace

bool PreProcessLines(std::vector<CGraphicsLine*>& graphics, std::list<CLineObject*>& hori,
                     std::list<CLineObject*>& vert, const std::list<CImage*>& /*images*/, float pageWidth,
                     float pageHeight)
{
    if (graphics.empty()) return false;
    for (CGraphicsLine* g : graphics) {
        if (g->m_bFill || g->m_bTableLine) continue;
        if (IsRectangle(g) && g->m_layout.siz.sx < 20 && g->m_layout.siz.sy < 20) continue;
        for (CLineObject* s : g->m_vecLineObjects) {
            if (s->m_bCurve) continue;
            if (s->m_strokeColor.r > 250 && s->m_strokeColor.g > 250 && s->m_strokeColor.b > 250) continue;
            float dx = s->m_ptStart.x - s->m_ptEnd.x;
            float dy = s->m_ptStart.y - s->m_ptEnd.y;
            float adx = std::fabs(dx), ady = std::fabs(dy);
            bool horizontal;
            bool accepted;
            // A segment with no clear direction falls to the second branch: offsets of 2 and 2
            // make 45 degrees there and are refused. Offsets of 0 and 0 are accepted as vertical,
            // with the stroke width as length.
            if (ady <= 3 && adx > ady) {
                horizontal = true;
                accepted = dy == 0 || dx == 0 || SlopeAccepted(ady, adx);
            } else if (adx <= 3) {
                horizontal = false;
                accepted = dx == 0 || dy == 0 || SlopeAccepted(adx, ady);
            } else {
                continue;
            }
            if (!accepted) continue;
            s->m_tableLine.m_bHorizontal = horizontal;
            // The box starts at the smaller corner and grows by the stroke width both ways: from
            // (10, 50) to (110, 51) with width 2 it is 102 by 3. m_layout stays as it was.
            s->m_tableLine.m_ruleLayout = CLayout(std::min(s->m_ptStart.x, s->m_ptEnd.x),
                                                  std::min(s->m_ptStart.y, s->m_ptEnd.y), adx + s->m_fWidth,
                                                  ady + s->m_fWidth);
            s->m_iGraphicSeqNum = g->m_iSeqNum;
            (horizontal ? hori : vert).push_back(s);
        }
    }
    // The steps below stop scanning at the first rule out of reach, so they depend on lists
    // ordered by position across the rule. Long lines are judged before merging, by their drawn
    // length and not a stretched one.
    SortRules(hori, true);
    SortRules(vert, false);
    MoveOutLongLines(hori, vert, pageWidth, pageHeight);
    MergeLines(hori, true);
    MergeLines(vert, false);
    SortRules(hori, true);
    SortRules(vert, false);
    return true;
}

// Drops rules covering at least 80 percent of the page unless other rules meet their ends within
// 5. On a page 600 wide, a horizontal rule from 50 to 550 is tested, and a vertical one at 53 or
// 547 keeps it. Dropped rules leave the list but are not deleted.
void MoveOutLongLines(std::list<CLineObject*>& hori, std::list<CLineObject*>& vert, float pageWidth, float pageHeight)
{
    for (auto it = hori.begin(); it != hori.end();) {
        const CLayout& h = RuleBox(*it);
        if (h.siz.sx < 0.8f * pageWidth) {
            ++it;
            continue;
        }
        bool left = false, right = false;
        for (CLineObject* v : vert) {
            float vx = RuleBox(v).pos.x;
            if (h.pos.x > vx + 5) continue;
            if (vx > h.pos.x + h.siz.sx + 5) break;
            if (std::fabs(vx - h.pos.x) < 5)
                left = true;
            else if (std::fabs(vx - h.pos.x - h.siz.sx) < 5)
                right = true;
            if (left && right) break;
        }
        if (!left && !right)
            it = hori.erase(it);
        else
            ++it;
    }
    // Vertical rules are tested against the horizontal ones that survived the loop above, and need
    // a meeting rule at both ends, where a horizontal one needs a single end.
    for (auto it = vert.begin(); it != vert.end();) {
        const CLayout& v = RuleBox(*it);
        if (v.siz.sy < 0.8f * pageHeight) {
            ++it;
            continue;
        }
        bool top = false, bottom = false;
        for (CLineObject* hl : hori) {
            const CLayout& h = RuleBox(hl);
            if (v.pos.y > h.pos.y + h.siz.sy + 5) continue;
            if (h.pos.y > v.pos.y + v.siz.sy + 5) break;
            if (std::fabs(h.pos.y - v.pos.y) < 5)
                top = true;
            else if (std::fabs(h.pos.y - v.pos.y - v.siz.sy) < 5)
                bottom = true;
            if (top && bottom) break;
        }
        if (!(top && bottom))
            it = vert.erase(it);
        else
            ++it;
    }
}

void MergeLines(std::list<CLineObject*>& lines, bool horizontal)
{
    auto it = lines.begin();
    while (it != lines.end()) {
        CLineObject* anchor = *it;
        // The limit is fixed by the anchor and does not drift: with the anchor at 100 and width 1,
        // a rule at 103 joins the band, but one at 106 starts the next.
        float limit = RulePos(anchor, horizontal) + anchor->m_fWidth + 3;
        std::list<CLineObject*> band{anchor};
        auto jt = std::next(it);
        while (jt != lines.end() && RulePos(*jt, horizontal) <= limit) band.push_back(*jt++);
        if (band.size() >= 2) MergeFlowLines(band, horizontal);
        it = jt;
    }
    // Short rules go only after merging, so that dashes 5 long with gaps of 3 can first join into
    // one rule. Merged pieces leave the list too, but stay reachable through the rule that took
    // them in.
    lines.remove_if([horizontal](CLineObject* l) {
        return l->m_tableLine.m_bMerged || RuleLength(l, horizontal) <= 6;
    });
}

void MergeFlowLines(std::list<CLineObject*>& band, bool horizontal)
{
    // The loop needs the rules ordered by their start, which is x for horizontal rules and y for
    // vertical ones, hence the opposite-sounding comparator.
    band.sort(horizontal ? SortVertical : SortHorilize);
    CLineObject* cur = nullptr;
    for (CLineObject* l : band) {
        if (!cur) {
            cur = l;
            continue;
        }
        float cs = RuleStart(cur, horizontal), ce = cs + RuleLength(cur, horizontal);
        float ls = RuleStart(l, horizontal), le = ls + RuleLength(l, horizontal);
        // Gaps up to 4 are bridged: a rule ending at 50 takes in one starting at 54 but not at 55.
        // The farther end wins, so a rule lying inside cur does not shorten it.
        if (ce >= ls - 4) {
            float len = std::max(le, ce) - cs;
            if (horizontal)
                RuleBox(cur).siz.sx = len;
            else
                RuleBox(cur).siz.sy = len;
            cur->m_tableLine.m_vecMergedLines.push_back(l);
            l->m_tableLine.m_bMerged = true;
        } else {
            cur = l;
        }
    }
}

CLineObject* CreateFakeLineObject(float x, float y, float w, float h)
{
    CLineObject* l = new CLineObject(CPoint(0, 0), CPoint(0, 0), CPoint(0, 0), CPoint(0, 0), false);
    l->m_strokeColor = CColor(0, 0, 0, 0);
    l->m_fWidth = 0;
    l->m_bCurve = false;
    l->m_bStroke = false;
    l->m_bTableLine = false;
    l->m_iDashType = 0;
    l->m_iGraphicSeqNum = 0;
    l->m_layout = CLayout(x, y, w, h);
    // A fresh struTableLine wipes the table data, so box and direction are set after it. Direction
    // rests on width alone: 100 by 1 is horizontal, 2 by 100 is vertical.
    l->m_tableLine = struTableLine();
    l->m_tableLine.m_ruleLayout = CLayout(x, y, w, h);
    l->m_tableLine.m_bHorizontal = w > 2;
    l->m_lstDeleteRanges.clear();
    return l;
}

void AlignAreaRuleBoxes(CGrid* area)
{
    if (!area) return;
    for (auto* rules : {&area->m_lstHoriLines, &area->m_lstVertLines})
        for (CLineObject* rule : *rules)
            if (rule) rule->m_layout = rule->m_tableLine.m_ruleLayout;
}

// Merged pieces are handled first, each by its own m_layout. Only the extent along the rule is
// compared: for an area from 100 to 300, a rule from 98 to 302 is marked whole, 200 to 400 gets
// the range 200 to 300, 50 to 400 gets 100 to 300, and 350 to 400 is left alone.
void MarkTableLineCustomized(CLineObject* rule, const CLayout& area)
{
    for (CLineObject* piece : rule->m_tableLine.m_vecMergedLines) MarkTableLineCustomized(piece, area);
    bool horizontal = rule->m_tableLine.m_bHorizontal;
    float s = horizontal ? rule->m_layout.pos.x : rule->m_layout.pos.y;
    float e = s + (horizontal ? rule->m_layout.siz.sx : rule->m_layout.siz.sy);
    float a0 = horizontal ? area.pos.x : area.pos.y;
    float a1 = a0 + (horizontal ? area.siz.sx : area.siz.sy);
    if (s > a0 - 4 && e < a1 + 4) {
        rule->m_bTableLine = true;
    } else if (s > a0 - 4) {
        if (s < a1) AddDeleteRangeToLine(rule, s, a1);
    } else if (e < a1 + 4) {
        if (e > a0) AddDeleteRangeToLine(rule, a0, e);
    } else {
        AddDeleteRangeToLine(rule, a0, a1);
    }
}

void AddDeleteRangeToLine(CLineObject* rule, float from, float to)
{
    auto& ranges = rule->m_lstDeleteRanges;
    if (ranges.empty()) {
        ranges.emplace_back(from, to);
        return;
    }
    // A gap of up to 4 counts as touching. With 10 to 20 stored, 23 to 40 widens it to 10 to 40,
    // 30 to 40 is appended, and 0 to 3 goes in front.
    auto it = ranges.begin();
    while (it != ranges.end() && !(from <= it->second + 4)) ++it;
    if (it == ranges.end()) {
        ranges.emplace_back(from, to);
    } else if (it->first > to + 4) {
        ranges.insert(it, std::make_pair(from, to));
    } else {
        it->first = std::min(it->first, from);
        it->second = std::max(it->second, to);
    }
}

void ClearTexts(std::list<CTextBase*>& texts)
{
    for (CTextBase* t : texts) delete t;
    texts.clear();
}
