// Graphics filter: bands and clusters, dense clusters to pictures, clipped
// graphics, absorption into pictures and drawing order, on hand-built pages.
#include <gtest/gtest.h>

#include <memory>

#include "Common/BaseData/PDFData.h"
#include "analysis/graphics/GraphicsFilter.h"

using namespace nsPDFData;

namespace {

CLineObject* Seg(float x1, float y1, float x2, float y2, float width = 1.0f)
{
    CLineObject* s = new CLineObject(CPoint(x1, y1), CPoint(), CPoint(), CPoint(x2, y2), false);
    s->m_fWidth = width;
    return s;
}

// The segments all run along the box's diagonal; the density test counts them and does not look at
// their course. The returned pointer is good after the filter only if the graphic survives it.
CGraphicsLine* AddGraphic(CTextPage& page, CLayout box, int segments, SeqNum seq, bool fill = false, float width = 1.0f)
{
    CGraphicsLine* g = new CGraphicsLine();
    for (int i = 0; i < segments; ++i)
        g->m_vecLineObjects.push_back(Seg(box.pos.x, box.pos.y, box.pos.x + box.siz.sx, box.pos.y + box.siz.sy, width));
    g->m_layout = box;
    g->m_bFill = fill;
    g->m_iSeqNum = seq;
    page.m_vecGraphicsLines.push_back(g);
    return g;
}

CTextPage* NewPage()
{
    CTextPage* page = new CTextPage();
    page->m_layout = CLayout(0, 0, 612, 792);
    return page;
}

// A chart of 400 short pieces in 40 columns and 10 rows; neighbouring pieces
// overlap, so together they span exactly the box.
void AddChart(CTextPage& page, CLayout box, SeqNum firstSeq)
{
    // Pieces step by (width - 6) / 39 and (height - 20) / 9. For a 200 x 150 box that is about 5
    // and 14.4, less than a piece's 6 and 20, so neighbours overlap and everything joins into one
    // cluster.
    const float w = 6, h = 20;
    for (int i = 0; i < 400; ++i) {
        int col = i % 40, row = i / 40;
        float x = box.pos.x + col * (box.siz.sx - w) / 39.0f;
        float y = box.pos.y + row * (box.siz.sy - h) / 9.0f;
        AddGraphic(page, CLayout(x, y, w, h), 1, firstSeq + i);
    }
}

using PagePtr = std::unique_ptr<CTextPage>;

CLogicTable* TableWithWordColour(CColor colour)
{
    CLogicTable* t = new CLogicTable();
    CLogicUnitCell* cell = new CLogicUnitCell();
    CTextLine* content = new CTextLine(CTextBase::emBlock);
    CTextLine* line = new CTextLine(CTextBase::emLine);
    CTextWord* w = new CTextWord();
    w->m_color = colour;
    line->m_lstTextWords.push_back(w);
    content->m_lstTextLines.push_back(line);
    cell->m_pText = content;
    t->m_vecLogicCells.push_back(cell);
    return t;
}

}  // namespace

TEST(GraphicsFilter, FewRulesAndBoxesStayVectorGraphicsInDrawingOrder)
{
    PagePtr holder(NewPage());
    CTextPage* page = holder.get();
    // Four segments are below the minimum of 5, so the box stays a vector graphic. It is added
    // first but numbered last, so the expected order can come only from the sequence numbers.
    CGraphicsLine* box = AddGraphic(*page, CLayout(100, 100, 200, 100), 4, 30, true);
    CGraphicsLine* rule1 = AddGraphic(*page, CLayout(50, 400, 300, 1), 1, 10);
    CGraphicsLine* rule2 = AddGraphic(*page, CLayout(50, 500, 300, 1), 1, 20);
    GraphicsFilter(page);
    ASSERT_EQ(page->m_vecGraphicsLines.size(), 3u);
    EXPECT_EQ(page->m_vecGraphicsLines[0], rule1);
    EXPECT_EQ(page->m_vecGraphicsLines[1], rule2);
    EXPECT_EQ(page->m_vecGraphicsLines[2], box);
    EXPECT_TRUE(page->m_lstImages.empty());
}

TEST(GraphicsFilter, DenseChartBecomesOnePicture)
{
    PagePtr holder(NewPage());
    CTextPage* page = holder.get();
    // Numbers beyond 65535 and beyond 32 bits: the picture keeps the first
    // piece's number and so stays above a background drawn before it.
    const SeqNum base = (1LL << 32) + 70000;
    // At y 700 it is well clear of the chart, which ends at 250, so it forms its own band and does
    // not count towards the chart's cluster.
    CGraphicsLine* background = AddGraphic(*page, CLayout(0, 700, 612, 50), 4, base - 1, true);
    AddChart(*page, CLayout(100, 100, 200, 150), base);
    GraphicsFilter(page);
    ASSERT_EQ(page->m_lstImages.size(), 1u);
    const CImage* img = page->m_lstImages.front();
    EXPECT_FLOAT_EQ(img->m_layout.pos.x, 100);
    EXPECT_FLOAT_EQ(img->m_layout.pos.y, 100);
    // The chart's 200 plus the 2 points the filter adds to each side length; the position is not
    // moved.
    EXPECT_FLOAT_EQ(img->m_layout.siz.sx, 202);
    EXPECT_FLOAT_EQ(img->m_layout.siz.sy, 152);
    EXPECT_EQ(img->m_iSeqNum, base);
    ASSERT_EQ(page->m_vecGraphicsLines.size(), 1u);
    EXPECT_EQ(page->m_vecGraphicsLines[0], background);
    EXPECT_GT(img->m_iSeqNum, background->m_iSeqNum);
}

TEST(GraphicsFilter, DensityThreshold)
{
    // Each page gets one graphic, so its box is the cluster's box. In the last case 9 segments
    // would beat sqrt(45), about 6.7, so only the minimum width of 2 rejects it.
    struct Case {
        int segments;
        CLayout box;
        bool picture;
    } cases[] = {
        {4, CLayout(10, 10, 3, 3), false},    // fewer than 5 segments
        {5, CLayout(10, 10, 4, 4), true},     // 5 > sqrt(16) = 4
        {4 + 1, CLayout(10, 10, 5, 5), false},// 5 > 5 fails
        {11, CLayout(10, 10, 10, 10), true},
        {10, CLayout(10, 10, 10, 10), false},
        {9, CLayout(10, 10, 1.5f, 30), false},// narrower than 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments in " << c.box.siz.sx << "x" << c.box.siz.sy);
        PagePtr holder(NewPage());
        CTextPage* page = holder.get();
        AddGraphic(*page, c.box, c.segments, 7);
        GraphicsFilter(page);
        EXPECT_EQ(page->m_lstImages.size(), c.picture ? 1u : 0u);
        EXPECT_EQ(page->m_vecGraphicsLines.size(), c.picture ? 0u : 1u);
    }
}

TEST(GraphicsFilter, SeparateBandsAndClustersStaySeparate)
{
    PagePtr holder(NewPage());
    CTextPage* page = holder.get();
    // Side by side in one band, no common x range.
    AddGraphic(*page, CLayout(10, 10, 10, 10), 11, 1);
    // The y ranges 10-20 and 12-22 share a band, while the x ranges 10-20 and 30-40 keep the
    // clusters apart. Each graphic has 11 segments against a root of 10, so each becomes a picture
    // of its own.
    AddGraphic(*page, CLayout(30, 12, 10, 10), 11, 2);
    // One above the other, no common y range.
    AddGraphic(*page, CLayout(200, 100, 10, 10), 11, 3);
    AddGraphic(*page, CLayout(200, 120, 10, 10), 11, 4);
    GraphicsFilter(page);
    EXPECT_EQ(page->m_lstImages.size(), 4u);

    // Overlapping pieces form one cluster whose segments add up.
    holder.reset(NewPage());
    page = holder.get();
    // Both boxes together run from 10 to 25 on each axis, hence the 15 x 15 used below.
    AddGraphic(*page, CLayout(10, 10, 10, 10), 6, 1);
    AddGraphic(*page, CLayout(15, 15, 10, 10), 6, 2);  // 12 > sqrt(225) = 15 fails
    GraphicsFilter(page);
    EXPECT_TRUE(page->m_lstImages.empty());
    EXPECT_EQ(page->m_vecGraphicsLines.size(), 2u);
}

TEST(GraphicsFilter, TinyAndInvisibleGraphicsAreDropped)
{
    PagePtr holder(NewPage());
    CTextPage* page = holder.get();
    AddGraphic(*page, CLayout(10, 10, 2, 2), 1, 1);
    CGraphicsLine* hidden = AddGraphic(*page, CLayout(50, 50, 100, 100), 4, 2, true);
    hidden->m_bVisible = false;
    // Only one side is within 2 points, so this does not count as tiny, unlike the 2 x 2 graphic
    // above.
    CGraphicsLine* thin = AddGraphic(*page, CLayout(10, 300, 2, 50), 1, 3);
    // Noted before the filter runs, because the hidden graphic and its segments are deleted by it.
    page->m_lstHoriLines.push_back(hidden->m_vecLineObjects[0]);
    page->m_lstVertLines.push_back(thin->m_vecLineObjects[0]);
    GraphicsFilter(page);
    ASSERT_EQ(page->m_vecGraphicsLines.size(), 1u);
    EXPECT_EQ(page->m_vecGraphicsLines[0], thin);
    // The page's rule lists no longer point at deleted segments.
    EXPECT_TRUE(page->m_lstHoriLines.empty());
    ASSERT_EQ(page->m_lstVertLines.size(), 1u);
    EXPECT_EQ(page->m_lstVertLines.front(), thin->m_vecLineObjects[0]);
}

TEST(GraphicsFilter, ClippedGraphics)
{
    struct Case {
        const char* name;
        bool inTable;
        CColor wordColour;
        bool inImageArea;
        bool picture;
    } cases[] = {
        {"outside any area", false, CColor(0, 0, 0, 1), false, true},
        {"inside a table with black words", true, CColor(0, 0, 0, 1), false, false},
        {"inside a table with grey words", true, CColor(0.9, 0.95, 0.95, 1), false, false},
        {"inside a table with a white word", true, CColor(0.95, 0.91, 1.0, 1), false, true},
        {"inside a user image area", false, CColor(0, 0, 0, 1), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagePtr holder(NewPage());
        CTextPage* page = holder.get();
        // Local objects, so they go only into the lists that do not own areas, not into
        // m_vecOwnedGrids.
        CGrid table;
        table.m_gridType = 1;
        table.m_layout = CLayout(100, 100, 200, 100);
        table.m_pLogicTable = TableWithWordColour(c.wordColour);
        CGrid imageArea;
        imageArea.m_gridType = 2;
        imageArea.m_layout = CLayout(90, 90, 300, 200);
        if (c.inTable)
            page->m_vecTableGrids.push_back(&table);
        if (c.inImageArea)
            page->m_vecImageGrids.push_back(&imageArea);
        // Box and clip differ in position and size so that the checks below can tell them apart:
        // the picture must lie at the clip, while its pixel size comes from the box.
        CGraphicsLine* g = AddGraphic(*page, CLayout(110, 110, 60, 40), 4, 77, true);
        g->m_bClip = true;
        g->m_clipLayout = CLayout(95, 96, 100, 50);  // inside the table area grown by 6
        GraphicsFilter(page);
        EXPECT_TRUE(page->m_vecGraphicsLines.empty());
        ASSERT_EQ(page->m_lstImages.size(), c.picture ? 1u : 0u);
        if (c.picture) {
            const CImage* img = page->m_lstImages.front();
            EXPECT_FLOAT_EQ(img->m_layout.pos.x, 95);
            EXPECT_FLOAT_EQ(img->m_layout.siz.sx, 100);
            EXPECT_FLOAT_EQ(img->m_nPixelWidth, 60);
            EXPECT_FLOAT_EQ(img->m_nPixelHeight, 40);
            EXPECT_EQ(img->m_iSeqNum, 77);
        }
    }
}

TEST(GraphicsFilter, GraphicsInsideAPictureAreAbsorbed)
{
    PagePtr holder(NewPage());
    CTextPage* page = holder.get();
    AddChart(*page, CLayout(100, 100, 200, 150), 100);
    // Another band: a picture record already on the page.
    CImage* photo = new CImage();
    // Starts at y 400, clear of the chart, whose picture ends at 252, so the chart cannot absorb
    // the graphics placed below.
    photo->m_layout = CLayout(100, 400, 200, 100);
    photo->m_iSeqNum = 5;
    page->m_lstImages.push_back(photo);
    // A 2-pt-wide rule lying 1 pt outside the photo (half its width): absorbed.
    AddGraphic(*page, CLayout(99, 450, 150, 1), 1, 900, false, 2.0f);
    // A filled shape sticking out 2 pt: absorbed; 2.5 pt: stays.
    AddGraphic(*page, CLayout(250, 480, 52, 22), 4, 901, true);
    // Its band at y 405 is tested before the rule at 450. The other way round, the rule would
    // already have moved the photo's left edge to 99, and 97.5 would fall within the 2 points of
    // slack.
    CGraphicsLine* outside = AddGraphic(*page, CLayout(97.5f, 405, 20, 20), 4, 902, true);
    GraphicsFilter(page);
    ASSERT_EQ(page->m_vecGraphicsLines.size(), 1u);
    EXPECT_EQ(page->m_vecGraphicsLines[0], outside);
    ASSERT_EQ(page->m_lstImages.size(), 2u);
}

TEST(GraphicsFilter, MoreThanTenThousandPicturesBecomeThePage)
{
    PagePtr holder(NewPage());
    CTextPage* page = holder.get();
    // The walk version returns early when no graphic is left after sorting out, without looking at
    // the number of pictures, so this rule also keeps the way to the last step open.
    AddGraphic(*page, CLayout(0, 750, 300, 1), 1, 20000);  // one graphic that stays
    // One more than the limit of 10000, which has to be exceeded, not just reached. The 5 x 5
    // clips at steps of 6 and 7 do not overlap.
    for (int i = 0; i < 10001; ++i) {
        CGraphicsLine* g = AddGraphic(*page, CLayout(0, 0, 1, 1), 1, i);
        g->m_bClip = true;
        // Replaces the 1 x 1 box before the filter runs; with both sides at 2 points or less the
        // graphic would be dropped without leaving a picture.
        g->m_layout = CLayout(0, 0, 5, 5);
        g->m_clipLayout = CLayout(static_cast<float>(i % 100) * 6, static_cast<float>(i / 100) * 7, 5, 5);
    }
    GraphicsFilter(page);
    ASSERT_EQ(page->m_lstImages.size(), 1u);
    EXPECT_TRUE(page->m_vecGraphicsLines.empty());
    const CImage* img = page->m_lstImages.front();
    EXPECT_FLOAT_EQ(img->m_layout.siz.sx, 612);
    EXPECT_FLOAT_EQ(img->m_layout.siz.sy, 792);
    EXPECT_EQ(img->m_iSeqNum, 1);
}

TEST(GraphicsFilter, HasWhiteTextAndHelpers)
{
    CGrid area;
    EXPECT_FALSE(HasWhiteText(&area));  // no table
    area.m_pLogicTable = TableWithWordColour(CColor(0.91, 0.91, 0.91, 1));
    EXPECT_TRUE(HasWhiteText(&area));
    delete area.m_pLogicTable;
    // Blue at 0.9 is enough to make the word not white although red and green are 1, while 0.91 in
    // all three channels passed above.
    area.m_pLogicTable = TableWithWordColour(CColor(1, 1, 0.9, 1));
    EXPECT_FALSE(HasWhiteText(&area));

    CGraphicsLine fill, stroke;
    for (CGraphicsLine* g : {&fill, &stroke})
        for (int i = 0; i < 4; ++i)
            g->m_vecLineObjects.push_back(Seg(0, 0, 10, 0));
    fill.m_vecLineObjects[0]->m_bStroke = false;
    fill.m_layout = CLayout(10, 10, 100, 50);
    // Differs by 1 in x, y and height and by 0.5 in width, which still merges; the next layout is
    // 2 off in x, which does not.
    stroke.m_layout = CLayout(11, 9, 100.5f, 51);
    EXPECT_TRUE(NeedMergeItems(&fill, &stroke));
    stroke.m_layout = CLayout(12, 9, 100, 50);
    EXPECT_FALSE(NeedMergeItems(&fill, &stroke));
    // Both numbers are left at their defaults, so the check asks only for agreement with a plain
    // less-than, whatever those are.
    EXPECT_TRUE(SortGraphicsLinesBySeqNum(&fill, &stroke) == (fill.m_iSeqNum < stroke.m_iSeqNum));
}

// With no graphics the filter goes straight to ImageWordFilter, which has to bring a picture
// starting at x -10 back to the page's left edge or beyond it.
TEST(GraphicsFilter, EmptyPageOnlyTidiesPictures)
{
    PagePtr holder(NewPage());
    CTextPage* page = holder.get();
    CImage* img = new CImage();
    img->m_layout = CLayout(-10, 10, 50, 50);
    page->m_lstImages.push_back(img);
    GraphicsFilter(page);
    ASSERT_EQ(page->m_lstImages.size(), 1u);
    EXPECT_GE(page->m_lstImages.front()->m_layout.pos.x, 0.0f);
}
