#include <gtest/gtest.h>

#include "extraction/builder/Links.h"

using namespace nsPDFData;

namespace {

// One flow, block and line with one word at the given horizontal extent.
CTextPage* PageWithWord(float x, float w) {
    auto* page = new CTextPage();
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    auto* line = new CTextLine(CTextBase::emLine);
    auto* word = new CTextWord();
    word->m_strText = L"help@example.org";
    word->m_layout = CLayout(x, 288.0f, w, 12.0f);
    for (CTextLine* n : {flow, block, line}) n->m_layout = word->m_layout;
    line->m_lstTextWords.push_back(word);
    block->m_lstTextLines.push_back(line);
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);
    return page;
}

CTextWord* OnlyWord(CTextPage* p) {
    auto* flow = static_cast<CTextLine*>(p->m_lstTextFlows.front());
    auto* block = static_cast<CTextLine*>(flow->m_lstTextLines.front());
    auto* line = static_cast<CTextLine*>(block->m_lstTextLines.front());
    return static_cast<CTextWord*>(line->m_lstTextWords.front());
}

}  // namespace

// A link rectangle made from the word's own advances may differ from the
// summed word box by a rounding error; a real overhang still keeps it out.
TEST(LinkEdges, RoundingDoesNotLoseALinkButAnOverhangDoes) {
    const struct { float wordX, wordW; bool linked; } cases[] = {
        {246.26193f, 92.47696f, true},   // sticks out by 7e-5 on the left
        {246.262f, 92.4771f, true},      // and on the right
        {246.0f, 92.7f, false},          // a quarter point out: not inside
    };
    for (const auto& c : cases) {
        CTextPage* page = PageWithWord(c.wordX, c.wordW);
        std::list<CycleLink*> links;
        auto* link = new CycleLink();
        link->m_layout = CLayout(246.262f, 287.0f, 338.739f - 246.262f, 13.0f);
        link->m_iLinkType = 2;
        link->m_strLinkTarget = L"help@example.org";
        links.push_back(link);
        std::vector<std::list<CycleLink*>> perPage(1);
        unsigned int mark = 1;
        nsDvBuilder::SetLinks(links, page, perPage, mark);
        EXPECT_EQ(OnlyWord(page)->m_link.m_iLinkType, c.linked ? 2 : -1) << c.wordX;
        delete page;
    }
}
