// Text boxes and their paragraphs: frames, rotation, margins, spacing,
// tab stops, forced breaks and the shapes pages read by OCR come in.
#include <gtest/gtest.h>

#include <memory>

#include "PptxTestPages.h"
#include "pptx/SectionWriter.h"
#include "pptx/TextboxWriter.h"

using namespace pptxtest;
using namespace PptxWriter;

namespace {

// Feeds hand-built blocks, sections, lines and words to CTextboxWriter, CBlockWriter and
// CSectionWriter and checks the frame and paragraph XML. A text box writes its block, the block
// its sections, and each section becomes one a:p; FlowBox and Paragraph enter this chain at the
// top and the bottom. Both make a fresh context and relationship list per call, so their results
// do not depend on earlier ones. Horizontal paragraph values are measured from the left edge of
// the box passed in, which is why the tests choose box and line positions together.
std::wstring Between(const std::wstring& s, const std::wstring& from, const std::wstring& to) {
    size_t a = s.find(from);
    // A missing marker gives an empty string, the same result as two markers with nothing between
    // them.
    if (a == std::wstring::npos) return {};
    a += from.size();
    size_t b = s.find(to, a);
    return b == std::wstring::npos ? std::wstring() : s.substr(a, b - a);
}

// Writes the block as ordinary flow text with id 7. The frame comes from ParagraphBox, which takes
// the paragraph box if there is one and otherwise the block's own.
std::wstring FlowBox(CTextLine& block) {
    SlideContext ctx = Context();
    RelationshipList rels;
    return CTextboxWriter(ctx).writeTextbox(ParagraphBox(block), block, 7, rels, TextboxOptions());
}

// Gives the block the same rectangle as its own box and as its paragraph box, so a test need not
// care which of the two is read.
CTextLine* BlockAt(std::vector<CTextBase*> sections, CLayout para) {
    CTextLine* b = Block(std::move(sections), para);
    b->m_paraLayout = para;
    return b;
}

TEST(PptxTextBoxes, FlowBlockFrameIsWiderForOneLine) {
    // The box is 200 points wide, but one line gets 210, or 2667000 EMU. The slack keeps a line
    // from wrapping when the viewer's font runs slightly wider.
    std::unique_ptr<CTextLine> one(BlockAt({Section({Line({Word(L"a")}, CLayout(72, 100, 50, 14))})},
                                           CLayout(72, 100, 200, 30)));
    const std::wstring xml = FlowBox(*one);
    EXPECT_NE(xml.find(L"<a:xfrm>\n\t\t\t\t\t\t<a:off x=\"914400\" y=\"1270000\"/>\n\t\t\t\t\t\t<a:ext cx=\"2667000\" "
                       L"cy=\"381000\"/>"),
              std::wstring::npos)
        << xml;
    EXPECT_NE(xml.find(L"<p:cNvPr id=\"7\" name=\"TextBox 7\"/>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<a:bodyPr wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" rtlCol=\"0\">"),
              std::wstring::npos);

    std::unique_ptr<CTextLine> two(BlockAt({Section({Line({Word(L"a")}, CLayout(72, 100, 50, 14)),
                                                     Line({Word(L"b")}, CLayout(72, 114, 50, 14))})},
                                           CLayout(72, 100, 200, 30)));
    // With two lines, the same box grows by only one point, to 201 or 2552700 EMU.
    EXPECT_NE(FlowBox(*two).find(L"<a:ext cx=\"2552700\" cy=\"381000\"/>"), std::wstring::npos);
}

TEST(PptxTextBoxes, AnglesSnapToQuarterTurns) {
    struct Case {
        int angle, snapped;
    };
    // One degree either side of a quarter turn snaps, two degrees do not. Results wrap, so 359 and
    // -1 both give 0 and never 360.
    for (const Case& c : {Case{89, 90}, Case{91, 90}, Case{92, 92}, Case{179, 180}, Case{271, 270}, Case{359, 0},
                          Case{1, 0}, Case{-1, 0}, Case{2, 2}, Case{358, 358}})
        EXPECT_EQ(CTextboxWriter::SnapAngle(c.angle), c.snapped) << c.angle;
}

TEST(PptxTextBoxes, RotatedBoxesTurnAboutTheirCentre) {
    // The angle of the record, and the transform expected for content 20 points wide and 120 high
    // at 100, 200.
    struct Case {
        int angle;
        const wchar_t* xfrm;
    };
    // DrawingML turns clockwise in units of 1/60000 degree, the record the other way: 2 becomes
    // 358 * 60000 = 21480000. At 270 the one-line box is first widened to 30, with its centre at
    // 115, 260; laid on its side as 120 by 30, its corner lands at 55, 245. At 90 the corner is
    // the same, but the extra 10 points go to the length, giving 130 by 20. At 180 the box grows
    // to the left, from 100 to 90, so its right edge stays at 120.
    const Case cases[] = {
        {89, L"<a:xfrm rot=\"16200000\">\n\t\t\t\t\t\t<a:off x=\"698500\" y=\"3111500\"/>\n\t\t\t\t\t\t<a:ext "
             L"cx=\"1651000\" cy=\"254000\"/>"},
        {2, L"<a:xfrm rot=\"21480000\">\n\t\t\t\t\t\t<a:off x=\"1270000\" y=\"2540000\"/>\n\t\t\t\t\t\t<a:ext "
            L"cx=\"381000\" cy=\"1524000\"/>"},
        {359, L"<a:xfrm>\n\t\t\t\t\t\t<a:off x=\"1270000\" y=\"2540000\"/>"},
        {358, L"<a:xfrm rot=\"120000\">"},
        {180, L"<a:xfrm rot=\"10800000\">\n\t\t\t\t\t\t<a:off x=\"1143000\" y=\"2540000\"/>\n\t\t\t\t\t\t<a:ext "
              L"cx=\"381000\" cy=\"1524000\"/>"},
        {270, L"<a:xfrm rot=\"5400000\">\n\t\t\t\t\t\t<a:off x=\"698500\" y=\"3111500\"/>\n\t\t\t\t\t\t<a:ext "
              L"cx=\"1524000\" cy=\"381000\"/>"},
    };
    for (const Case& c : cases) {
        nsPDFData::CTextBox box;
        CTextLine* content = BlockAt({Section({Line({Word(L"up")}, CLayout(100, 200, 20, 120))})},
                                     CLayout(100, 200, 20, 120));
        content->m_layout = CLayout(100, 200, 20, 120);
        box.m_pText = content;
        box.m_layout = CLayout(0, 0, 1, 1);  // the record's own box is not used
        box.m_iAngle = c.angle;
        SlideContext ctx = Context();
        RelationshipList rels;
        const std::wstring xml = CTextboxWriter(ctx).writeRotatedTextbox(box, 3, rels);
        EXPECT_NE(xml.find(c.xfrm), std::wstring::npos) << c.angle << "\n" << std::string(xml.begin(), xml.end());
    }
}

// Writes one section alone. The place defaults to Later because a first paragraph loses its space
// before.
std::wstring Paragraph(CTextLine& section, CLayout box, ParagraphPlace place = ParagraphPlace::Later) {
    SlideContext ctx = Context();
    RelationshipList rels;
    return CSectionWriter(ctx).writeSection(place, box, section, rels);
}

TEST(PptxParagraphs, MarginAndFirstLineIndentFromTheFirstTwoLines) {
    // The second line sets the margin, 105 - 100 = 5 points or 63500, and the first line the
    // indent against it, 120 - 105 = 15 points or 190500. The third line, at 130, has no say.
    std::unique_ptr<CTextLine> s(Section({Line({Word(L"a")}, CLayout(120, 100, 50, 14)),
                                          Line({Word(L"b")}, CLayout(105, 114, 50, 14)),
                                          Line({Word(L"c")}, CLayout(130, 128, 50, 14))},
                                         emLineDefault));
    EXPECT_EQ(Between(Paragraph(*s, CLayout(100, 100, 300, 50)), L"<a:p>", L"<a:lnSpc>"),
              L"<a:pPr hangingPunct=\"0\" marL=\"63500\" indent=\"190500\">");

    // Half a point off the box edge counts as flush: the margin is 0 and no indent is written.
    std::unique_ptr<CTextLine> near(Section({Line({Word(L"a")}, CLayout(100.5f, 100, 50, 14))}, emLineDefault));
    EXPECT_EQ(Between(Paragraph(*near, CLayout(100, 100, 300, 50)), L"<a:p>", L"<a:lnSpc>"), L"<a:pPr marL=\"0\">");
}

TEST(PptxParagraphs, LineSpacingBySpacingRule) {
    // A spacing rule, its value, and the element expected inside a:lnSpc.
    struct Case {
        int mode;
        float space;
        const wchar_t* spacing;
    };
    // A multiple of 18 comes out as 150 percent, so 12 counts as single spacing here. An exact
    // value is in hundredths of a point, 14.4 giving 1440. The default rule ignores its value,
    // even one as large as 30.
    for (const Case& c : {Case{emLineMultiple, 18.0f, L"<a:spcPct val=\"150000\"/>"},
                          Case{emLineExact, 14.4f, L"<a:spcPts val=\"1440\"/>"},
                          Case{emLineDefault, 30.0f, L"<a:spcPct val=\"100000\"/>"}}) {
        std::unique_ptr<CTextLine> s(Section({Line({Word(L"a")}, CLayout(100, 100, 50, 14))}, c.mode, c.space));
        EXPECT_EQ(Between(Paragraph(*s, CLayout(100, 100, 300, 50)), L"<a:lnSpc>", L"</a:lnSpc>"), c.spacing);
    }
}

TEST(PptxParagraphs, SpaceBeforeExceptOnATextBoxFirstParagraph) {
    // The space before in points, and whether the paragraph opens its text box.
    struct Case {
        float before;
        ParagraphPlace place;
        const wchar_t* expected;
    };
    // Less than a point is dropped, and 6 points become 600 hundredths. The first paragraph of a
    // box gets none, because the box position already accounts for the gap above it.
    for (const Case& c : {Case{0.9f, ParagraphPlace::Later, L""},
                          Case{6.0f, ParagraphPlace::Later, L"<a:spcBef><a:spcPts val=\"600\"/></a:spcBef>"},
                          Case{6.0f, ParagraphPlace::First, L""}}) {
        std::unique_ptr<CTextLine> s(Section({Line({Word(L"a")}, CLayout(100, 100, 50, 14))}, emLineDefault, 0, c.before));
        EXPECT_EQ(Between(Paragraph(*s, CLayout(100, 100, 300, 50), c.place), L"</a:lnSpc>", L"</a:pPr>"), c.expected);
    }
}

TEST(PptxParagraphs, BlankParagraphAndLeadingBlanks) {
    EXPECT_EQ(CSectionWriter::writeBlackSection(10.0f),
              L"<a:p><a:pPr><a:lnSpc><a:spcPts val=\"1000\"/></a:lnSpc></a:pPr><a:endParaRPr lang=\"en-US\" "
              L"dirty=\"0\" smtClean=\"0\"/></a:p>");
    // Two blanks, a text with 6 points before it, then one more blank, so that leading and
    // trailing blanks can be told apart by counting.
    std::unique_ptr<CTextLine> block(BlockAt({BlankSection(10), BlankSection(12),
                                              Section({Line({Word(L"text")}, CLayout(100, 100, 50, 14))}, emLineDefault, 0, 6),
                                              BlankSection(8)},
                                             CLayout(100, 100, 300, 50)));
    SlideContext ctx = Context();
    RelationshipList rels;
    // With the leading blanks dropped, the text becomes the first paragraph, which is why its
    // space before disappears too.
    const std::wstring inBox = CBlockWriter(ctx).writeBlock(*block, block->m_paraLayout, rels, LeadingBlanks::Drop);
    EXPECT_EQ(Count(inBox, L"<a:endParaRPr"), 1u) << "only the blank after the text";
    EXPECT_EQ(inBox.find(L"spcBef"), std::wstring::npos);
    // A cell keeps its leading blanks, so the text is no longer first and its 6 points are
    // written.
    const std::wstring inCell = CBlockWriter(ctx).writeBlock(*block, block->m_paraLayout, rels, LeadingBlanks::Keep);
    EXPECT_EQ(Count(inCell, L"<a:endParaRPr"), 3u);
    EXPECT_NE(inCell.find(L"<a:spcBef><a:spcPts val=\"600\"/></a:spcBef>"), std::wstring::npos);
}

TEST(PptxParagraphs, TabAfterAWordSetsATabStop) {
    CTextWord* first = Word(L"Name");
    // A count of -1 marks a tab after the word instead of spaces.
    first->m_iSpaceCount = -1;
    CTextWord* second = Word(L"Value");
    // The stop is measured from the box and not from the page: 300 - 100 = 200 points, or 2540000
    // EMU. That puts the second word back where it stood.
    second->m_layout = CLayout(300, 100, 30, 12);
    std::unique_ptr<CTextLine> s(Section({Line({first, second}, CLayout(100, 100, 230, 14))}, emLineDefault));
    const std::wstring p = Paragraph(*s, CLayout(100, 100, 300, 50));
    EXPECT_NE(p.find(L"<a:t>Name\t</a:t>"), std::wstring::npos);
    EXPECT_NE(p.find(L"<a:tabLst><a:tab pos=\"2540000\" algn=\"l\"/></a:tabLst>"), std::wstring::npos);
}

TEST(PptxParagraphs, ForcedBreakWhereTheNextLinesFirstWordWouldFit) {
    // Box from 100 to 400; "again," at 10 pt measures 30 points.
    struct Case {
        float freeRoom;
        bool breaks;
    };
    // With 40 points free, the 30-point word would be pulled up into the first line by the
    // viewer's wrapping, so a break has to hold it down. With 25 it does not fit and wraps by
    // itself, and no break is written.
    for (const Case& c : {Case{40.0f, true}, Case{25.0f, false}}) {
        CTextWord* again = Word(L"again,", 10.0f);
        CTextWord* more = Word(L"more", 10.0f);
        std::unique_ptr<CTextLine> s(Section({Line({Word(L"first", 10.0f)}, CLayout(100, 100, 300 - c.freeRoom, 12)),
                                              Line({again, more}, CLayout(100, 112, 100, 12))},
                                             emLineDefault));
        const std::wstring p = Paragraph(*s, CLayout(100, 100, 300, 30));
        EXPECT_EQ(p.find(L"<a:br></a:br>") != std::wstring::npos, c.breaks) << c.freeRoom;
    }
}

TEST(PptxParagraphs, ContinueWidthCollectsUpToABreakableChunk) {
    CTextWord* a = Word(L"ab", 10.0f);
    a->m_iSpaceCount = 0;  // glued to the next word
    CTextWord* b = Word(L"cd", 10.0f);
    CTextWord* c = Word(L"ef", 10.0f);
    // The expected 30 is the sum 10 + 20 of the widths measured on the way, not the 20 of the
    // finished text. Collecting stops after "cd", so "ef" adds nothing.
    std::unique_ptr<CTextLine> glued(Line({a, b, c}));
    // "ab" measures 10, then "abcd" 20: the collected text keeps growing.
    EXPECT_FLOAT_EQ(CSectionWriter::getTextWordContinueWidth(glued.get(), &FakeWidth), 30.0f);

    std::unique_ptr<CTextLine> cjk(Line({Word(L"中文", 10.0f)}));
    // A line may break between Chinese characters, so only the first one counts: 5 points at size
    // 10.
    EXPECT_FLOAT_EQ(CSectionWriter::getTextWordContinueWidth(cjk.get(), &FakeWidth), 5.0f);
    std::unique_ptr<CTextLine> empty(Line({}));
    EXPECT_FLOAT_EQ(CSectionWriter::getTextWordContinueWidth(empty.get(), &FakeWidth), 0.0f);
    // Without a measuring function the width is 0 and not an error, the same as for a line without
    // words.
    EXPECT_FLOAT_EQ(CSectionWriter::getTextWordContinueWidth(glued.get(), nullptr), 0.0f);
}

TEST(PptxParagraphs, EmptyCellGetsTheFixedBlankParagraph) {
    SlideContext ctx = Context();
    RelationshipList rels;
    std::unique_ptr<CLogicUnitCell> cell(Cell(1, 1, 1, 1));
    // The paragraph holds a run with a single space at 6 points, given as 600 hundredths, so an
    // empty cell has a small fixed text size.
    EXPECT_EQ(CSectionWriter(ctx).writeLogicUnitCell(cell.get(), rels),
              L"<a:p><a:pPr><a:lnSpc><a:spcPct val=\"100000\"/></a:lnSpc></a:pPr><a:r><a:rPr lang=\"en-US\" "
              L"altLang=\"zh-CN\" sz=\"600\" dirty=\"0\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>"
              L"<a:latin typeface=\"Times New Roman\"/><a:ea typeface=\"Times New Roman\"/></a:rPr><a:t> </a:t></a:r>"
              L"</a:p>");
}

// Pages read by OCR: blocks of lines, and text boxes whose content is a
// table or a line without the formatter's wrapping.
TEST(PptxOcrShapes, LinesOfABlockAreSingleSpacedParagraphs) {
    // The lines sit directly in the block with no section around them, and each must still become
    // its own paragraph.
    std::unique_ptr<CTextLine> block(Block({Line({Word(L"first")}, CLayout(100, 100, 50, 14)),
                                            Line({Word(L"second")}, CLayout(100, 114, 50, 14))},
                                           CLayout(100, 100, 200, 28)));
    const std::wstring xml = FlowBox(*block);
    EXPECT_EQ(Count(xml, L"<a:p>"), 2u);
    EXPECT_EQ(Count(xml, L"<a:spcPct val=\"100000\"/>"), 2u);
    EXPECT_NE(xml.find(L"<a:t>first</a:t>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<a:t>second</a:t>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<a:off x=\"1270000\" y=\"1270000\"/>"), std::wstring::npos) << "block box without a paragraph box";
}

TEST(PptxOcrShapes, TextBoxOfABareTableOrALine) {
    SlideContext ctx = Context();
    RelationshipList rels;
    nsPDFData::CTextBox tableBox;
    // The content is the table itself, without block or section, and the text of its cell is a
    // bare line. Both shortcuts must end in a normal graphic frame.
    tableBox.m_pText = Table({100, 120}, {50, 150}, {Cell(1, 1, 1, 1, Line({Word(L"cell")}, CLayout(52, 102, 30, 12)))});
    const std::wstring table = CTextboxWriter(ctx).writeRotatedTextbox(tableBox, 4, rels);
    EXPECT_NE(table.find(L"<p:graphicFrame>"), std::wstring::npos);
    EXPECT_NE(table.find(L"<a:t>cell</a:t>"), std::wstring::npos);

    nsPDFData::CTextBox capital;
    // A bare line has no block to supply a box, so its own serves for both frame and margin: 72 -
    // 72 gives marL 0.
    capital.m_pText = Line({Word(L"D", 40.0f)}, CLayout(72, 72, 30, 40));
    const std::wstring line = CTextboxWriter(ctx).writeRotatedTextbox(capital, 5, rels);
    EXPECT_EQ(Count(line, L"<a:p>"), 1u);
    EXPECT_NE(line.find(L"<a:pPr marL=\"0\">"), std::wstring::npos) << "measured against its own box";
    EXPECT_NE(line.find(L"<a:t>D</a:t>"), std::wstring::npos);

    nsPDFData::CTextBox blockOnly;  // a table alone in a block, without a section
    // One wrapper less than the formatter makes: the block holds the table directly. It must still
    // be recognised as a table and not written as text.
    blockOnly.m_pText = Block({Table({0, 10}, {0, 10}, {Cell(1, 1, 1, 1, CellText(L"solo"))})}, CLayout(0, 0, 10, 10));
    const std::wstring solo = CTextboxWriter(ctx).writeRotatedTextbox(blockOnly, 7, rels);
    EXPECT_NE(solo.find(L"<a:tbl>"), std::wstring::npos);
    EXPECT_NE(solo.find(L"<a:t>solo</a:t>"), std::wstring::npos);

    // The same block in a flow (a table of a page read by OCR) is a table too.
    std::unique_ptr<CTextLine> flowBlock(Block({Table({0, 10}, {0, 10}, {Cell(1, 1, 1, 1, CellText(L"inflow"))})},
                                               CLayout(0, 0, 10, 10)));
    // Flow blocks enter through writeTextbox and not writeRotatedTextbox, so the table has to be
    // detected on this path as well.
    const std::wstring inFlow = CTextboxWriter(ctx).writeTextbox(ParagraphBox(*flowBlock), *flowBlock, 8, rels,
                                                                 TextboxOptions());
    EXPECT_NE(inFlow.find(L"<p:graphicFrame>"), std::wstring::npos);
    EXPECT_NE(inFlow.find(L"<a:t>inflow</a:t>"), std::wstring::npos);

    nsPDFData::CTextBox wrapped;  // block, section, table as the formatter makes it
    wrapped.m_pText = Block({Section({Table({0, 10, 20}, {0, 10}, {Cell(1, 1, 2, 1)})})}, CLayout(0, 0, 10, 20));
    EXPECT_NE(CTextboxWriter(ctx).writeRotatedTextbox(wrapped, 6, rels).find(L"<a:tbl>"), std::wstring::npos);
}

}  // namespace
