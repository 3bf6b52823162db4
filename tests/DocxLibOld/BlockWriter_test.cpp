// Line layout of the second-generation block and flow writers.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Common/StringHelper.h"
#include "DocxLibOld/DocxGenerate/BlockWriter.h"
#include "OldWriterTestUtil.h"

using namespace nsPDFData;
using nsDocxWriterOld::CBlockWriter;
using nsDocxWriterOld::CFlowWriter;
using nsDocxWriterOld::RelationshipList;
using namespace oldtest;

namespace {

// One entry per paragraph: its w:before, w:line (twips) and whether it has runs.
struct Para {
    int before = -1;
    int line = -1;
    bool runs = false;
    bool columnBreak = false;
};

std::vector<Para> Paragraphs(const std::wstring& xml) {
    const std::string s = ToUtf8(xml);
    std::vector<Para> out;
    size_t at = 0;
    while ((at = s.find("<w:p>", at)) != std::string::npos) {
        const size_t end = s.find("</w:p>", at);
        const std::string p = s.substr(at, end - at);
        Para para;
        std::smatch m;
        if (std::regex_search(p, m, std::regex("w:before=\"(-?[0-9]+)\""))) para.before = std::stoi(m[1]);
        if (std::regex_search(p, m, std::regex("w:line=\"(-?[0-9]+)\""))) para.line = std::stoi(m[1]);
        para.runs = p.find("<w:t>") != std::string::npos;
        para.columnBreak = p.find("w:type=\"column\"") != std::string::npos;
        out.push_back(para);
        at = end;
    }
    return out;
}

std::unique_ptr<CTextLine> BlockOf(std::initializer_list<CTextLine*> lines, float x = 72) {
    auto block = std::make_unique<CTextLine>(CTextBase::emBlock);
    for (CTextLine* l : lines) block->m_lstTextLines.push_back(l);
    block->m_layout = CLayout(x, 100, 300, 100);
    return block;
}

}  // namespace

TEST(SecondGenBlocks, GapAboveALineBecomesSpaceOrBlankParagraphs) {
    MetricsScope scope;
    // One-block flow with top 100; the line is 12 points tall and ends the
    // block (its own height decides its spacing: exact 12.05 = 241 twips).
    const struct { float y; float movedTo; int before; std::vector<int> blanks; } cases[] = {
        {100.0f, 100.0f, 0, {}},
        {103.5f, 103.55f, 71, {}},     // 3.55 points of space before
        {103.98f, 104.0f, 80, {}},     // rounds up to 4: still space before
        {104.0f, 104.05f, 0, {81}},    // 4.05: one blank paragraph
        {112.02f, 112.05f, 0, {241}},  // 12.05
        {145.0f, 145.05f, 0, {200, 200, 200, 301}},  // 45.05 = 3 x 10 + 15.05
    };
    for (const auto& c : cases) {
        CTextLine* line = Line({L"abc"}, 90, c.y);
        auto block = BlockOf({line});
        RelationshipList rels;
        float end = 0;
        const std::wstring xml =
            CBlockWriter::writeBlock(*block, 0, 100, 612, 792, end, 0, true, rels, false, 1, false, false);
        const std::vector<Para> paras = Paragraphs(xml);
        ASSERT_EQ(paras.size(), c.blanks.size() + 1) << c.y;
        for (size_t i = 0; i < c.blanks.size(); ++i) {
            EXPECT_EQ(paras[i].line, c.blanks[i]) << c.y << " blank " << i;
            EXPECT_FALSE(paras[i].runs);
        }
        EXPECT_EQ(paras.back().before, c.before) << c.y;
        EXPECT_EQ(paras.back().line, 241) << c.y;
        EXPECT_TRUE(paras.back().runs);
        EXPECT_NEAR(line->m_layout.pos.y, c.movedTo, 1e-3) << c.y;
        EXPECT_NEAR(end, c.movedTo + 12.05f, 1e-3) << c.y;
        // The blank paragraphs are indented like the block (72 from the left 0).
        if (!c.blanks.empty()) {
            EXPECT_NE(xml.find(L"<w:ind w:left=\"1440\""), std::wstring::npos);
        }
    }
}

TEST(SecondGenBlocks, BoxesAreFittedBeforeTheGap) {
    MetricsScope scope;
    // A 20-point box around 12-point text moves down by 8 (bottom kept).
    {
        CTextLine* line = Line({L"tall"}, 72, 100);
        line->m_layout.siz.sy = 20;
        auto block = BlockOf({line});
        RelationshipList rels;
        float end = 0;
        const auto paras = Paragraphs(
            CBlockWriter::writeBlock(*block, 0, 100, 612, 792, end, 0, true, rels, false, 1, false, false));
        EXPECT_NEAR(line->m_layout.pos.y, 108.05f, 1e-3);  // then the 8-point gap rounds to 8.05
        ASSERT_EQ(paras.size(), 2u);
        EXPECT_EQ(paras[0].line, 161);
    }
    // A line starting 2 points above the reference is moved down and
    // shortened; a table there keeps its box and gets nothing.
    {
        CTextLine* line = Line({L"up"}, 72, 98);
        auto block = BlockOf({line});
        RelationshipList rels;
        float end = 0;
        const auto paras = Paragraphs(
            CBlockWriter::writeBlock(*block, 0, 100, 612, 792, end, 0, true, rels, false, 1, false, false));
        EXPECT_FLOAT_EQ(line->m_layout.pos.y, 100);
        EXPECT_FLOAT_EQ(line->m_layout.siz.sy, 10);
        ASSERT_EQ(paras.size(), 1u);
        EXPECT_EQ(paras[0].before, 0);
    }
    {
        auto* table = new CLogicTable();
        table->m_layout = CLayout(72, 98, 200, 40);
        table->m_vecColPos = {72, 272};
        table->m_vecRowPos = {98, 138};
        auto* cell = new CLogicUnitCell();
        cell->m_startUnitCell = CBaseUnitCellNum(1, 1);
        cell->m_endUnitCell = CBaseUnitCellNum(1, 1);
        table->m_vecLogicCells.push_back(cell);
        auto block = BlockOf({table});
        RelationshipList rels;
        float end = 0;
        const std::wstring xml =
            CBlockWriter::writeBlock(*block, 0, 100, 612, 792, end, 0, true, rels, false, 1, false, false);
        EXPECT_FLOAT_EQ(table->m_layout.pos.y, 98);
        EXPECT_EQ(Count(xml, L"<w:tbl>"), 1);
        // Only the small paragraph after the table (1 % of 40 points).
        const auto paras = Paragraphs(xml);
        ASSERT_EQ(paras.size(), 2u);  // the cell's empty paragraph and the one after the table
        EXPECT_EQ(paras.back().line, 8);
        EXPECT_FLOAT_EQ(end, 138.4f);
    }
}

TEST(SecondGenBlocks, LaterColumnsStartWithAColumnChange) {
    MetricsScope scope;
    const CSize page(612, 792);
    CTextLine flow(CTextBase::emFlow);
    flow.m_layout = CLayout(72, 100, 470, 100);
    auto* left = Container(CTextBase::emBlock, 72, 100, 200, 40);
    left->m_lstTextLines.push_back(Line({L"one"}, 72, 100));
    left->m_lstTextLines.push_back(Line({L"two"}, 90, 114));  // 1.95 below "one": space before
    auto* right = Container(CTextBase::emBlock, 320, 100, 200, 40);
    CTextLine* rightLine = Line({L"three"}, 330, 100.95f);
    right->m_lstTextLines.push_back(rightLine);
    flow.m_lstTextLines.push_back(left);
    flow.m_lstTextLines.push_back(right);

    RelationshipList rels;
    float lowest = 0;
    const std::wstring xml = CFlowWriter::writeFlow(flow, 100, 300, lowest, false, true, true, 4, page, rels);
    const auto paras = Paragraphs(xml);
    // one, two, the column change, three, the section paragraph.
    ASSERT_EQ(paras.size(), 5u);
    EXPECT_TRUE(paras[2].columnBreak);
    EXPECT_EQ(paras[2].line, 19);
    // Indented like the left block's last line (90 points from the page edge).
    EXPECT_NE(xml.find(L"<w:ind w:left=\"1800\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:r>\n\t\t\t<w:br"),
              std::wstring::npos);
    // Measured from top + 0.95: no gap above "three"; its indent is from the column's x.
    EXPECT_EQ(paras[3].before, 0);
    EXPECT_NE(xml.find(L"<w:ind w:left=\"200\" w:right=\"0\"/>"), std::wstring::npos);
    EXPECT_EQ(Count(xml, L"PageMark4"), 1);  // the flow's first paragraph only
    EXPECT_EQ(Count(xml, L"<w:cols w:num=\"2\""), 1);
    EXPECT_EQ(paras[1].before, 39);
    // The lowest end: the left block ends at 126.05 (+ 0.95 for the change),
    // the right one at 100.95 + 12.05.
    EXPECT_NEAR(lowest, 127.0f, 1e-3);

    // The column change is not indented when the indent does not fit the column.
    auto it = std::next(flow.m_lstTextLines.cbegin());
    EXPECT_FLOAT_EQ(CFlowWriter::getBlockLineWhiteSpace(it, 1, 2, page), 90);
    static_cast<CTextLine*>(left)->m_lstTextLines.back()->m_layout.pos.x = 292;  // room is 612 - 320
    EXPECT_FLOAT_EQ(CFlowWriter::getBlockLineWhiteSpace(it, 1, 2, page), 0);
}

TEST(SecondGenBlocks, TextBoxLineAndEmptyFlow) {
    MetricsScope scope;
    // A content without children is its own only line.
    std::unique_ptr<CTextLine> line(Line({L"A"}, 40, 60, 30));
    RelationshipList rels;
    float end = 0;
    const std::wstring xml = CBlockWriter::writeBlock(*line, 40, 60, 80, 100, end, 0, true, rels, false, 1, true, false);
    const auto paras = Paragraphs(xml);
    ASSERT_EQ(paras.size(), 1u);
    EXPECT_TRUE(paras[0].runs);
    EXPECT_NE(xml.find(L"<w:ind w:left=\"0\""), std::wstring::npos);

    // Lines under a section of the block are written as the block's own lines.
    auto block = BlockOf({});
    auto* section = Container(CTextBase::emSection, 72, 100, 100, 30);
    section->m_lstTextLines.push_back(Line({L"inner"}, 72, 100));
    section->m_lstTextLines.push_back(Line({L"second"}, 72, 114));
    block->m_lstTextLines.push_back(section);
    const std::wstring nested =
        CBlockWriter::writeBlock(*block, 0, 100, 612, 792, end, 0, true, rels, false, 1, false, false);
    EXPECT_EQ(Count(nested, L"<w:t>inner</w:t>"), 1);
    EXPECT_EQ(Count(nested, L"<w:t>second</w:t>"), 1);
    EXPECT_EQ(Paragraphs(nested).size(), 2u);

    CTextLine empty(CTextBase::emFlow);
    float lowest = 5;
    EXPECT_TRUE(CFlowWriter::writeFlow(empty, 0, 100, lowest, false, true, true, 1, CSize(612, 792), rels).empty());
    EXPECT_FLOAT_EQ(lowest, 5);
}
