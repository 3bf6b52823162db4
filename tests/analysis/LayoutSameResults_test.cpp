// The layout steps that find their candidates faster than a scan of
// everything give exactly the results of the plain computations they
// replaced (LayoutPlainSteps.h), over generated pages: every box bit for
// bit, every word in its place, every field.
#include <gtest/gtest.h>

#include "LayoutGeneratedPages.h"
#include "LayoutPlainSteps.h"

using namespace layouttest;

namespace {

TEST(LayoutSameResults, CollidingLinesOfCrowdedBlocksAsTheWholeBlockReunitedAfterEveryLoss)
{
    size_t moved = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        CTextPage* plain = CrowdedBlocksPage(seed);
        CTextPage* mended = CrowdedBlocksPage(seed);
        ASSERT_EQ(plainsteps::DumpPage(plain), plainsteps::DumpPage(mended));
        plainsteps::SubColumnByYPos(plain);
        SubColumnByYPos(mended);
        ASSERT_EQ(plainsteps::DumpPage(plain), plainsteps::DumpPage(mended)) << "seed " << seed;
        moved += mended->m_vecTextBoxes.size();
        delete plain;
        delete mended;
    }
    EXPECT_GT(moved, 500u);  // the pages do lose many lines to text boxes
}

std::string DumpFonts(const CompressedFontList& list)
{
    std::string out;
    for (const auto& e : list) {
        out += std::to_string(e.first.size()) + ' ';
        plainsteps::Bits(out, e.second);
    }
    return out;
}

TEST(LayoutSameResults, ParagraphsOfLongBlocksAsTheScanThatWalksOnFromEveryParagraph)
{
    size_t sections = 0;
    for (unsigned seed = 1; seed <= 80; ++seed) {
        CTextLine* plain = ParagraphBlock(seed);
        CTextLine* mended = ParagraphBlock(seed);
        CompressedFontList plainFonts, mendedFonts;
        const float right = 540, bottom = seed % 4 == 0 ? -1.0f : 6000.0f;
        plainsteps::linesToSection(plain, right, bottom, plainFonts, &FakeWidth);
        linesToSection(mended, right, bottom, mendedFonts, &FakeWidth);
        std::string a, b;
        plainsteps::DumpNode(a, plain, 0);
        plainsteps::DumpNode(b, mended, 0);
        ASSERT_EQ(a, b) << "seed " << seed;
        EXPECT_EQ(DumpFonts(plainFonts), DumpFonts(mendedFonts));
        sections += mended->m_lstTextLines.size();
        delete plain;
        delete mended;
    }
    EXPECT_GT(sections, 2000u);
}

}  // namespace
