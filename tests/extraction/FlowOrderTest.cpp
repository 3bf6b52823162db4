// The builder's flow order: the same list a stable sort by top edge after
// every change gives, and a start for searches that skips only flows above.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "builder/ContentBuilder.h"
#include "builder/FlowOrder.h"
#include "Common/RectHelper.h"

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;

namespace {

bool TopBefore(const CTextBase* a, const CTextBase* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

CTextLine* Flow(float top, float height) {
    auto* f = new CTextLine(CTextBase::emFlow);
    f->m_layout = nsPDFData::CLayout(10.0f, top, 50.0f, height);
    return f;
}

// Both pages own their flows; the reference keeps its own copies of the
// boxes so that the two lists can be compared flow by flow.
struct SPair {
    CTextPage fast, slow;
    std::vector<CTextBase*> fastFlows, slowFlows;  // by creation
};

void ExpectSameOrder(const SPair& p) {
    ASSERT_EQ(p.fast.m_lstTextFlows.size(), p.slow.m_lstTextFlows.size());
    auto a = p.fast.m_lstTextFlows.begin();
    auto b = p.slow.m_lstTextFlows.begin();
    for (; a != p.fast.m_lstTextFlows.end(); ++a, ++b) {
        const size_t ia = size_t(std::find(p.fastFlows.begin(), p.fastFlows.end(), *a) - p.fastFlows.begin());
        const size_t ib = size_t(std::find(p.slowFlows.begin(), p.slowFlows.end(), *b) - p.slowFlows.begin());
        ASSERT_EQ(ia, ib) << "flows differ at top " << (*a)->m_layout.pos.y;
    }
}

struct SOrderCase {
    const char* name;
    unsigned seed;
    int steps;
    int distinctTops;  // few: many ties, which is where a wrong tie order shows
    int movePercent;
};

}  // namespace

TEST(FlowOrder, MatchesAStableSortAfterEveryChange) {
    const SOrderCase cases[] = {
        {"many ties", 1, 400, 6, 40},
        {"few ties", 2, 400, 100000, 40},
        {"adds only", 3, 300, 10, 0},
        {"mostly moves", 4, 300, 8, 80},
    };
    for (const SOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SPair p;
        // Flows that already sit unsorted on the page are sorted at the start.
        for (float top : {30.0f, 10.0f, 20.0f, 10.0f}) {
            p.fastFlows.push_back(Flow(top, 5));
            p.fast.m_lstTextFlows.push_back(p.fastFlows.back());
            p.slowFlows.push_back(Flow(top, 5));
            p.slow.m_lstTextFlows.push_back(p.slowFlows.back());
        }
        nsDvBuilder::CFlowOrder order(&p.fast);
        std::mt19937 rng(c.seed);
        std::uniform_int_distribution<int> top(0, c.distinctTops - 1), pct(0, 99);
        for (int step = 0; step < c.steps; ++step) {
            const float y = float(top(rng)) * 2.5f;
            if (p.fastFlows.size() > 4 && pct(rng) < c.movePercent) {
                // The builder moves a flow when a line joins it: its top
                // changes either way.
                const size_t i = std::uniform_int_distribution<size_t>(0, p.fastFlows.size() - 1)(rng);
                const float oldTop = p.fastFlows[i]->m_layout.pos.y;
                p.fastFlows[i]->m_layout.pos.y = y;
                p.slowFlows[i]->m_layout.pos.y = y;
                order.moved(p.fastFlows[i], oldTop);
            } else {
                p.fastFlows.push_back(Flow(y, 5));
                order.add(p.fastFlows.back());
                p.slowFlows.push_back(Flow(y, 5));
                p.slow.m_lstTextFlows.push_back(p.slowFlows.back());
            }
            p.slow.m_lstTextFlows.sort(TopBefore);
            ExpectSameOrder(p);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(FlowOrder, SearchStartSkipsOnlyFlowsThatEndAbove) {
    CTextPage page;
    nsDvBuilder::CFlowOrder order(&page);
    EXPECT_EQ(order.firstReaching(100.0f), page.m_lstTextFlows.begin());
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> top(0.0f, 800.0f), height(0.5f, 40.0f);
    for (int i = 0; i < 500; ++i) order.add(Flow(top(rng), height(rng)));
    // One tall flow near the top still reaches far down.
    order.add(Flow(5.0f, 700.0f));
    for (float y : {0.0f, 3.0f, 100.0f, 399.5f, 704.0f, 706.0f, 800.0f, 1000.0f}) {
        SCOPED_TRACE(y);
        auto start = order.firstReaching(y);
        for (auto it = page.m_lstTextFlows.begin(); it != start; ++it)
            EXPECT_LT((*it)->m_layout.pos.y + (*it)->m_layout.siz.sy, y);
    }
}

TEST(FlowOrder, DuplicateSearchFromTheIndexFindsWhatTheFullScanFinds) {
    // A word drawn twice on a page of many lines: the copy is removed the
    // same with the index as with a scan from the first flow.
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        CTextPage page;
        nsDvBuilder::CFlowOrder order(&page);
        auto line = [](float y, wchar_t c) {
            auto* word = new nsPDFData::CTextWord();
            word->m_strText = std::wstring(1, c);
            word->m_vecCharLayouts = {nsPDFData::CLayout(20.0f, y, 6.0f, 10.0f)};
            word->m_layout = word->m_vecCharLayouts[0];
            auto* l = new CTextLine(CTextBase::emLine);
            l->m_lstTextWords.push_back(word);
            l->m_layout = word->m_layout;
            auto* block = new CTextLine(CTextBase::emBlock);
            block->m_lstTextLines.push_back(l);
            block->m_layout = l->m_layout;
            auto* flow = new CTextLine(CTextBase::emFlow);
            flow->m_lstTextLines.push_back(block);
            flow->m_layout = l->m_layout;
            return flow;
        };
        for (int i = 0; i < 300; ++i) order.add(line(float(i) * 12.0f, L'a' + wchar_t(i % 26)));
        nsPDFData::CTextWord copy;
        copy.m_strText = L"x";  // the glyph of line 153 (153 % 26 = 23: 'x')
        copy.m_vecCharLayouts = {nsPDFData::CLayout(20.5f, 153 * 12.0f + 0.5f, 6.0f, 10.0f)};
        copy.m_layout = copy.m_vecCharLayouts[0];
        EXPECT_TRUE(nsDvBuilder::RemoveDuplicatedGlyphsInPage(&page, nullptr, &copy, indexed ? &order : nullptr));
        EXPECT_TRUE(copy.m_strText.empty());
    }
}

namespace {

// The walk the search for words drawn again makes: from the first flow that
// can reach the box, at most maxFlows flows, passing over those that end
// above it and stopping at the first that starts below it.
std::vector<CTextBase*> Walk(CTextPage& page, const nsDvBuilder::CFlowOrder& order, const nsPDFData::CLayout& box,
                             size_t maxFlows) {
    std::vector<CTextBase*> out;
    size_t looked = 0;
    for (auto it = order.firstReaching(box.pos.y); it != page.m_lstTextFlows.end(); ++it) {
        if (++looked > maxFlows) break;
        CTextBase* f = *it;
        if (box.pos.y > f->m_layout.pos.y + f->m_layout.siz.sy) continue;
        if (f->m_layout.pos.y > box.pos.y + box.siz.sy) break;
        if (HasCommonRect(f->m_layout, box)) out.push_back(f);
    }
    return out;
}

}  // namespace

// Flows added and moved on a page, with many equal tops, a few tall flows
// and a crowded corner: the flows near a box are those the walk meets,
// within its bound, in the list's order.
TEST(FlowOrder, FlowsNearABoxAreThoseTheWalkMeets) {
    CTextPage page;
    nsDvBuilder::CFlowOrder order(&page);
    std::vector<CTextBase*> flows;
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> x(0.0f, 600.0f), share(0.0f, 1.0f);
    size_t asked = 0, byPlace = 0;
    for (int step = 0; step < 4000; ++step) {
        const float top = float(rng() % 400) * 2.0f;
        if (flows.size() > 10 && share(rng) < 0.3f) {
            CTextBase* f = flows[rng() % flows.size()];
            const float oldTop = f->m_layout.pos.y;
            f->m_layout.pos.y = top;
            f->m_layout.siz.sx += 3.0f;  // a line joined: it grows
            order.moved(f, oldTop);
        } else {
            const bool crowd = step % 5 == 0;
            auto* f = Flow(top, step % 97 == 0 ? 300.0f : 4.0f + float(rng() % 10));
            f->m_layout.pos.x = crowd ? 10.0f + float(rng() % 5) : x(rng);
            flows.push_back(f);
            order.add(f);
        }
        if (step % 7) continue;
        for (size_t bound : {size_t(5), size_t(60), size_t(500)}) {
            const nsPDFData::CLayout box(step % 2 ? 12.0f : x(rng), float(rng() % 800), 20.0f, 8.0f);
            std::vector<CTextBase*> found;
            ++asked;
            if (!order.nearFlows(box, bound, found)) continue;
            ++byPlace;
            ASSERT_EQ(found, Walk(page, order, box, bound)) << "step " << step << " bound " << bound;
        }
    }
    // Most questions are answered by place; crowded ones may walk.
    EXPECT_GT(byPlace, asked / 2);
    // A top that is not a number leaves the order to the walk.
    auto* odd = Flow(std::numeric_limits<float>::quiet_NaN(), 5.0f);
    order.add(odd);
    std::vector<CTextBase*> found;
    EXPECT_FALSE(order.nearFlows(nsPDFData::CLayout(10, 10, 5, 5), 500, found));
}
