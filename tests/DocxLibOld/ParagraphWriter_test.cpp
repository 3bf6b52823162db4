// Paragraphs, runs, blanks and tabs of the second-generation writer.
#include <gtest/gtest.h>

#include <memory>

#include "DocxLibOld/DocxGenerate/SectionWriter.h"
#include "DocxLibOld/DocxGenerate/WordWriter.h"
#include "OldWriterTestUtil.h"

using namespace nsPDFData;
using nsDocxWriterOld::CSectionWriter;
using nsDocxWriterOld::CWordWriter;
using nsDocxWriterOld::RelationshipList;
using namespace oldtest;

namespace {

std::wstring Para(const CTextLine& line, ELineMode rule, float value, float before, float origin = 72,
                  float right = 600) {
    RelationshipList rels;
    return CSectionWriter::writeParagraph(origin, right, line, rels, false, 1, rule, value, before, false, false);
}

}  // namespace

TEST(SecondGenParagraphs, IndentAndSpacingByRule) {
    MetricsScope scope;
    std::unique_ptr<CTextLine> line(Line({L"x"}, 100, 100));
    const struct { ELineMode rule; float value, before; const wchar_t* spacing; } cases[] = {
        {emLineExact, 12.05f, -1, L"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"241\" w:lineRule=\"exact\"/>"},
        {emLineExact, 12.05f, 4, L"<w:spacing w:before=\"80\" w:after=\"0\" w:line=\"241\" w:lineRule=\"exact\"/>"},
        {emLineMultiple, 10.05f, -1, L"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"201\" w:lineRule=\"auto\"/>"},
        {emLineMultiple, 10.05f, 2, L"<w:spacing w:before=\"40\" w:after=\"0\" w:line=\"201\" w:lineRule=\"auto\"/>"},
        {emLineDefault, 1.0f, 3.5f, L"<w:spacing w:before=\"70\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"},
        {emLineDefault, 1.0f, -1, nullptr},
        {static_cast<ELineMode>(0), 12.0f, 4, nullptr},
    };
    for (const auto& c : cases) {
        const std::wstring p = Para(*line, c.rule, c.value, c.before);
        if (c.spacing)
            EXPECT_NE(p.find(c.spacing), std::wstring::npos) << c.rule << " " << c.before;
        else
            EXPECT_EQ(p.find(L"w:spacing"), std::wstring::npos) << c.rule;
        EXPECT_NE(p.find(L"<w:ind w:left=\"560\" w:right=\"0\"/>"), std::wstring::npos);  // 100 - 72
    }
    // A line left of its origin gets a negative indent.
    std::unique_ptr<CTextLine> out(Line({L"x"}, 60, 100));
    EXPECT_NE(Para(*out, emLineExact, 12, -1).find(L"<w:ind w:left=\"-240\""), std::wstring::npos);
}

TEST(SecondGenParagraphs, GapsBecomeBlanksOrTabStops) {
    // Blank width 3 points (12-point font): gap 14 gives r 4.7 (a tab), gap
    // 3.6 gives 1.2 (one blank), 7.5 gives 2.5 (a tab, or one blank with
    // fewer blanks), 12.6 gives 4.2 (a tab either way).
    const struct { float gap; bool less; bool tab; } cases[] = {
        {14.0f, false, true}, {3.6f, false, false}, {7.5f, false, true},
        {7.5f, true, false},  {12.6f, true, true},  {-2.0f, false, false},
    };
    for (const auto& c : cases) {
        MetricsScope scope(c.less);
        CharWidth() = 3.0f;
        CTextLine line(CTextBase::emLine);
        line.m_lstTextWords.push_back(Word(L"ab", 80, 100, 6));
        line.m_lstTextWords.push_back(Word(L"cd", 86 + c.gap, 100, 6));
        line.m_layout = CLayout(80, 100, 12 + c.gap, 12);
        const std::wstring p = Para(line, emLineExact, 12, -1, 72, 10000);
        if (c.tab) {
            const long pos = POUNDS_TO_T(86 + c.gap - 72);
            EXPECT_NE(p.find(L"<w:tabs>\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"" + std::to_wstring(pos) + L"\"/>"),
                      std::wstring::npos)
                << c.gap;
            EXPECT_EQ(Count(p, L"<w:tab/>"), 1);
            EXPECT_EQ(Count(p, L"<w:t> </w:t>"), 0);
            // The stops come before the spacing in the paragraph properties.
            EXPECT_LT(p.find(L"<w:tabs>"), p.find(L"<w:spacing"));
        } else {
            EXPECT_EQ(Count(p, L"<w:tab"), 0) << c.gap;
            EXPECT_EQ(Count(p, c.gap > 0 ? L"<w:t> </w:t>" : L"<w:t></w:t>"), 1) << c.gap;
        }
    }
}

TEST(SecondGenParagraphs, OneScaleForTheWholeLine) {
    MetricsScope scope;
    // Two words of 10 letters (50 pt each) and a 5-pt gap (one blank):
    // total 105 in a room of 94.5 (line width 94.5, no room right) -> 90 %.
    CTextLine line(CTextBase::emLine);
    line.m_lstTextWords.push_back(Word(L"abcdefghij", 0, 100, 45));
    line.m_lstTextWords.push_back(Word(L"klmnopqrst", 49.5f, 100, 45));
    line.m_layout = CLayout(0, 100, 94.5f, 12);
    const std::wstring squeezed = Para(line, emLineExact, 12, -1, 0, 94.5f);
    EXPECT_EQ(Count(squeezed, L"<w:w w:val=\"90\" />"), 3);  // both words and the blank
    // With room to the right it fits: no scale at all.
    const std::wstring fits = Para(line, emLineExact, 12, -1, 0, 200);
    EXPECT_EQ(Count(fits, L"<w:w "), 0);
}

TEST(SecondGenParagraphs, WordRunsOfThisGeneration) {
    MetricsScope scope;
    RelationshipList rels = {{0, L"image"}, {0, L"image"}};
    std::unique_ptr<CTextWord> w(Word(L"a<b & \x2022", 0, 0, 10, 10, L"F&Co"));
    w->m_font.m_fSize = 10.5f;
    w->m_font.m_bBold = true;
    w->m_color = CColor(0.5, 0.5, 0.5);
    w->m_fCharSpacing = 2.0f;  // not written by this generation
    w->m_iCharScale = 50;      // neither is the word's own scale
    w->m_link.m_iLinkType = 1;
    w->m_link.m_strLinkTarget = L"www.example.com";
    const std::wstring run = CWordWriter::writeWord(*w, rels, 80);
    EXPECT_EQ(run,
              L"\n\t\t<w:hyperlink r:id=\"rId9\" w:history=\"1\">\n\t\t<w:r>\n\t\t\t<w:rPr>"
              L"\n\t\t\t\t<w:rFonts w:ascii=\"F&amp;Co\" w:hAnsi=\"F&amp;Co\" w:cs=\"F&amp;Co\" w:eastAsia=\"F&amp;Co\"/>"
              L"<w:b />\n\t\t\t\t<w:color w:val=\"7f7f7f\" /><w:w w:val=\"80\" />\n\t\t\t\t<w:sz w:val=\"21\" />"
              L"\n\t\t\t\t<w:szCs w:val=\"21\" />\n\t\t\t</w:rPr>\n\t\t\t<w:t>a&lt;b &amp; &#183;</w:t>"
              L"\n\t\t</w:r>\n\t\t</w:hyperlink>");
    ASSERT_EQ(rels.size(), 3u);
    EXPECT_EQ(rels.back().second, L"www.example.com");
    // A page link names the page's bookmark and adds nothing.
    w->m_link.m_iLinkType = 3;
    w->m_link.m_strLinkTarget = L"5";
    EXPECT_NE(CWordWriter::writeWord(*w, rels, 100).find(L"w:anchor=\"PageMark5\""), std::wstring::npos);
    EXPECT_EQ(rels.size(), 3u);
    // Under the blank layout every word is black.
    ConvertData::GetInstance()->m_wordOption = emBlankLayout;
    w->m_link.m_iLinkType = -1;
    EXPECT_NE(CWordWriter::writeWord(*w, rels, 100).find(L"w:val=\"000000\""), std::wstring::npos);
}

TEST(SecondGenParagraphs, BlankRunsCarryOnlyWhatBothSidesShare) {
    std::unique_ptr<CTextWord> a(Word(L"a", 0, 0, 5)), b(Word(L"b", 10, 0, 5));
    a->m_font.m_bBold = b->m_font.m_bBold = true;
    a->m_font.m_bStrike = true;
    a->m_font.m_bUnderline = b->m_font.m_bUnderline = true;
    a->m_font.m_iUnderlineType = 2;
    const std::wstring s = CWordWriter::writeSpaceStr(a->m_font, 2, a.get(), b.get(), 100);
    EXPECT_EQ(Count(s, L"<w:b"), 0);         // never bold
    EXPECT_EQ(Count(s, L"<w:strike"), 0);    // only a is struck through
    EXPECT_EQ(Count(s, L"<w:u w:val=\"double\""), 1);
    EXPECT_NE(s.find(L"<w:t>  </w:t>"), std::wstring::npos);
    EXPECT_EQ(Count(CWordWriter::writeSpaceStr(a->m_font, 1, nullptr, b.get(), 100), L"<w:u"), 0);
    EXPECT_NE(CWordWriter::writeSpaceStr(a->m_font, 0, a.get(), b.get(), 70).find(L"<w:w w:val=\"70\" />"),
              std::wstring::npos);
    EXPECT_TRUE(CWordWriter::writeTab(0).empty());
    EXPECT_EQ(Count(CWordWriter::writeTab(2), L"<w:r>"), 2);
}

TEST(SecondGenParagraphs, TableLinesAndTheirCells) {
    MetricsScope scope;
    CLogicTable table;
    table.m_layout = CLayout(72, 200, 216, 40);
    table.m_vecColPos = {72, 144, 216, 288};
    table.m_vecRowPos = {200, 220, 240};
    // Row 1, columns 2 to 3, with a 1-pt left border and a 0.5-pt top border.
    auto* cell = new CLogicUnitCell();
    cell->m_startUnitCell = CBaseUnitCellNum(1, 2);
    cell->m_endUnitCell = CBaseUnitCellNum(1, 3);
    cell->m_attributes.m_fLeftWidth = 1;
    cell->m_attributes.m_fTopWidth = 0.5f;
    auto* content = Container(CTextBase::emBlock, 150, 202, 50, 12);
    content->m_lstTextLines.push_back(Line({L"cell"}, 150, 202));
    cell->m_pText = content;
    table.m_vecLogicCells.push_back(cell);
    auto* first = new CLogicUnitCell();
    first->m_startUnitCell = CBaseUnitCellNum(1, 1);
    first->m_endUnitCell = CBaseUnitCellNum(2, 1);
    table.m_vecLogicCells.push_back(first);

    RelationshipList rels;
    const std::wstring withPara =
        CSectionWriter::writeParagraph(0, 612, table, rels, true, 2, emLineExact, 40, -1, false, false);
    EXPECT_EQ(Count(withPara, L"<w:tbl>"), 1);
    EXPECT_NE(withPara.find(L"<w:tblInd  w:w=\"1440\""), std::wstring::npos);  // first edge, no page margin
    // The cell's line is indented from the cell's left edge plus its border
    // (150 - 145) and sits 202 - 200.5 below its top: 1.5 rounds up to 1.55 of space before.
    EXPECT_NE(withPara.find(L"<w:ind w:left=\"100\" w:right=\"0\"/>"), std::wstring::npos);
    EXPECT_NE(withPara.find(L"w:before=\"31\""), std::wstring::npos);
    // Then a paragraph one hundredth of the table tall (0.4 pt) with the bookmark.
    const size_t tail = withPara.rfind(L"</w:tbl>");
    EXPECT_NE(withPara.find(L"w:line=\"8\" w:lineRule=\"exact\"", tail), std::wstring::npos);
    EXPECT_NE(withPara.find(L"PageMark2", tail), std::wstring::npos);
    const std::wstring without =
        CSectionWriter::writeParagraph(0, 612, table, rels, false, 2, emLineExact, 40, -1, false, true);
    EXPECT_EQ(without.substr(without.rfind(L"</w:tbl>")), L"</w:tbl>");
    // In a text box the table has no indent.
    const std::wstring boxed =
        CSectionWriter::writeParagraph(0, 612, table, rels, false, 2, emLineExact, 40, -1, true, false);
    EXPECT_EQ(Count(boxed, L"w:tblInd"), 0);
    EXPECT_EQ(CSectionWriter::writeLogicUnitCell(first, 0, 0, 1, 1, 1, rels), L"<w:p><w:pPr/></w:p>");
}

TEST(SecondGenParagraphs, RotatedLinesAndUnmeasurableLines) {
    MetricsScope scope;
    // A line of width 30 and height 15 across a rotated box: 2 lines (480).
    CTextLine line(CTextBase::emLine);
    line.m_lstTextWords.push_back(Word(L"ab", 100, 130, 10, 15));
    line.m_lstTextWords.push_back(Word(L"cd", 100, 100, 10, 12));
    line.m_layout = CLayout(100, 110, 30, 40);
    RelationshipList rels;
    const std::wstring p = CSectionWriter::writeTextboxPara(line, 100, rels, 90);
    EXPECT_NE(p.find(L"w:line=\"480\" w:lineRule=\"auto\""), std::wstring::npos);
    EXPECT_NE(p.find(L"<w:ind w:left=\"200\""), std::wstring::npos);
    // Along y at 90 degrees: 130 - (100 + 12) = 18 points, 3.6 blanks of
    // 5 points -> 3 blanks; never scaled.
    EXPECT_NE(p.find(L"<w:t>   </w:t>"), std::wstring::npos);
    EXPECT_EQ(Count(p, L"<w:w "), 0);

    // A line without measurable words keeps a sound exact height.
    CTextLine empty(CTextBase::emLine);
    empty.m_layout = CLayout(72, 100, 10, 8);
    ELineMode rule = emLineDefault;
    float value = 0;
    const float end = CSectionWriter::getLineEndPosWithModeValue(&empty, 200, CSectionWriter::getLineHeight(empty), rule,
                                                                 value, false);
    EXPECT_EQ(rule, emLineExact);
    EXPECT_NEAR(value, 8.05f, 1e-4);
    EXPECT_NEAR(end, 108.05f, 1e-3);
}
