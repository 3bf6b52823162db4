// The table XML helper and the Word table builder.
#include <gtest/gtest.h>

#include <limits>

#include "DocxLib/DocxGenerate/DocxTable.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxLib/DocxGenerate/TableHelper.h"
#include "DocxTestPages.h"

using namespace docxtest;

namespace {

// Checks the exact WordprocessingML text that the table helper and the table builder produce. The
// helper tests compare single strings, while the builder tests hand cells to SetLogicCellStrInVec
// with the column and row edges in points and then read the finished table from GetLogicTableStr.
// Expected sizes are in twips, 20 to the point. The page text margin is static state that outlives
// a test and shifts the table indent, so the fixture zeroes it before each builder test.
class ZeroMargin : public ::testing::Test {
protected:
    void SetUp() override { nsDocxWriter::CSectionWriter::setPageTextMargin(0, 0, 0, 0); }
};

}  // namespace

TEST(TableHelper, ElementsAndAttributes) {
    CTableHelper h;
    EXPECT_EQ(h.CreateTableNodeStr(L"w:tcPr"), L"<w:tcPr></w:tcPr>");
    EXPECT_EQ(h.CreateTableNodeStr(L"a:tc "), L"<a:tc ></a:tc >");
    EXPECT_EQ(h.CreateSubNodeStr(L"w:vMerge"), L"<w:vMerge />");
    // The text goes in front of the first "/", so the blank that CreateSubNodeStr leaves after the
    // name separates name and attribute.
    EXPECT_EQ(h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:vMerge"), L"w:val=\"restart\"", L"/"),
              L"<w:vMerge w:val=\"restart\"/>");
    // The blank before an attribute is part of the name the caller passes; the helper adds none.
    // That is why w:tcW below has two blanks, one from the node and one from the attribute.
    EXPECT_EQ(h.CreateNodeAttribute(L" w:val", -20), L" w:val=\"-20\"");
    EXPECT_EQ(h.CreateNodeAttribute(L"w:fill", L"a&b"), L"w:fill=\"a&b\"");
    EXPECT_EQ(h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:tcW"),
                                     h.CreateNodeAttribute(L" w:w", 1440) + h.CreateNodeAttribute(L" w:type", L"dxa"), L"/"),
              L"<w:tcW  w:w=\"1440\" w:type=\"dxa\"/>");
    // Inserting at "</" lands in front of the first closing tag, not at the end.
    EXPECT_EQ(h.SubNodeInsertNodeStr(L"<a><b></b></a>", L"X", L"</"), L"<a><b>X</b></a>");
    // With no "</" to insert at, the result is an empty string and not the unchanged node.
    EXPECT_EQ(h.SubNodeInsertNodeStr(L"<a/>", L"X", L"</"), L"");
    // The odd start value shows that pos is overwritten on both outcomes: 0 for an empty search
    // text, npos when nothing matches.
    size_t pos = 7;
    EXPECT_TRUE(h.CanSubNodeInsertNode(L"abc", L"", pos));
    EXPECT_EQ(pos, 0u);
    EXPECT_FALSE(h.CanSubNodeInsertNode(L"abc", L"x", pos));
    EXPECT_EQ(pos, std::numeric_limits<size_t>::max());
}

TEST(TableHelper, HexAndColours) {
    CTableHelper h;
    std::wstring t;
    h.GetHexadecimal(255, t);
    EXPECT_EQ(t, L"FF");
    // A negative number is written as its 32-bit two's complement, hence eight digits.
    h.GetHexadecimal(-1, t);
    EXPECT_EQ(t, L"FFFFFFFF");
    // The bgr column is one number with red in the lowest byte: 18, 52, 86 are hex 12, 34, 56 and
    // give 563412. Pure red is therefore just FF, without leading zeros, though black still gets
    // six digits. The rgb column writes each channel with two digits, so its length is fixed.
    struct { float r, g, b; const wchar_t* bgr; const wchar_t* rgb; } cases[] = {
        {255, 0, 0, L"FF", L"FF0000"},
        {0, 0, 255, L"FF0000", L"0000FF"},
        {18, 52, 86, L"563412", L"123456"},
        {0, 0, 0, L"000000", L"000000"},
        {255, 255, 255, L"FFFFFF", L"FFFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h.ConvertRGBColorToWstring(c.r, c.g, c.b), c.bgr);
        EXPECT_EQ(h.ConvertRGBColorToWstringForDocx(c.r, c.g, c.b), c.rgb);
    }
    // Two digits are a minimum, not a limit: 15 is padded to 0F, but 256 is not clamped and takes
    // three.
    EXPECT_EQ(h.GetHexColorWstring(15), L"0F");
    EXPECT_EQ(h.GetHexColorWstring(0.5f), L"00");
    EXPECT_EQ(h.GetHexColorWstring(256), L"100");
}

TEST(TableHelper, DashNamesAndMerges) {
    CTableHelper h;
    const wchar_t* docx[] = {L"single", L"dashSmallGap", L"dotted", L"dotDash", L"dotDotDash", L"single"};
    const wchar_t* pptx[] = {L"solid", L"sysDash", L"dot", L"sysDashDot", L"sysDashDotDot", L"solid"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(h.GetBorderTypeForDocx(i), docx[i]);
        EXPECT_EQ(h.GetBorderTypeForPPTX(i), pptx[i]);
    }
    // An index outside the table falls back to the solid line, the same result as 0 and 5.
    EXPECT_EQ(h.GetBorderTypeForDocx(-1), L"single");
    EXPECT_EQ(h.GetBorderTypeForPPTX(7), L"solid");
    bool row = true, col = true;
    EXPECT_TRUE(h.IsMergeCell(row, col, 1, 1, 1, 1));  // flags are only ever set
    // Without this reset the next call would still return true, because the result follows flags
    // left over from earlier calls.
    row = col = false;
    EXPECT_FALSE(h.IsMergeCell(row, col, 2, 2, 3, 3));
    EXPECT_TRUE(h.IsMergeCell(row, col, 2, 4, 3, 3));
    EXPECT_TRUE(row);
    EXPECT_FALSE(col);
    EXPECT_TRUE(h.IsFirstCellInMerge(2, 3, 2, 3));
    // Row and column must both match the start of the merge; here only the column does.
    EXPECT_FALSE(h.IsFirstCellInMerge(2, 3, 3, 3));
}

TEST_F(ZeroMargin, TwoByTwoExample) {
    // Column edges 72, 144, 288; row edges 100, 120, 140; one cell spanning
    // row 1 with black 0.5 pt borders, two plain cells in row 2.
    std::vector<float> cols{72, 144, 288}, rows{100, 120, 140};
    // Cell takes start row, start column, end row, end column, all counted from 1 and inclusive.
    std::unique_ptr<CLogicUnitCell> top(Cell(1, 1, 1, 2)), a(Cell(2, 1, 2, 1)), b(Cell(2, 2, 2, 2));
    AllBorders(top.get(), 0.5f);
    CDocxTable t(2, 2);
    for (CLogicUnitCell* c : {top.get(), a.get(), b.get()}) t.SetLogicCellStrInVec(c, L"<w:p/>", cols, rows);
    const std::wstring xml = t.GetLogicTableStr(cols, false);
    // Worked from the edges: the indent is 72 x 20 = 1440, the columns are 72 and 144 points wide
    // (1440 and 2880), the spanning cell is their sum 4320, and the row is 20 x 20 = 400. Border
    // sizes are in eighths of a point, so 0.5 becomes 4.
    const std::wstring prefix =
        L"<w:tbl><w:tblPr><w:tblW  w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"left\"/><w:tblInd  w:w=\"1440\" "
        L"w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/><w:tblLook w:val=\"01E0\"/>"
        L"<w:tblCellMar><w:left  w:type=\"dxa\" w:w=\"0\"/><w:top  w:type=\"dxa\" w:w=\"0\"/><w:right  "
        L"w:type=\"dxa\" w:w=\"0\"/><w:bottom  w:type=\"dxa\" w:w=\"0\"/></w:tblCellMar></w:tblPr>"
        L"<w:tblGrid><w:gridCol w:w=\"1440\"/><w:gridCol w:w=\"2880\"/></w:tblGrid>"
        L"<w:tr><w:trPr><w:trHeight  w:val=\"400\" w:hRule=\"exact\"/></w:trPr><w:tc><w:tcPr><w:tcW  "
        L"w:w=\"4320\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/><w:tcBorders><w:left w:space=\"0\" "
        L"w:color=\"000000\" w:val=\"single\" w:sz=\"4\"/>";
    EXPECT_EQ(xml.substr(0, prefix.size()), prefix);
    EXPECT_EQ(Count(xml, L"<w:tr>"), 2u);
    EXPECT_EQ(Count(xml, L"<w:tc>"), 3u);
    // Searching from one past the first match finds the second row.
    const size_t row2 = xml.find(L"<w:tr>", 1 + xml.find(L"<w:tr>"));
    EXPECT_EQ(Count(xml.substr(row2), L"<w:tc>"), 2u);
    EXPECT_EQ(xml.substr(xml.size() - 8), L"</w:tbl>");
}

TEST_F(ZeroMargin, CellPieces) {
    std::vector<float> cols{72, 144, 216, 288}, rows{100, 120, 140, 160, 180};
    CDocxTable t(4, 3);
    // A one-by-one cell: no span, no merge, its own content.
    std::unique_ptr<CLogicUnitCell> one(Cell(1, 1, 1, 1));
    // Rows 2..4 of column 1.
    std::unique_ptr<CLogicUnitCell> tall(Cell(2, 1, 4, 1));
    // Columns 2..3, rows 1..2, red fill.
    std::unique_ptr<CLogicUnitCell> wide(Cell(1, 2, 2, 3));
    wide->m_attributes.m_fillColor = CColor(255, 0, 0, 255);
    tall->m_attributes.m_leftColor = CColor(0, 0, 0, 255);
    tall->m_attributes.m_fLeftWidth = 1.0f;
    tall->m_attributes.m_fTopWidth = 0.5f;  // alpha 0: no border, width kept
    // The cells do not arrive in row order: wide starts in row 1 but comes after tall, which
    // starts in row 2.
    t.SetLogicCellStrInVec(one.get(), L"<w:p>one</w:p>", cols, rows);
    t.SetLogicCellStrInVec(tall.get(), L"<w:p>tall</w:p>", cols, rows);
    t.SetLogicCellStrInVec(wide.get(), L"<w:p>wide</w:p>", cols, rows);
    const std::wstring xml = t.GetLogicTableStr(cols, false);
    // Borders directly after the width show that neither a gridSpan nor a vMerge was written for
    // this cell.
    EXPECT_NE(xml.find(L"<w:tc><w:tcPr><w:tcW  w:w=\"1440\" w:type=\"dxa\"/><w:tcBorders>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"</w:tcPr><w:p>one</w:p></w:tc>"), std::wstring::npos);
    EXPECT_EQ(Count(xml, L"<w:vMerge w:val=\"restart\"/>"), 2u);  // tall and wide
    EXPECT_EQ(Count(xml, L"<w:vMerge />"), 3u);                  // tall rows 3, 4 and wide row 2
    // Three continuation rows, and four grid positions in rows 3 and 4 that
    // no cell covers.
    EXPECT_EQ(Count(xml, L"<w:p><w:pPr /></w:p>"), 7u);
    // A merged cell is written again in each row it covers, so wide's span, its width of 144
    // points and its fill all appear twice.
    EXPECT_EQ(Count(xml, L"<w:gridSpan w:val=\"2\"/>"), 2u);
    EXPECT_EQ(Count(xml, L"<w:tcW  w:w=\"2880\" w:type=\"dxa\"/>"), 2u);
    EXPECT_EQ(Count(xml, L"<w:shd  w:val=\"clear\" w:color=\"auto\" w:fill=\"FF0000\"/>"), 2u);
    EXPECT_EQ(Count(xml, L"<w:shd"), 2u);
    EXPECT_EQ(Count(xml, L"<w:left w:space=\"0\" w:color=\"000000\" w:val=\"single\" w:sz=\"8\"/>"), 3u);
    // The transparent top border becomes nil with colour auto, yet its 0.5 point still gives size
    // 4, on each of tall's three rows.
    EXPECT_EQ(Count(xml, L"<w:top w:space=\"0\" w:color=\"auto\" w:val=\"nil\" w:sz=\"4\"/>"), 3u);
    EXPECT_EQ(Count(xml, L"<w:tr>"), 4u);
}

TEST_F(ZeroMargin, IndentHeightAndTextBox) {
    std::vector<float> cols{72, 144}, rows{100, 120.5f};
    std::unique_ptr<CLogicUnitCell> c(Cell(1, 1, 1, 1));
    CDocxTable t(1, 1);
    t.SetLogicCellStrInVec(c.get(), L"<w:p/>", cols, rows);
    // 20.5 points x 20 = 410, so the half point survives.
    EXPECT_NE(t.GetLogicTableStr(cols, false).find(L"<w:trHeight  w:val=\"410\" w:hRule=\"exact\"/>"), std::wstring::npos);
    EXPECT_NE(t.GetLogicTableStr(cols, false).find(L"<w:tblInd  w:w=\"1440\" w:type=\"dxa\"/>"), std::wstring::npos);
    // With the second argument true the indent is left out altogether.
    EXPECT_EQ(t.GetLogicTableStr(cols, true).find(L"w:tblInd"), std::wstring::npos);
    // The page's left margin comes off the indent: left 50 gives 44.1 pt.
    nsDocxWriter::CSectionWriter::setPageTextMargin(50, 0, 0, 0);
    // (72 - 44.1) x 20 = 558. The table existed before the margin changed, so the margin is read
    // when the string is built.
    EXPECT_NE(t.GetLogicTableStr(cols, false).find(L"<w:tblInd  w:w=\"558\" w:type=\"dxa\"/>"), std::wstring::npos);
    // The table's own margin takes precedence: the static one is still 50, yet the full indent is
    // back.
    t.SetLeftPageMargin(0);
    EXPECT_NE(t.GetLogicTableStr(cols, false).find(L"<w:tblInd  w:w=\"1440\" w:type=\"dxa\"/>"), std::wstring::npos);
}

TEST_F(ZeroMargin, UncoveredRowsAndPositionsAreStillWritten) {
    // Row 2's first column is covered by no cell, and position (1, 2) by
    // none either: both rows stay, each with two cells, so spans add up.
    std::vector<float> cols{0, 50, 100}, rows{0, 20, 40};
    std::unique_ptr<CLogicUnitCell> a(Cell(1, 1, 1, 1)), b(Cell(2, 2, 2, 2));
    CDocxTable t(2, 2);
    t.SetLogicCellStrInVec(a.get(), L"<w:p>a</w:p>", cols, rows);
    t.SetLogicCellStrInVec(b.get(), L"<w:p>b</w:p>", cols, rows);
    const std::wstring xml = t.GetLogicTableStr(cols, false);
    EXPECT_EQ(Count(xml, L"<w:tr>"), 2u);
    EXPECT_EQ(Count(xml, L"<w:tc>"), 4u);
    EXPECT_NE(xml.find(L"<w:p>b</w:p>"), std::wstring::npos);
    // A filler cell carries only its width, 50 x 20 = 1000, and an empty paragraph, since Word
    // needs a paragraph in every cell.
    EXPECT_NE(xml.find(L"<w:tc><w:tcPr><w:tcW  w:w=\"1000\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr /></w:p></w:tc>"),
              std::wstring::npos);
}

TEST_F(ZeroMargin, CellsOutsideTheGridWriteNothingOutside) {
    std::vector<float> cols{0, 50}, rows{0, 20};
    // In turn: the end row lies before the start row, the columns lie past a one-column grid, and
    // the end column lies before the start column.
    std::unique_ptr<CLogicUnitCell> inverted(Cell(1, 1, 0, 1)), beyond(Cell(1, 3, 5, 4)), reversed(Cell(1, 1, 1, 0));
    CDocxTable t(1, 1);
    t.SetLogicCellStrInVec(inverted.get(), L"<w:p>x</w:p>", cols, rows);
    t.SetLogicCellStrInVec(beyond.get(), L"<w:p>y</w:p>", cols, rows);
    t.SetLogicCellStrInVec(reversed.get(), L"<w:p>z</w:p>", cols, rows);
    const std::wstring xml = t.GetLogicTableStr(cols, false);
    EXPECT_EQ(xml.find(L"<w:p>x</w:p>"), std::wstring::npos);
    EXPECT_EQ(xml.find(L"<w:p>y</w:p>"), std::wstring::npos);
    EXPECT_EQ(xml.find(L"<w:p>z</w:p>"), std::wstring::npos);
    // The reversed cell starts in column 1, so its row keeps a shell.
    EXPECT_EQ(Count(xml, L"<w:tr>"), 1u);
}
