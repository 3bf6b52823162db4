// The text test that decides whether a file is listed as scanned.
#include <gtest/gtest.h>

#include "jobs/NoTextTest.h"

using namespace nsPDFData;

namespace {

// A page with one flow and one block holding `child`.
CTextPage* PageWith(CTextBase* child) {
    // The tests delete just the page and keep no pointer to the flow or block built here.
    auto* page = new CTextPage();
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    // A null child leaves the block childless, so "empty block" is tested with an empty list and
    // not with a list that holds a null pointer.
    if (child) block->m_lstTextLines.push_back(child);
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);
    return page;
}

// The content is a block without lines or words. Such a cell is enough for PageShowsText, yet
// PageHoldsWords finds nothing in it, so the same table is expected true in the first test and
// false in the second.
CLogicTable* Table(bool withContent) {
    auto* table = new CLogicTable();
    auto* cell = new CLogicUnitCell();
    if (withContent) cell->m_pText = new CTextLine(CTextBase::emBlock);
    table->m_vecLogicCells.push_back(cell);
    return table;
}

}  // namespace

// PageShowsText goes by structure and not by characters: an emLine without a single word already
// counts, while an empty block or section does not.
TEST(NoTextTest, WhatCountsAsText) {
    struct Case {
        const char* name;
        CTextPage* page;
        bool text;
    };
    auto* sectionWithLine = new CTextLine(CTextBase::emSection);
    sectionWithLine->m_lstTextLines.push_back(new CTextLine(CTextBase::emLine));
    // The emptiness sits two levels down: the section has a child, but that child is a table whose
    // only cell holds no content.
    auto* sectionWithEmptyTable = new CTextLine(CTextBase::emSection);
    sectionWithEmptyTable->m_lstTextLines.push_back(Table(false));
    // The box holds the same kind of line that counts inside a flow, so the expected false shows
    // that PageShowsText leaves text boxes out.
    auto* withBox = new CTextPage();
    withBox->m_vecTextBoxes.push_back(new CTextBox());
    withBox->m_vecTextBoxes.back()->m_pText = new CTextLine(CTextBase::emLine);
    std::vector<Case> cases = {
        {"no flows", new CTextPage(), false},
        {"empty block", PageWith(nullptr), false},
        {"a line", PageWith(new CTextLine(CTextBase::emLine)), true},
        {"empty section", PageWith(new CTextLine(CTextBase::emSection)), false},
        {"section with a line", PageWith(sectionWithLine), true},
        {"table with content", PageWith(Table(true)), true},
        {"table without content", PageWith(Table(false)), false},
        {"section with an empty table", PageWith(sectionWithEmptyTable), false},
        {"text box only", withBox, false},
    };
    // Each page is deleted in its own round, so a page may appear in the list only once. EXPECT_EQ
    // lets a failed case go on to the delete and to the cases after it.
    for (auto& c : cases) {
        EXPECT_EQ(dvjobs::PageShowsText(*c.page), c.text) << c.name;
        delete c.page;
    }
}

// Whether a recognised page holds a word: wherever recognition puts its
// words (flows, text boxes, table cells), and only words with more than
// blanks in them.
TEST(NoTextTest, WhatHoldsAWord) {
    auto word = [](const wchar_t* text) {
        auto* line = new CTextLine(CTextBase::emLine);
        auto* w = new CTextWord();
        w->m_strText = text;
        line->m_lstTextWords.push_back(w);
        return line;
    };
    // The page gets no flows, so a true result can only come from the box. A null text is allowed
    // and gives a box that exists but holds nothing.
    auto boxed = [](CTextBase* text) {
        auto* page = new CTextPage();
        page->m_vecTextBoxes.push_back(new CTextBox());
        page->m_vecTextBoxes.back()->m_pText = text;
        return page;
    };
    // Table(false) leaves the cell without content, so setting m_pText here does not drop a block
    // that was already hung there.
    auto* tableWithWord = Table(false);
    tableWithWord->m_vecLogicCells.front()->m_pText = word(L"cell");
    auto* sectionWithWord = new CTextLine(CTextBase::emSection);
    sectionWithWord->m_lstTextLines.push_back(word(L"deep"));
    struct Case {
        const char* name;
        CTextPage* page;
        bool words;
    };
    // The word of blanks mixes a space, a tab and the no-break space U+00A0, so a check for ASCII
    // blanks alone would take it for text.
    std::vector<Case> cases = {
        {"no flows", new CTextPage(), false},
        {"a line without words", PageWith(new CTextLine(CTextBase::emLine)), false},
        {"a word", PageWith(word(L"Hello")), true},
        {"a word of blanks", PageWith(word(L" \t\u00A0")), false},
        {"an empty word", PageWith(word(L"")), false},
        {"a word in a section", PageWith(sectionWithWord), true},
        {"a word in a table's cell", PageWith(tableWithWord), true},
        {"a table without content", PageWith(Table(true)), false},
        {"a word in a text box", boxed(word(L"Slide")), true},
        {"an empty text box", boxed(nullptr), false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(dvjobs::PageHoldsWords(*c.page), c.words) << c.name;
        delete c.page;
    }
}
