// The page by position while a filter takes tables out of it (see
// TableCommon.h): the questions of the per-area walks over the page, each
// answered from an index with what the walk found, in page order.
#include <cfloat>

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;

namespace nsTableDetail {

namespace {

// Flows whose box the index no longer answers for are asked one by one; past
// this many (and a sixteenth of the page) the index is made again.
constexpr size_t kLooseFlows = 256;
constexpr size_t kLooseShare = 16;

// The area-text test of GetTableAreaText: more than half the flow's width
// and height inside the area.
bool MostlyInside(const CTextBase* f, const CLayout& area)
{
    CLayout x = Common(f->m_layout, area);
    return x.siz.sx > 0.5f * f->m_layout.siz.sx && x.siz.sy > 0.5f * f->m_layout.siz.sy;
}

// Rules are reached whatever their position across: an index of one axis.
constexpr float kEverywhere = FLT_MAX;

}  // namespace

CPageFlows::CPageFlows(std::list<CTextBase*>& flows) : m_list(flows)
{
    for (auto it = flows.begin(); it != flows.end(); ++it) m_flows.push_back(it);
    m_gone.assign(m_flows.size(), false);
    Index();
}

void CPageFlows::Index()
{
    // A flow is found by its box when the box is a proper one: the test
    // needs a positive overlap with the area then. Any other is asked always.
    m_indexed.clear();
    m_loose.clear();
    std::vector<nsCommon::SRegion> regions;
    for (size_t i = 0; i < m_flows.size(); ++i) {
        if (m_gone[i]) continue;
        const CLayout& box = (*m_flows[i])->m_layout;
        if (ProperBox(box)) {
            m_indexed.push_back(i);
            regions.push_back(nsCommon::RegionOf(box));
        } else {
            m_loose.push_back(i);
        }
    }
    m_index.Build(regions);
}

void CPageFlows::AreaText(std::list<CTextBase*>& out, const CLayout& area)
{
    std::vector<size_t> asked = m_loose;
    m_index.ForEach(SearchRegion(area), [&](uint32_t k) {
        asked.push_back(m_indexed[k]);
        return true;
    });
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    for (size_t i : asked) {
        if (m_gone[i]) continue;
        CTextBase* f = *m_flows[i];
        CTextLine* flow = AsLine(f);
        if (!flow || f->m_type != CTextBase::emFlow || !MostlyInside(f, area)) continue;
        out.push_back(new CTextLineCopy(flow));
        m_lent.push_back(i);
    }
}

void CPageFlows::Clear(size_t at)
{
    CTextBase* f = *m_flows[at];
    CTextLine* flow = AsLine(f);
    if (!flow || f->m_type != CTextBase::emFlow) return;
    const bool lost = ClearFlowOfTableWords(flow);
    if (flow->m_lstTextLines.empty()) {
        delete flow;
        m_list.erase(m_flows[at]);
        m_gone[at] = true;
    } else if (lost) {
        Recombine(flow);
        m_loose.push_back(at);
    }
}

void CPageFlows::ClearTable(std::list<CTextBase*>& areaText)
{
    ClearTexts(areaText);
    if (!m_walked) {
        m_walked = true;
        for (size_t i = 0; i < m_flows.size(); ++i)
            if (!m_gone[i]) Clear(i);
    } else {
        std::sort(m_lent.begin(), m_lent.end());
        m_lent.erase(std::unique(m_lent.begin(), m_lent.end()), m_lent.end());
        for (size_t i : m_lent)
            if (!m_gone[i]) Clear(i);
    }
    m_lent.clear();
    if (m_loose.size() > kLooseFlows + m_flows.size() / kLooseShare) Index();
}

CPageRules::CPageRules(const RuleList& hori, const RuleList& vert)
{
    Build(m_hori, hori, true);
    Build(m_vert, vert, false);
}

void CPageRules::Build(sSide& side, const RuleList& rules, bool horizontal)
{
    side.rules.assign(rules.begin(), rules.end());
    std::vector<nsCommon::SRegion> regions;
    for (CLineObject* r : side.rules) {
        const CLayout& b = RuleBox(r);
        if (!ProperBox(b)) return;  // asked by the walk instead
        regions.push_back(horizontal ? nsCommon::SRegion{-kEverywhere, Top(b), kEverywhere, Bottom(b)}
                                     : nsCommon::SRegion{Left(b), -kEverywhere, Right(b), kEverywhere});
    }
    side.index.Build(regions);
    side.indexed = true;
}

void CPageRules::Find(const sSide& side, const CLayout& area, bool horizontal, RuleList& out)
{
    // The walk's test: the two extents, the area's grown by 4, overlap.
    auto near = [&](const CLineObject* r) {
        CLayout c = CommonOffset(area, RuleBox(r), 4);
        return horizontal ? c.siz.sy > 0 : c.siz.sx > 0;
    };
    if (!side.indexed || !ProperBox(area)) {
        for (CLineObject* r : side.rules)
            if (near(r)) out.push_back(r);
        return;
    }
    const float lo = horizontal ? Top(area) : Left(area);
    const float hi = horizontal ? Bottom(area) : Right(area);
    const float reachLo = 4 + Slack(lo), reachHi = 4 + Slack(hi);
    const nsCommon::SRegion region = horizontal ? nsCommon::SRegion{0, lo - reachLo, 0, hi + reachHi}
                                                : nsCommon::SRegion{lo - reachLo, 0, hi + reachHi, 0};
    side.index.ForEach(region, [&](uint32_t i) {
        if (near(side.rules[i])) out.push_back(side.rules[i]);
        return true;
    });
}

void CPageRules::RealLines(CGrid* area) const
{
    Find(m_hori, area->m_layout, true, area->m_lstRealHoriLines);
    Find(m_vert, area->m_layout, false, area->m_lstRealVertLines);
}

// The walk passes over flows that end above the cell and stops at the
// first that starts below it, which (on boxes of no negative size) it never
// passes over; so the flows it tests are those meeting the cell that come
// before the first top below it.
CAreaText::CAreaText(const std::list<CTextBase*>& text)
{
    m_flows.Build(
        text, [](CTextBase* f) -> const CLayout& { return f->m_layout; },
        [](CTextBase* f) { return SearchRegion(f->m_layout); }, [](CTextBase* f) { return f->m_layout.pos.y; });
}

int CAreaText::Found(std::list<CTextBase*>& text, CLogicTable* table, CLogicUnitCell* cell) const
{
    const CLayout R = GetLogicCellRect(table, cell);
    if (!m_flows.Usable() || !ProperBox(R)) return foundTextForLogicCell(text, table, cell);
    if (R.siz.sx > 0.7f * table->m_layout.siz.sx && R.siz.sy > 0.7f * table->m_layout.siz.sy) return -1;
    bool found = false;
    m_flows.ForEach(SearchRegion(R), Bottom(R), [&](CTextBase* F) {
        const CLayout& f = F->m_layout;
        if (R.pos.y > Bottom(f)) return true;
        CLayout X = Common(R, f);
        found = X.siz.sx > 0.5f * f.siz.sx && X.siz.sy > 0.5f * f.siz.sy;
        return !found;
    });
    return found ? 1 : 0;
}

CPageCurves::CPageCurves(const std::vector<CGraphicsLine*>& graphics)
{
    std::vector<nsCommon::SRegion> regions;
    for (const CGraphicsLine* g : graphics) {
        bool curve = false;
        for (const CLineObject* s : g->m_vecLineObjects)
            if (s->m_bCurve) {
                curve = true;
                break;
            }
        if (!curve) continue;
        m_curves.push_back(g);
        regions.push_back(SearchRegion(g->m_layout));
    }
    m_index.Build(regions);
}

bool CPageCurves::AnyInside(const CLayout& area) const
{
    if (m_curves.empty()) return false;
    // A graphic inside the area grown by 6 meets it so grown.
    const float reach = 6 + std::max(Slack(Left(area)), Slack(Right(area))) + std::max(Slack(Top(area)), Slack(Bottom(area)));
    return !m_index.ForEach(SearchRegion(area, reach),
                            [&](uint32_t i) { return !ContainOffset(area, m_curves[i]->m_layout, 6); });
}

}  // namespace nsTableDetail

