// Sections, tiled columns and blank paragraphs of the second-generation writer.
#include <gtest/gtest.h>

#include <memory>

#include "DocxLibOld/DocxGenerate/SectionWriter.h"
#include "OldWriterTestUtil.h"

using namespace nsPDFData;
using nsDocxWriterOld::CSectionWriter;
using namespace oldtest;

namespace {

// The flow takes the layout of its first block, so its position is that block's and its size does
// not span the others. With no blocks the layout keeps its default.
std::unique_ptr<CTextLine> Flow(std::initializer_list<CLayout> blocks) {
    auto flow = std::make_unique<CTextLine>(CTextBase::emFlow);
    for (const CLayout& b : blocks) flow->m_lstTextLines.push_back(Container(CTextBase::emBlock, b.pos.x, b.pos.y, b.siz.sx, b.siz.sy));
    if (!flow->m_lstTextLines.empty()) flow->m_layout = flow->m_lstTextLines.front()->m_layout;
    return flow;
}

}  // namespace

// Column widths and spacings together must fill the page width of 12240 twentieths: 6400 + 5840 in
// the first case and 5440 - 60 + 6860 in the second.
TEST(SecondGenSections, ColumnsTileThePageWidth) {
    const CSize page(612, 792);
    const struct { CLayout a, b; const wchar_t* cols; } cases[] = {
        // Blocks at 72 (200 wide) and 320: the first column reaches 320, the
        // second the page's right edge.
        {CLayout(72, 100, 200, 50), CLayout(320, 100, 220, 50),
         L"\n\t\t\t\t<w:cols w:num=\"2\" w:equalWidth=\"0\">\n\t\t\t\t\t<w:col w:w=\"6400\" w:space=\"0\"/>"
         L"<w:col w:w=\"5840\"/>\n\t\t\t\t</w:cols>"},
        // Overlapping by 3 points: spacing -60, first column 272 points.
        {CLayout(72, 100, 200, 50), CLayout(269, 100, 220, 50),
         L"\n\t\t\t\t\t<w:col w:w=\"5440\" w:space=\"-60\"/><w:col w:w=\"6860\"/>"},
    };
    // In the overlapping case the first block ends at 72 + 200 = 272, 3 points past the second
    // block's x of 269. The negative spacing pulls the second column back to 269, from where it
    // runs 343 points to the page edge.
    for (const auto& c : cases) {
        auto flow = Flow({c.a, c.b});
        const std::wstring s = CSectionWriter::writeSection(page, *flow, false, false);
        EXPECT_NE(s.find(c.cols), std::wstring::npos) << std::string(s.begin(), s.end());
    }
    // Three blocks: the middle column starts at its own x.
    auto three = Flow({CLayout(50, 0, 100, 10), CLayout(200, 0, 100, 10), CLayout(400, 0, 100, 10)});
    // The first column is measured from the page edge and not from its block's x of 50, so it is
    // as wide as the second, which runs from 200 to 400. The last one takes the remaining 612 -
    // 400 = 212 points, or 4240 twentieths.
    const std::wstring s3 = CSectionWriter::writeSection(page, *three, true, true);
    EXPECT_NE(s3.find(L"<w:col w:w=\"4000\" w:space=\"0\"/>"), std::wstring::npos);  // 0..200
    EXPECT_NE(s3.find(L"<w:col w:w=\"4000\" w:space=\"0\"/><w:col w:w=\"4240\"/>"), std::wstring::npos);
}

TEST(SecondGenSections, SectionShapeByFlags) {
    const CSize page(612, 792);
    auto one = Flow({CLayout(72, 100, 400, 50)});
    // With both flags off the section stands bare, without a paragraph around it or a type. A
    // single block needs no column element.
    const std::wstring bare = CSectionWriter::writeSection(page, *one, false, false);
    EXPECT_EQ(bare,
              L"\n\t\t\t<w:sectPr>\n\t\t\t\t\t<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
              L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"0\" "
              L"w:right=\"0\"/>\n\t\t\t</w:sectPr>");
    const std::wstring wrapped = CSectionWriter::writeSection(page, *one, true, true);
    // The rfind with position 0 checks that the output begins this way: the section sits inside a
    // paragraph's properties, and its type comes first.
    EXPECT_EQ(wrapped.rfind(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:sectPr>\n\t\t\t\t<w:type w:val=\"continuous\"/>", 0), 0u);
    EXPECT_EQ(Count(wrapped, L"w:cols"), 0);
    // The page without flows: bookmark 11 / PageMark12, like the current writer.
    const std::wstring graph = CSectionWriter::writeGraphSect(page, true, 12);
    EXPECT_NE(graph.find(L"w:id=\"11\" w:name=\"PageMark12\""), std::wstring::npos);
}

TEST(SecondGenSections, GapAboveAMultiColumnFlow) {
    const CSize page(612, 792);
    // The line height is the whole gap in twentieths: 30 gives 600 and 12.3 gives 246. The rest
    // concerns the part beyond 10 points: 2.3 is rounded to 2.35, which leaves -0.05. When nothing
    // is written, the rest is the untouched gap.
    const struct { float prevBottom, y; int blocks; bool wrote; float rest; const wchar_t* line; } cases[] = {
        {100, 130, 2, true, -0.05f, L"w:line=\"600\""},   // gap 30: e 20 rounds to 20.05
        {100, 100.95f, 2, false, 0.95f, nullptr},         // 0.95 or less: nothing
        {100, 130, 1, false, 30.0f, nullptr},             // one block: nothing
        {100, 105, 2, true, 0.0f, L"w:line=\"100\""},     // gap below 10: no rest
        {100, 112.3f, 2, true, 2.3f - 2.35f, L"w:line=\"246\""},
    };
    for (const auto& c : cases) {
        // Both blocks share the same y, so the gap is the same for either column and the cases
        // differ only in size and number of blocks.
        auto flow = c.blocks == 2 ? Flow({CLayout(72, c.y, 200, 50), CLayout(320, c.y, 200, 50)})
                                  : Flow({CLayout(72, c.y, 200, 50)});
        // Both outputs start with values the case does not expect, which proves that the call sets
        // them even when it writes nothing.
        bool wrote = !c.wrote;
        float rest = 99;
        const std::wstring s =
            CSectionWriter::writeWhiteParagraph(c.prevBottom, *flow, true, true, page, 3, wrote, rest);
        EXPECT_EQ(wrote, c.wrote) << c.y;
        EXPECT_NEAR(rest, c.rest, 1e-4) << c.y;
        // A null line stands for a case without output; the text must then be empty, and the
        // checks on its content do not apply.
        if (!c.line) {
            EXPECT_TRUE(s.empty());
            continue;
        }
        EXPECT_NE(s.find(c.line), std::wstring::npos);
        // The blank paragraph is indented to the flow and carries the
        // bookmark; then a section of its own (continuous, no columns).
        EXPECT_NE(s.find(L"<w:ind w:left=\"1440\" w:right=\"0\"/>"), std::wstring::npos);
        EXPECT_EQ(Count(s, L"PageMark3"), 1);
        EXPECT_EQ(Count(s, L"<w:type w:val=\"continuous\"/>"), 1);
        // The flow has two columns, but the section that closes the blank paragraph must not have
        // them, or the gap would apply to one column only.
        EXPECT_EQ(Count(s, L"<w:cols"), 0);
    }
}

TEST(SecondGenSections, BlankParagraphsAndColumnShift) {
    // A count of zero or less gives an empty string even when a bookmark is asked for, so in that
    // case the bookmark is not placed by this call.
    EXPECT_TRUE(CSectionWriter::writeBlackSection(10, 0, 0, true, 1).empty());
    EXPECT_TRUE(CSectionWriter::writeBlackSection(10, -2, 0, false, 1).empty());
    const std::wstring three = CSectionWriter::writeBlackSection(10, 3, -5, true, 2);
    EXPECT_EQ(Count(three, L"<w:p>"), 3);
    EXPECT_EQ(Count(three, L"w:line=\"200\" w:lineRule=\"exact\""), 3);
    EXPECT_EQ(Count(three, L"<w:ind w:left=\"0\" w:right=\"0\"/>"), 3);  // negative indents become 0
    // This generation's bookmark: one tab before each element, once only.
    EXPECT_EQ(Count(three, L"\n\t<w:bookmarkStart w:id=\"1\" w:name=\"PageMark2\"/>\n\t<w:bookmarkEnd w:id=\"1\"/>"), 1);
    // A height of zero does not suppress the paragraph; only the count does.
    EXPECT_NE(CSectionWriter::writeBlackSection(0, 1, 0, false, 1).find(L"w:line=\"0\""), std::wstring::npos);

    // Both arguments are points turned into twentieths: the indent 36 gives 720 and the height
    // 0.95 gives 19. The column break in the same paragraph moves what follows to the next column.
    EXPECT_EQ(CSectionWriter::writeLineShift(36, 0.95f),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"19\" "
              L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"720\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:r>"
              L"\n\t\t\t<w:br w:type=\"column\" /> \n\t\t</w:r>\n\t</w:p>");
}
