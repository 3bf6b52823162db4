/*
 * Runs table detection on a fixture with one ruled table and checks the grid it finds against the
 * words and graphics of a plain page read. Detect boils a detected page down to a few counts and
 * frees the page, so results can be compared by value after the engine's objects are gone. The
 * second test repeats detection on one thread while another reads the same PDF through its own
 * CMuInterface, and holds both to what they gave alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Common/StringHelper.h"
#include "extraction/MuInterface/MuInterface.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

// Text measure that needs no real font: half the size per character and 1.2 times the size high,
// so "abcd" at size 10 is 20 by 12. A size of zero or less returns false, though w and h are still
// set.
bool Width(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0.5f * size * static_cast<float>(text.size());
    h = 1.2f * size;
    return size > 0;
}

std::wstring Table() { return FromUtf8(dvtest::Fixture("tables/ruled_3x4.pdf").string()); }

// Walks the tree depth first: a word counts one, a line adds its own words and those of its nested
// lines, and a node of another kind adds nothing.
size_t CountWords(const CTextBase* n) {
    if (n->m_type == CTextBase::emWord) return 1;
    size_t c = 0;
    if (auto* line = dynamic_cast<const CTextLine*>(n)) {
        for (const CTextBase* w : line->m_lstTextWords) c += CountWords(w);
        for (const CTextBase* k : line->m_lstTextLines) c += CountWords(k);
    }
    return c;
}

size_t PageWords(const CTextPage* p) {
    size_t c = 0;
    for (const CTextBase* f : p->m_lstTextFlows) c += CountWords(f);
    return c;
}

// What a detection gives: the areas with their page and table, and the words
// and graphics the page kept.
struct Detection {
    size_t areas = 0, rows = 0, cols = 0, words = 0, graphics = 0;
    int pageNum = 0;
    bool operator==(const Detection& o) const {
        return areas == o.areas && rows == o.rows && cols == o.cols && words == o.words &&
               graphics == o.graphics && pageNum == o.pageNum;
    }
};

Detection Detect(CMuInterface& mu) {
    Detection d;
    CTextPage* p = mu.RecognizeTable(1, false, false);
    if (!p) return d;
    d.areas = p->m_vecTableGrids.size();
    d.words = PageWords(p);
    d.graphics = p->m_vecGraphicsLines.size();
    for (CGrid* g : p->m_vecTableGrids) {
        // With several areas the last one sets the page and table size, while areas still counts
        // them all.
        d.pageNum = g->m_pageNum;
        if (g->m_pLogicTable) {
            // These are the boundaries of the rows, one more than the rows themselves.
            d.rows = g->m_pLogicTable->m_vecRowPos.size();
            d.cols = g->m_pLogicTable->m_vecColPos.size();
        }
        CMuInterface::DeleteGrid(g);  // the areas are the caller's
    }
    // The grids are already deleted, so the page must not keep pointers to them when it is
    // released.
    p->m_vecTableGrids.clear();
    CMuInterface::releaseTextPage(p);
    return d;
}

}  // namespace

TEST(RecognizeTable, FindsTheRuledTableAndLeavesThePageAsItWas) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(Width);
    ASSERT_EQ(mu.Open(Table(), "", ""), 1);
    CTextPage* plain = mu.RecognizePage(1);
    ASSERT_NE(plain, nullptr);
    const size_t words = PageWords(plain), graphics = plain->m_vecGraphicsLines.size();
    CMuInterface::releaseTextPage(plain);

    const Detection d = Detect(mu);
    EXPECT_EQ(d.areas, 1u);
    EXPECT_EQ(d.pageNum, 1);
    EXPECT_EQ(d.rows, 4u);  // three rows
    EXPECT_EQ(d.cols, 5u);  // four columns
    EXPECT_EQ(d.words, words);
    EXPECT_EQ(d.graphics, graphics);
    // Without this, two reads that both lost the text would still agree at zero words.
    EXPECT_GT(words, 0u);
}

// The area editor detects tables on its own thread while the job runner
// reads pages: both read at once, each with its own engine state, and both
// give what they give alone.
TEST(RecognizeTable, DetectionBesideAConversionRead) {
    CMuInterface editor, runner;
    for (CMuInterface* mu : {&editor, &runner}) {
        mu->SetGetStringWidthFunc(Width);
        ASSERT_EQ(mu->Open(Table(), "", ""), 1);
    }
    runner.setType(emDocx, emFlowLayout);
    // Both reference results are taken before the second thread starts.
    const Detection alone = Detect(editor);
    CTextPage* first = runner.Read(1, true, false, false);
    ASSERT_NE(first, nullptr);
    const size_t readWords = PageWords(first);

    // Both threads add to this count, so it is atomic.
    std::atomic<int> bad{0};
    std::thread detector([&] {
        for (int i = 0; i < 8; ++i)
            if (!(Detect(editor) == alone)) ++bad;
    });
    for (int i = 0; i < 8; ++i) {
        CTextPage* p = runner.Read(1, true, false, false);
        if (!p || PageWords(p) != readWords) ++bad;
    }
    detector.join();
    EXPECT_EQ(bad.load(), 0);
}
