// A cancel bound to the thread stops the long layout steps where the page
// is whole (every node owned once, every word still in it), whether it was
// set before the step or comes while the step runs.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "Common/WorkCancel.h"
#include "LayoutGeneratedPages.h"
#include "LayoutPlainSteps.h"

using namespace layouttest;

namespace {

// The problems of the page's tree that make it unsound to keep or free;
// the ones a step leaves on its way (an emptied block, a flow whose blocks
// are still to come) are the final pass's to tidy and do not count.
std::vector<std::string> OwnershipProblems(const CTextPage* page)
{
    std::vector<std::string> bad;
    for (const std::string& p : CheckLayoutInvariants(page))
        if (p.find("empty block") == std::string::npos && p.find("flow without blocks") == std::string::npos &&
            p.find("not a flow") == std::string::npos && p.find("not a block") == std::string::npos)
            bad.push_back(p);
    return bad;
}

size_t WordCount(const CTextPage* page) { return CollectWordTexts(page).size(); }

// A page of flows of one block each, as the word filter leaves them, for
// the steps that follow it.
CTextPage* FilteredPage(unsigned seed, int flows = 1)
{
    CTextPage* page = NewPage(612, 6000);
    for (int f = 0; f < flows; ++f) {
        CTextLine* block = ParagraphBlock(seed + static_cast<unsigned>(f));
        CTextLine* flow = new CTextLine(CTextBase::emFlow);
        flow->m_lstTextLines.push_back(block);
        flow->m_layout = block->m_layout;
        page->m_lstTextFlows.push_back(flow);
    }
    return page;
}

struct SCancelledStep {
    const char* name;
    std::function<CTextPage*()> make;
    std::function<void(CTextPage*)> step;
};

const SCancelledStep kSteps[] = {
    {"colliding lines", [] { return CrowdedBlocksPage(7); }, [](CTextPage* p) { SubColumnByYPos(p); }},
    {"gutters of bands", [] { return ColumnsPage(300, 4, true); },
     [](CTextPage* p) {
         SubLineByYPos(p);
         CombineWordLines(p);
     }},
    {"paragraphs", [] { return FilteredPage(3); }, [](CTextPage* p) { ParagraphFilter(p, false, true, false, false); }},
    {"book lines", [] { return CrowdedBlocksPage(8); }, [](CTextPage* p) { EPubSubColumnByYPos(p); }},
    {"book paragraphs", [] { return FilteredPage(4); }, [](CTextPage* p) { linesToSectionForEPub(p); }},
    {"line groups of the slides", [] { return ColumnsPage(200, 3, true); },
     [](CTextPage* p) {
         SubLineByYPos(p);
         CombinePptLines(p);
     }},
};

TEST(LayoutCancel, ASetCancelLeavesEachLongStepUndone)
{
    for (const SCancelledStep& s : kSteps) {
        CTextPage* page = s.make();
        CTextPage* reference = s.make();
        // What the step does before its first look at the cancel (a sort
        // of the bands) happens alike without it.
        std::atomic<bool> cancel{true};
        {
            nsCommon::CWorkCancelScope scope(&cancel);
            s.step(page);
        }
        CTextPage* untouched = s.make();
        std::atomic<bool> none{false};
        {
            nsCommon::CWorkCancelScope scope(&none);
            s.step(reference);
        }
        if (std::string(s.name) == "gutters of bands" || std::string(s.name) == "line groups of the slides")
            SubLineByYPos(untouched);
        EXPECT_TRUE(plainsteps::DumpPage(page) == plainsteps::DumpPage(untouched)) << s.name << " went on";
        EXPECT_FALSE(plainsteps::DumpPage(reference) == plainsteps::DumpPage(untouched)) << s.name << " does nothing";
        EXPECT_TRUE(OwnershipProblems(page).empty()) << s.name;
        delete page;
        delete reference;
        delete untouched;
    }
}

TEST(LayoutCancel, TheWordFiltersStopBeforeTheirNextStep)
{
    const std::function<void(CTextPage*)> filters[] = {
        [](CTextPage* p) { WordFilter(p); },
        [](CTextPage* p) { PptFilter(p, true); },
        [](CTextPage* p) { EPubTextFilter(p); },
    };
    for (const auto& filter : filters) {
        CTextPage* page = ColumnsPage(100, 3, true);
        const size_t flows = page->m_lstTextFlows.size();
        std::atomic<bool> cancel{true};
        {
            nsCommon::CWorkCancelScope scope(&cancel);
            filter(page);
        }
        // Not one flow was joined to another.
        EXPECT_EQ(page->m_lstTextFlows.size(), flows);
        EXPECT_TRUE(OwnershipProblems(page).empty());
        delete page;
    }
}

// A width callback that cancels the job after a number of measurements:
// a cancel that comes while the step runs.
std::atomic<bool> g_cancel{false};
int g_callsBeforeCancel = 0;
int g_calls = 0;
bool CancellingWidth(const std::wstring& text, const std::wstring& font, float size, bool bold, bool italic,
                     float& w, float& h)
{
    if (++g_calls == g_callsBeforeCancel)
        g_cancel.store(true);
    return FakeWidth(text, font, size, bold, italic, w, h);
}

int CallsOfAWholeRun(const std::function<void(CTextPage*)>& step, CTextPage* page)
{
    g_cancel.store(false);
    g_callsBeforeCancel = -1;
    g_calls = 0;
    page->m_pfnGetStringWidth = &CancellingWidth;
    step(page);
    return g_calls;
}

TEST(LayoutCancel, ACancelWhileParagraphsAreMadeStopsWithEveryLineInPlace)
{
    const std::function<void(CTextPage*)> step = [](CTextPage* p) { ParagraphFilter(p, false, true, false, false); };
    CTextPage* whole = FilteredPage(5, 40);
    const int calls = CallsOfAWholeRun(step, whole);
    delete whole;
    ASSERT_GT(calls, 10000);

    // A block's lines are measured before its first look at the cancel.
    for (int at : {1, calls / 10, calls / 2}) {
        CTextPage* page = FilteredPage(5, 40);
        const size_t words = WordCount(page);
        page->m_pfnGetStringWidth = &CancellingWidth;
        g_cancel.store(false);
        g_callsBeforeCancel = at;
        g_calls = 0;
        {
            nsCommon::CWorkCancelScope scope(&g_cancel);
            step(page);
        }
        EXPECT_LT(g_calls, at + calls / 20) << "cancelled at " << at;
        EXPECT_EQ(WordCount(page), words);
        EXPECT_TRUE(OwnershipProblems(page).empty());
        delete page;
    }
}

TEST(LayoutCancel, ACancelWhileABlockIsCutIntoParagraphsKeepsTheRestInOneSection)
{
    CTextLine* block = ParagraphBlock(9);
    const size_t lines = block->m_lstTextLines.size();
    CompressedFontList list;
    g_cancel.store(false);
    g_callsBeforeCancel = 200;
    g_calls = 0;
    {
        nsCommon::CWorkCancelScope scope(&g_cancel);
        linesToSection(block, 540, 6000, list, &CancellingWidth);
    }
    size_t kept = 0;
    for (CTextBase* s : block->m_lstTextLines) {
        EXPECT_EQ(s->m_type, CTextBase::emSection);
        kept += AsLine(s)->m_lstTextLines.size();
    }
    EXPECT_EQ(kept, lines);
    EXPECT_GT(AsLine(block->m_lstTextLines.back())->m_lstTextLines.size(), lines / 2);
    delete block;
}

}  // namespace
