// Pages larger than Word takes: the factor, and a page model scaled whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/BaseData/PageScale.h"

using namespace nsPDFData;
using nsPageScale::kMaxWordPagePoints;
using nsPageScale::ScalePageModel;
using nsPageScale::WordPageScale;

// The factor is 1584 divided by the larger side and never exceeds 1. For 1584 x 3168 that is 1584
// / 3168 = 0.5, while a letter page, which would give 2, stays at 1.
TEST(WordPageScale, OnlyPagesBeyondWordsLargestSheetShrink) {
    struct Case {
        float w, h, expected;
    };
    // Dividing by an infinite side would give 0 and collapse the page, so sizes that are not
    // finite must yield 1.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {612, 792, 1.0f},                                // letter
        {1584, 1584, 1.0f},                              // exactly 22 inches
        {1584, 3168, 0.5f},                              // the taller side decides
        {3168, 100, 0.5f},
        {1e9f, 1e9f, 1584.0f / 1e9f},                    // a billion-point box
        {inf, 612, 1.0f},                                // no finite size: left alone
        {std::nanf(""), 612, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_FLOAT_EQ(WordPageScale(CSize(c.w, c.h)), c.expected);
    }
}

// Builds one page with text, a table, a text box, an image and a drawn line, scales it once and
// compares values from each part with the original times k. A measure the scaling forgets keeps
// its old value and fails its own line.
TEST(WordPageScale, ScalesEveryMeasureOfThePageAlike) {
    CTextPage page;
    page.m_layout = CLayout(0, 0, 3168, 4000);
    page.m_textLayout = CLayout(100, 200, 2000, 3000);
    auto* word = new CTextWord();
    word->m_strText = L"Hi";
    word->m_layout = CLayout(100, 200, 40, 20);
    word->m_vecCharLayouts = {CLayout(100, 200, 20, 20), CLayout(120, 200, 20, 20)};
    word->m_font.m_fSize = 20;
    word->m_fTabPos = 300;
    word->m_fCharSpacing = 2;
    auto* line = new CTextLine(CTextBase::emLine);
    line->m_lstTextWords.push_back(word);
    line->m_layout = word->m_layout;
    line->m_fSpaceBefore = 40;
    line->m_fLeftIndent = 100;
    line->m_fLineSpace = 24;
    auto* small = new CTextWord();  // a footnote's size would fall below any readable type
    small->m_strText = L"x";
    // Scaled plainly this would be 1.5 * 0.396 = 0.594 points, so the lower limit for fonts has to
    // step in.
    small->m_font.m_fSize = 1.5f;
    line->m_lstTextWords.push_back(small);
    auto* table = new CLogicTable();
    table->m_vecRowPos = {1000, 1200};
    table->m_vecColPos = {100, 500};
    auto* cell = new CLogicUnitCell();
    auto* cellText = new CTextLine(CTextBase::emSection);
    cellText->m_layout = CLayout(100, 1000, 400, 200);
    // This text hangs from the cell alone, so it is reached only by going from the flow to the
    // table, its cell and then m_pText.
    cell->m_pText = cellText;
    table->m_vecLogicCells.push_back(cell);
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_lstTextLines.push_back(line);
    // The table shares the list with ordinary lines, so the scaling has to recognise it there to
    // reach its row and column positions.
    flow->m_lstTextLines.push_back(table);
    page.m_lstTextFlows.push_back(flow);
    auto* box = new CTextBox();
    box->m_layout = CLayout(600, 800, 200, 100);
    page.m_vecTextBoxes.push_back(box);
    auto* image = new CImage();
    image->m_layout = CLayout(10, 20, 300, 400);
    page.m_lstImages.push_back(image);
    auto* graphic = new CGraphicsLine();
    graphic->m_layout = CLayout(0, 2000, 3168, 2);
    graphic->m_vecLineObjects.push_back(new CLineObject(CPoint(0, 2000), CPoint(), CPoint(), CPoint(3168, 2000), false));
    graphic->m_vecLineObjects[0]->m_fWidth = 2;
    page.m_vecGraphicsLines.push_back(graphic);

    // The height decides: 4000 is larger than 3168, so k = 1584 / 4000 = 0.396 and the width
    // becomes about 1254.5.
    const float k = WordPageScale(page.m_layout.siz);
    // Stops the test on a wrong factor, because the expectations below are nearly all written in
    // terms of k.
    ASSERT_FLOAT_EQ(k, kMaxWordPagePoints / 4000.0f);
    ScalePageModel(page, k);
    EXPECT_FLOAT_EQ(page.m_layout.siz.sy, kMaxWordPagePoints);
    EXPECT_FLOAT_EQ(page.m_layout.siz.sx, 3168 * k);
    EXPECT_FLOAT_EQ(page.m_textLayout.pos.y, 200 * k);
    EXPECT_FLOAT_EQ(word->m_layout.pos.x, 100 * k);
    EXPECT_FLOAT_EQ(word->m_vecCharLayouts[1].pos.x, 120 * k);
    EXPECT_FLOAT_EQ(word->m_font.m_fSize, 20 * k);
    EXPECT_FLOAT_EQ(word->m_fTabPos, 300 * k);
    EXPECT_FLOAT_EQ(word->m_fCharSpacing, 2 * k);
    // The result is the limit itself, not 1.5 * k; the 20 point word above stays over it and
    // scales normally.
    EXPECT_FLOAT_EQ(small->m_font.m_fSize, nsPageScale::kMinScaledFontPoints);
    EXPECT_FLOAT_EQ(line->m_fSpaceBefore, 40 * k);
    EXPECT_FLOAT_EQ(line->m_fLeftIndent, 100 * k);
    EXPECT_FLOAT_EQ(line->m_fLineSpace, 24 * k);
    EXPECT_FLOAT_EQ(table->m_vecRowPos[1], 1200 * k);
    EXPECT_FLOAT_EQ(table->m_vecColPos[1], 500 * k);
    EXPECT_FLOAT_EQ(cellText->m_layout.siz.sx, 400 * k);
    EXPECT_FLOAT_EQ(box->m_layout.pos.x, 600 * k);
    EXPECT_FLOAT_EQ(image->m_layout.siz.sy, 400 * k);
    EXPECT_FLOAT_EQ(graphic->m_vecLineObjects[0]->m_ptEnd.x, 3168 * k);
    EXPECT_FLOAT_EQ(graphic->m_vecLineObjects[0]->m_fWidth, 2 * k);

    // A page Word takes is never touched.
    CTextPage letter;
    letter.m_layout = CLayout(0, 0, 612, 792);
    // Both sides are below 1584, so the factor passed in is 1 and the width must come out as 612.
    ScalePageModel(letter, WordPageScale(letter.m_layout.siz));
    EXPECT_FLOAT_EQ(letter.m_layout.siz.sx, 612);
}
