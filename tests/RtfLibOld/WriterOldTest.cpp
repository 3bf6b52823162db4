// The OCR-page walk: vertical placement, columns, tables, text boxes and the document.
#include <clocale>
#include <filesystem>
#include <gtest/gtest.h>

#include "RtfLib/RTFTextHelper.h"
#include "RtfLibOld/RTFWriterOld.h"
#include "OcrRtfTestPages.h"
#include "support/TestSupport.h"

using namespace ocrrtftest;
using nsRtfOld::CRTFWriterOld;

namespace {

// Exactly 10 pt of empty height, at 20 twips to the point; vertical distances are filled with
// these first.
const std::wstring kFull = L"\\pard\\sl-200\\slmult0\\par";
// A paragraph only 14 twips, 0.7 pt, high. It opens the text of a page that has content and
// follows a table that ends its flow.
const std::wstring kSeparator = L"\\pard\\sl-14\\slmult0\\par";

// Converts the pages in memory, without writing the output file. The shape numbers are replaced by
// a counter starting at 1000, so two runs over equal pages give equal text and can be compared
// byte for byte. Page numbers start at 1.
std::wstring Document(std::vector<std::unique_ptr<CTextPage>> pages) {
    CRTFWriterOld w;
    w.setShapeNumbers(Counting());
    w.initConvert(static_cast<int>(pages.size()), emFlowLayout, L"x.rtf", L"", L"", FakeWidth);
    for (size_t i = 0; i < pages.size(); ++i) w.writePage(*pages[i], static_cast<int>(i) + 1);
    return w.documentText();
}

// Cuts away the document's head, up to the blank that ends the control words after \viewkind1, and
// the last character, the brace closing the document. The first page's paper size is in the part
// cut away, so the tests see paper sizes only from the second page on.
std::wstring Content(const std::wstring& doc) {
    const size_t at = doc.find(L"\\viewkind1");
    const size_t blank = doc.find(L' ', at);
    return doc.substr(blank + 1, doc.size() - blank - 2);
}

// One flow of one block holding the given lines.
std::unique_ptr<CTextPage> LinesPage(std::vector<CTextBase*> lines) {
    // The boxes start at the page's top, so a line's distance from the top is simply its y.
    auto page = Page();
    CTextLine* block = Container(CTextBase::emBlock, lines, CLayout(72, 0, 400, 700));
    page->m_lstTextFlows.push_back(Container(CTextBase::emFlow, {block}, CLayout(72, 0, 400, 700)));
    return page;
}

// Filled by push_back, because an initializer list would have to copy the unique_ptr.
std::vector<std::unique_ptr<CTextPage>> One(std::unique_ptr<CTextPage> page) {
    std::vector<std::unique_ptr<CTextPage>> v;
    v.push_back(std::move(page));
    return v;
}

}  // namespace

TEST(OcrRtfWriter, EmptyPagesAndTheSeparator) {
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(Page());
    pages.push_back(Page(842, 595));
    // An empty page still writes one paragraph, but no separator. The second page starts a new
    // section and states its own paper, 842 x 595 pt times 20.
    EXPECT_EQ(Content(Document(std::move(pages))),
              L"\\sectd\\sbknone\\pard\\par\\sect\\sectd\\sbkpage\\paperw16840\\paperh11900\\pard\\par");
    const std::wstring text = Content(Document(One(LinesPage({Line({Word(L"a", 72, 100)})}))));
    EXPECT_EQ(text.rfind(L"\\sectd\\sbknone" + kSeparator, 0), 0u) << Narrow(text);
}

TEST(OcrRtfWriter, FirstLineBelowThePageTop) {
    struct Case {
        float top;
        int fullLines;
        const wchar_t* before;
    } cases[] = {{72.5f, 7, L"\\sb50"}, {100, 10, L"\\sb0"}};
    for (const Case& c : cases) {
        const std::wstring text = Content(Document(One(LinesPage({Line({Word(L"ab", 72, c.top)})}))));
        const std::wstring want = L"\\sectd\\sbknone" + kSeparator + Repeat(kFull, c.fullLines) +
                                  L"\\pard\\charscalex100\\sl-240\\slmult0" + c.before + L"\\tx1440 \\tab";
        EXPECT_EQ(text.rfind(want, 0), 0u) << Narrow(text);
    }
}

TEST(OcrRtfWriter, PitchToTheNextLine) {
    // 10 pt words are 12 pt high under the fake callback.
    const std::wstring close =
        Content(Document(One(LinesPage({Line({Word(L"a", 72, 100)}), Line({Word(L"b", 72, 114)})}))));
    // The first word ends at 100 + 12 = 112, so 2 pt are left up to 114. That is less than 4 pt
    // and goes into the next head as \sb40.
    EXPECT_NE(close.find(L"\\pard\\charscalex100\\sl-240\\slmult0\\sb0\\tx1440 \\tab\\f0\\fs20\\cf1\\b0\\i0 a\\par"
                         L"\\pard\\charscalex100\\sl-240\\slmult0\\sb40\\tx1440"),
              std::wstring::npos)
        << Narrow(close);
    const std::wstring far =
        Content(Document(One(LinesPage({Line({Word(L"a", 72, 100)}), Line({Word(L"b", 72, 120)})}))));
    // From 112 to 120 there are 8 pt, enough for a paragraph of their own, \sl-160, and the next
    // head then has no \sb.
    EXPECT_NE(far.find(L" a\\par\\pard\\sl-160\\slmult0\\par\\pard\\charscalex100\\sl-240\\slmult0\\tx1440"),
              std::wstring::npos)
        << Narrow(far);
    // A pitch of exactly 4 pt above the word is written like any other.
    const std::wstring four =
        Content(Document(One(LinesPage({Line({Word(L"a", 72, 100)}), Line({Word(L"b", 72, 116)})}))));
    EXPECT_NE(
        four.find(L"\\sl-240\\slmult0\\sb0\\tx1440 \\tab\\f0\\fs20\\cf1\\b0\\i0 a\\par\\pard\\sl-80\\slmult0\\par"),
        std::wstring::npos)
        << Narrow(four);
    // A distance that is used up must not leave a paragraph of height zero behind, as RTF reads an
    // \sl of 0 as automatic height and the page would grow.
    EXPECT_EQ(Count(four, L"\\sl-0"), 0u);
}

// A wide gap between two words is a tab: its stop stands in the line's head
// with the line's own indent, before the first character, where readers
// take a paragraph's stops from.
TEST(OcrRtfWriter, TabStopsStandInTheLineHead) {
    const std::wstring text = Content(
        Document(One(LinesPage({Line({Word(L"a", 90, 100), Word(L"b", 300, 100), Word(L"c", 400, 100)})}))));
    // The stops are the words' positions times 20: 90, 300 and 400 pt give 1800, 6000 and 8000.
    // The first belongs to the indent and its tab stands in the head; the other two tabs stand in
    // the runs.
    EXPECT_NE(text.find(L"\\pard\\charscalex100\\sl-240\\slmult0\\sb0\\tx1800\\tx6000\\tx8000 \\tab"
                        L"\\f0\\fs20\\cf1\\b0\\i0 a\\tab \\b0\\i0 b\\tab \\b0\\i0 c\\par"),
              std::wstring::npos)
        << Narrow(text);
    // Three in all, so no run repeats a stop that the head already holds.
    EXPECT_EQ(Count(text, L"\\tx"), 3u);
}

TEST(OcrRtfWriter, ProportionalSpacingWhenTheWordIsTallerThanThePitch) {
    // 20 pt words are 24 pt high; 18 pt to the next line.
    const std::wstring text =
        Content(Document(One(LinesPage({Line({Word(L"a", 72, 100, 20)}), Line({Word(L"b", 72, 118, 20)})}))));
    // An exact height of 24 pt would push the next line down, so the spacing becomes a share of a
    // single line: 18 / 24 = 0.75, and 0.75 * 240 = 180 with \slmult1. No empty paragraph comes
    // between the lines, since the word reaches below the next line's top.
    EXPECT_NE(text.find(L"\\pard\\charscalex100\\sl180\\slmult1\\sb0\\tx1440 \\tab\\f0\\fs40\\cf1\\b0\\i0 "
                        L"a\\par\\pard\\charscalex100"),
              std::wstring::npos)
        << Narrow(text);
    const auto range = CRTFWriterOld::GetLineRangeValue(18, 24, 20);
    EXPECT_TRUE(range.multiple);
    EXPECT_FLOAT_EQ(range.spacing, 9.0f);
    // A pitch of 16 over a 12 pt word keeps the exact height of 12, not 16; the other 4 pt are
    // written as distance before the next line.
    EXPECT_FALSE(CRTFWriterOld::GetLineRangeValue(16, 12, 10).multiple);
    EXPECT_FLOAT_EQ(CRTFWriterOld::GetLineRangeValue(16, 12, 10).spacing, 12.0f);
    EXPECT_FLOAT_EQ(CRTFWriterOld::GetLineRangeValue(10, 12, 10).spacing, 10.0f);
}

TEST(OcrRtfWriter, CharacterScale) {
    // The first number is the width of the text, the second the room for it. Text that fits is not
    // stretched, 200 in 150 gives 75 percent, and 10 percent is the floor when there is no room.
    EXPECT_EQ(CRTFWriterOld::GetLineZoomPercent(100, 120), 100);
    EXPECT_EQ(CRTFWriterOld::GetLineZoomPercent(200, 150), 75);
    // A block reaching over its neighbour leaves no width at all.
    EXPECT_EQ(CRTFWriterOld::GetLineZoomPercent(200, -30), 10);
    EXPECT_EQ(CRTFWriterOld::GetLineZoomPercent(200, 0), 10);
}

namespace {

// A one-cell table at (x, y), 240 x 12 pt, holding one word.
CLogicTable* OneCellTable(float x, float y, const std::wstring& text) {
    // Row and column positions are edges, so one cell needs two of each. Cell numbers start at 1,
    // and equal start and end numbers mean the cell spans nothing further.
    auto* table = new CLogicTable();
    table->m_layout = CLayout(x, y, 240, 12);
    table->m_vecRowPos = {y, y + 12};
    table->m_vecColPos = {x, x + 240};
    auto* cell = new CLogicUnitCell();
    cell->m_startUnitCell = CBaseUnitCellNum(1, 1);
    cell->m_endUnitCell = CBaseUnitCellNum(1, 1);
    cell->m_pText = Container(CTextBase::emBlock, {Line({Word(text, x + 2, y)})}, CLayout(x + 2, y, 10, 12));
    table->m_vecLogicCells.push_back(cell);
    return table;
}

}  // namespace

TEST(OcrRtfWriter, TwoBlocksAreTwoColumnsAndTheGapBelowFollows) {
    // The right column ends in a line, or in a table: a table's cells must
    // not make the gap below the columns forget the flow that follows.
    for (const bool tableLast : {false, true}) {
        auto page = Page(612, 792);
        // Both blocks start at 100 and are 12 pt high, so the columns end at the same height in
        // either variant and one set of expectations fits both.
        CTextLine* left = Container(CTextBase::emBlock, {Line({Word(L"l", 50, 100)})}, CLayout(50, 100, 240, 12));
        CTextBase* rightEnd = tableLast ? static_cast<CTextBase*>(OneCellTable(320, 100, L"r"))
                                        : static_cast<CTextBase*>(Line({Word(L"r", 320, 100)}));
        CTextLine* right = Container(CTextBase::emBlock, {rightEnd}, CLayout(320, 100, 240, 12));
        page->m_lstTextFlows.push_back(Container(CTextBase::emFlow, {left, right}, CLayout(50, 100, 510, 12)));
        CTextLine* below = Container(CTextBase::emBlock, {Line({Word(L"n", 50, 150)})}, CLayout(50, 150, 240, 12));
        page->m_lstTextFlows.push_back(Container(CTextBase::emFlow, {below}, CLayout(50, 150, 240, 12)));
        const std::wstring text = Content(Document(One(std::move(page))));
        // The first column runs from the page's left edge to the right block, 320 * 20 = 6400, and
        // the second takes the rest, (612 - 320) * 20 = 5840. Together they are the page's 12240.
        EXPECT_NE(text.find(L"\\cols2\\colno1\\colw6400\\colno2\\colw5840"), std::wstring::npos) << Narrow(text);
        EXPECT_EQ(Count(text, L"\\column"), 1u);
        // Both columns end at 112; 38 pt down to the next flow, after a one-column section.
        EXPECT_NE(text.find(L"\\sect\\sectd\\sbknone\\cols1\\colno1\\colw12240" + kFull + kFull + kFull +
                            L"\\pard\\sl-160\\slmult0\\par\\sect\\sectd\\sbknone"),
                  std::wstring::npos)
            << "table last: " << tableLast << "\n"
            << Narrow(text);
        // The column's own last lines write nothing below them.
        EXPECT_NE(text.find(L" l\\par\\column"), std::wstring::npos);
    }
}

TEST(OcrRtfWriter, TablesPlaceTheirCellTextByLine) {
    // Two cells in one row, their words 8 pt inside each cell's left edge.
    auto page = Page();
    auto* table = new CLogicTable();
    table->m_layout = CLayout(72, 200, 200, 40);
    table->m_vecRowPos = {200, 240};
    table->m_vecColPos = {72, 172, 272};
    for (int c = 1; c <= 2; ++c) {
        auto* cell = new CLogicUnitCell();
        cell->m_startUnitCell = CBaseUnitCellNum(1, c);
        cell->m_endUnitCell = CBaseUnitCellNum(1, c);
        cell->m_attributes.m_topColor = CColor(0, 0, 0, 255);
        cell->m_attributes.m_fTopWidth = 1;
        const float x = c == 1 ? 80.0f : 180.0f;
        cell->m_pText = Container(CTextBase::emBlock, {Line({Word(L"A", x, 206)}), Line({Word(L"B", x, 222)})},
                                  CLayout(x, 206, 50, 28));
        table->m_vecLogicCells.push_back(cell);
    }
    // This cell claims row 2, but the two row edges make only one row. Such a cell is skipped
    // together with its text.
    auto* outside = new CLogicUnitCell();
    outside->m_startUnitCell = CBaseUnitCellNum(2, 1);
    outside->m_endUnitCell = CBaseUnitCellNum(2, 1);
    outside->m_pText = Container(CTextBase::emBlock, {Line({Word(L"LOST", 80, 250)})}, CLayout(80, 250, 50, 12));
    table->m_vecLogicCells.push_back(outside);
    CTextLine* block = Container(CTextBase::emBlock, {Line({Word(L"t", 72, 100)}), table}, CLayout(72, 100, 400, 140));
    page->m_lstTextFlows.push_back(Container(CTextBase::emFlow, {block}, CLayout(72, 100, 400, 140)));
    const std::wstring text = Content(Document(One(std::move(page))));
    EXPECT_NE(
        text.find(L"\\pard\\intbl\\sl-100\\slmult0\\par\\pard\\intbl\\charscalex100\\sl-240\\slmult0\\tx160 \\tab"),
        std::wstring::npos)
        << Narrow(text);
    // The cell's last line ends without "\par", with a blank on both sides of the content.
    EXPECT_NE(text.find(L" B \\cell"), std::wstring::npos) << Narrow(text);
    // The border's width of 1 pt, in twips.
    EXPECT_NE(text.find(L"\\brdrw20"), std::wstring::npos);
    EXPECT_EQ(Count(text, L"LOST"), 0u);
    // The table ends its flow: the separator follows it.
    EXPECT_NE(text.find(L"\\row\\pard" + kSeparator), std::wstring::npos);
    // The braces must balance without the document's own pair, which Content has cut off.
    EXPECT_TRUE(nsRtf::RTFTextHelper::BracesBalance(text));
}

TEST(OcrRtfWriter, TextBoxesAndDrawingsBeforeTheText) {
    auto page = LinesPage({Line({Word(L"flow", 72, 300)})});
    auto* picture = new CImage();
    picture->m_layout = CLayout(10, 20, 30, 40);
    page->m_lstImages.push_back(picture);
    auto* drop = new CTextBox();
    drop->m_layout = CLayout(72, 100, 40, 40);
    // This box holds a bare line, while the next one holds a section without children; the writer
    // has to cope with both.
    drop->m_pText = Line({Word(L"D", 76, 105, 30)});
    page->m_vecTextBoxes.push_back(drop);
    auto* other = new CTextBox();
    other->m_layout = CLayout(0, 0, 10, 10);
    other->m_pText = Container(CTextBase::emSection, {}, CLayout());
    page->m_vecTextBoxes.push_back(other);
    page->m_vecGraphicsLines.push_back(new CGraphicsLine());
    const std::wstring text = Content(Document(One(std::move(page))));
    // The two boxes right after the break word, then the separator holding
    // the graphic and the picture after its head (a reader gives a picture
    // met before a paragraph's head a paragraph of its own).
    EXPECT_EQ(text.rfind(L"\\sectd\\sbknone\n{\\shp{\\*\\shpinst\\shpleft1440\\shptop2000\\shpright2300\\shpbottom2920",
                         0),
              0u)
        << Narrow(text);
    // The graphic has no lines and becomes an empty \shp group. The picture's edges are its box in
    // twips: 10, 20, 40 and 60 pt.
    EXPECT_NE(text.find(L"\\itap0 }}}\n\\pard\\sl-14\\slmult0\n{\\shp }\n{\\shp{\\*\\shpinst\\shpleft200\\shptop400"
                        L"\\shpright800\\shpbottom1200\n"),
              std::wstring::npos)
        << Narrow(text);
    // The size comes from the picture's box, 30 x 40 pt, and the data part is empty because the
    // test sets no image bytes.
    EXPECT_NE(text.find(L"{\\sn pib}{\\sv {\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0"
                        L"\\piccropb0\\picwgoal600\\pichgoal800\\jpegblip\n}}}}}\\par"),
              std::wstring::npos)
        << Narrow(text);
    // Inside a text box positions count from the box: 105 - 100 = 5 pt above the line, 76 - 72 = 4
    // pt of indent. The 30 pt letter is 36 pt high, \sl-720.
    EXPECT_NE(text.find(L"\\pard\\sl-100\\slmult0\\par\\pard\\charscalex100\\sl-720\\slmult0\\tx80 "
                        L"\\tab\\f0\\fs60\\cf1\\b0\\i0 D\\par}}}"),
              std::wstring::npos)
        << Narrow(text);
}

TEST(OcrRtfWriter, DocumentHasNoStyleSheetAndEscapesWhatThePdfBrings) {
    CTextWord* w = Word(L"x}", 72, 100);
    // Font names and link targets come from the PDF and could otherwise end a group or start a
    // control word.
    w->m_font.m_strName = L"Evil;}{\\f";
    w->m_link.m_iLinkType = 1;
    w->m_link.m_strLinkTarget = L"http://x/}{\\field\u00fc";
    CTextWord* u = Word(L"y", 80, 100);
    u->m_font.m_bUnderline = true;
    u->m_font.m_iUnderlineType = 7;
    const std::wstring doc = Document(One(LinesPage({Line({w, u})})));
    EXPECT_EQ(Count(doc, L"\\stylesheet"), 0u);
    // Braces and backslash are escaped, but the semicolon is dropped, because in a font table it
    // ends the entry.
    EXPECT_NE(doc.find(L"{\\fonttbl {\\f0\\fnil\\fcharset0 Evil\\}\\{\\\\f;}{\\f1"), std::wstring::npos) << Narrow(doc);
    // In a link the same characters are percent-encoded, and the letter beyond ASCII goes in as
    // its two UTF-8 bytes.
    EXPECT_NE(doc.find(L"HYPERLINK \"http://x/%7D%7B%5Cfield%C3%BC\" }}"), std::wstring::npos);
    EXPECT_TRUE(nsRtf::RTFTextHelper::BracesBalance(doc));
    EXPECT_TRUE(nsRtf::RTFTextHelper::IsAscii(doc));
    // The paper string truncates: 100.04999 pt is 2000 twips here, 2001 in the first writer.
    EXPECT_NE(Document(One(Page(100.04999f, 200))).find(L"\\paperw2000\\paperh4000 "), std::wstring::npos);
}

TEST(OcrRtfWriter, SameBytesUnderACommaDecimalLocaleAndAfterACancelledJob) {
    // Builds a new page for each run, as Document takes its pages over. The fractional positions
    // are there so that a decimal comma or a carried rounding error would show.
    auto make = [] {
        return LinesPage(
            {Line({Word(L"a", 72.3f, 100.7f), Word(L"b", 90.1f, 100.7f)}), Line({Word(L"c", 72, 119.35f)})});
    };
    const std::wstring plain = Document(One(make()));
    CRTFWriterOld w;
    w.setShapeNumbers(Counting());
    // Two pages are announced and only one is written, so the job is dropped halfway, right after
    // columns. Neither that page nor its state may show in the next job, which must equal a fresh
    // writer's text. The shape numbers are set again to restart the counter.
    w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", FakeWidth);
    auto columns = Page();
    CTextLine* l = Container(CTextBase::emBlock, {Line({Word(L"l", 50, 100)})}, CLayout(50, 100, 240, 12));
    CTextLine* r = Container(CTextBase::emBlock, {Line({Word(L"r", 320, 100)})}, CLayout(320, 100, 240, 12));
    columns->m_lstTextFlows.push_back(Container(CTextBase::emFlow, {l, r}, CLayout(50, 100, 510, 12)));
    w.writePage(*columns, 1);
    w.abandon();
    w.setShapeNumbers(Counting());
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", FakeWidth);
    w.writePage(*make(), 1);
    EXPECT_EQ(w.documentText(), plain);

    const char* old = std::setlocale(LC_ALL, nullptr);
    // A copy is needed, because a later setlocale call may overwrite the string behind the
    // pointer.
    const std::string saved = old ? old : "C";
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    const std::wstring german = Document(One(make()));
    // The locale belongs to the whole process, so it is put back before the comparison and before
    // other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(plain, german);
}

TEST(OcrRtfWriter, WritesTheFileOrFailsWithAReason) {
    dvtest::ScratchDir dir;
    CRTFWriterOld w;
    w.initConvert(1, emFlowLayout, (dir / "ok.rtf").wstring(), L"", L"", FakeWidth);
    w.writePage(*LinesPage({Line({Word(L"a", 72, 100)})}), 1);
    const std::wstring doc = w.documentText();
    ASSERT_TRUE(w.writeRTFFile(L""));
    // Narrowing character by character is enough, since the document is pure ASCII.
    EXPECT_EQ(dvtest::ReadFile(dir / "ok.rtf"), std::string(doc.begin(), doc.end()));
    CRTFWriterOld bad;
    // The folder "no" does not exist, so the file cannot be created; the failure shows only when
    // writing, not at initConvert.
    bad.initConvert(1, emFlowLayout, (dir / "no" / "x.rtf").wstring(), L"", L"", FakeWidth);
    bad.writePage(*Page(), 1);
    EXPECT_FALSE(bad.writeRTFFile(L""));
    EXPECT_NE(bad.error().find("cannot create"), std::string::npos);

    // The pages' text waits in the temporary folder until the file is written.
    std::filesystem::create_directory(dir / "tmp");
    CRTFWriterOld held;
    held.initConvert(1, emFlowLayout, (dir / "held.rtf").wstring(), L"", (dir / "tmp/").wstring(), FakeWidth);
    EXPECT_TRUE(held.writePage(*LinesPage({Line({Word(L"a", 72, 100)})}), 1));
    EXPECT_FALSE(std::filesystem::is_empty(dir / "tmp"));
    ASSERT_TRUE(held.writeRTFFile(L""));
    // Going through the temporary folder must not change a byte, and the folder is empty again
    // once the file is written.
    EXPECT_EQ(dvtest::ReadFile(dir / "held.rtf"), dvtest::ReadFile(dir / "ok.rtf"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
    // Without it the page fails, naming the folder, and no file is written.
    CRTFWriterOld lost;
    const auto missing = dir / "missing/";
    lost.initConvert(1, emFlowLayout, (dir / "lost.rtf").wstring(), L"", missing.wstring(), FakeWidth);
    EXPECT_FALSE(lost.writePage(*LinesPage({Line({Word(L"a", 72, 100)})}), 1));
    EXPECT_NE(lost.error().find(missing.string()), std::string::npos) << lost.error();
    // After a failed page the writer refuses the whole document instead of leaving a file that
    // lacks the page.
    EXPECT_FALSE(lost.writeRTFFile(L""));
    EXPECT_FALSE(std::filesystem::exists(dir / "lost.rtf"));
}

// Columns without lines on a later page read nothing of the page before,
// which is gone by then.
TEST(OcrRtfWriter, EmptyColumnsOnALaterPageLookAtNoEarlierPage) {
    CRTFWriterOld w;
    w.setShapeNumbers(Counting());
    w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", FakeWidth);
    {
        auto first = LinesPage({Line({Word(L"a", 72, 100)})});
        // A second flow further down gives the first page something that a later look ahead for
        // the next flow could wrongly find.
        auto* below = Container(
            CTextBase::emFlow, {Container(CTextBase::emBlock, {Line({Word(L"b", 72, 500)})}, CLayout(72, 500, 10, 12))},
            CLayout(72, 500, 10, 12));
        first->m_lstTextFlows.push_back(below);
        w.writePage(*first, 1);
    }
    const size_t before = w.documentText().size();
    auto second = Page();
    second->m_lstTextFlows.push_back(Container(CTextBase::emFlow,
                                               {Container(CTextBase::emBlock, {}, CLayout(50, 100, 200, 10)),
                                                Container(CTextBase::emBlock, {}, CLayout(300, 100, 200, 10))},
                                               CLayout(50, 100, 450, 10)));
    w.writePage(*second, 2);
    // The size is taken less one because the text ends in the document's closing brace, and the
    // second page's text begins where that brace stood.
    const std::wstring added = w.documentText().substr(before - 1);
    // With no lines in the columns there is no gap to write below them, so the one-column section
    // is left out, while the columns' own section is still written.
    EXPECT_EQ(Count(added, L"\\cols1\\colno1"), 0u) << Narrow(added);
    EXPECT_NE(added.find(L"\\cols2"), std::wstring::npos);
}
