// The writer end to end on hand-built pages: the package, the page layer,
// the text layer and tables.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "PagesTestJob.h"
#include "pages/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriter;
using namespace pagestest;
namespace fs = std::filesystem;

// No WritePage call is made, so the page size stays 0.000 by 0.000, yet the final call must still
// give a whole document. Comparing rfind from position 0 with 0 is a starts-with test.
TEST(PagesWriterPackage, EmptyJobWritesTheBareDocument) {
    Job job(0);
    const std::string index = job.Finish();
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(index.rfind("<?xml version=\"1.0\" ?><sl:document sl:generator=\"slingshot\" sl:version=\"92008102400\"", 0),
              0u);
    EXPECT_NE(index.find("<sl:publication-info><sl:kSFWPHasHeadersProperty><sl:number sfa:number=\"0\" sfa:type=\"c\"/>"
                         "</sl:kSFWPHasHeadersProperty><sl:kSFWPHasFootersProperty><sl:number sfa:number=\"0\" "
                         "sfa:type=\"c\"/></sl:kSFWPHasFootersProperty></sl:publication-info><sl:slprint-info "
                         "sl:page-width=\"0.000\" sl:page-height=\"0.000\" sl:page-scale=\"1\"><sf:page-margins sf:top=\"0\" "
                         "sf:left=\"0\" sf:bottom=\"0\" sf:right=\"0\" sf:header=\"0\" sf:footer=\"0\"/></sl:slprint-info>"
                         "<sl:section-prototypes>"),
              std::string::npos);
    // substr throws std::out_of_range if the tag is absent, so a missing style block ends the test
    // here. From this tag on the order of the anonymous styles is pinned up to the first graphic
    // style.
    const std::string anon = index.substr(index.find("<sf:anon-styles>"));
    EXPECT_EQ(anon.rfind("<sf:anon-styles><sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-13\"/><sf:paragraphstyle-ref "
                         "sfa:IDREF=\"SFWPParagraphStyle-12\"/><sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-16\"/>"
                         "<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-14\"/><sf:paragraphstyle "
                         "sf:parent-ident=\"paragraph-style-default\" sfa:ID=\"paragraph-style-emptyspace\"><sf:property-map>"
                         "<sf:lineSpacing><sf:linespacing sf:amt=\"10\" sf:mode=\"absolute\"/></sf:lineSpacing>"
                         "</sf:property-map></sf:paragraphstyle><sf:graphic-style sf:parent-ident=\"graphic-textbox-style-default\"",
                         0),
              0u)
        << anon.substr(0, 600);
    EXPECT_NE(anon.find("</sf:graphic-style></sf:anon-styles> </sl:stylesheet><sf:text-storage sf:kind=\"body\">"
                        "<sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-2\"/><sf:text-body></sf:text-body></sf:text-storage>"
                        "</sl:document>"),
              std::string::npos);
    EXPECT_EQ(index.find("<sl:drawables>"), std::string::npos);  // the prototypes' own are empty elements
    // The shared table style belongs only in a document that has a table;
    // BordersAreClaimedSegmentBySegment checks the other side.
    EXPECT_EQ(index.find("SFTTableStyle-1"), std::string::npos);
    // The package folder is a working place: after the final call only the zipped output remains.
    EXPECT_FALSE(fs::exists(job.PackageDir()));
}

// Width and height are maximised separately: 842 comes from the second page and 792 from the
// first, a size that neither page has. Taking the largest single page instead would cut off part
// of the other.
TEST(PagesWriterPackage, DocumentPageIsTheWidestByTheHighest) {
    Job job(2);
    EXPECT_TRUE(job.writer.WritePage(*Page(612, 792), 1));
    EXPECT_TRUE(job.writer.WritePage(*Page(842, 595), 2));
    EXPECT_NE(job.Finish().find("sl:page-width=\"842.000\" sl:page-height=\"792.000\""), std::string::npos);
}

// Start must delete the whole folder and then create tempStyle anew. The leftovers sit on two
// levels, a file at the top and a folder inside tempStyle, so clearing only one of them would be
// noticed.
TEST(PagesWriterPackage, InitRemovesAStalePackageFolder) {
    Job job(1);
    fs::create_directories(job.PackageDir() / "tempStyle" / "old");
    dvtest::WriteFile(job.PackageDir() / "picture-7.jpeg", "stale");
    ASSERT_TRUE(job.Start(1));
    EXPECT_TRUE(fs::exists(job.PackageDir() / "tempStyle"));
    EXPECT_FALSE(fs::exists(job.PackageDir() / "picture-7.jpeg"));
    EXPECT_FALSE(fs::exists(job.PackageDir() / "tempStyle" / "old"));
}

// Starting again must reset the text, the style numbers and the page groups alike, because the
// dropped page has already put all of these into the writer.
TEST(PagesWriterPackage, ACancelledJobLeavesNothingInTheNextDocument) {
    Job job(2);
    auto first = Page();
    first->m_lstTextFlows.push_back(TextFlow(CLayout(10, 10, 100, 12), {Word(L"Alpha", 10, 10, 40, 12)}));
    job.writer.WritePage(*first, 1);  // cancelled here: no final call
    ASSERT_TRUE(job.Start(1));
    auto second = Page();
    second->m_lstTextFlows.push_back(TextFlow(CLayout(10, 10, 100, 12), {Word(L"Beta", 10, 10, 40, 12)}));
    job.writer.WritePage(*second, 1);
    const std::string index = job.Finish();
    EXPECT_EQ(index.find("Alpha"), std::string::npos);
    EXPECT_NE(index.find("Beta"), std::string::npos);
    // Style numbers begin at 33, so Beta takes 33 again; had the counter lived on, Beta would be
    // 34. The count of 1 also rules out a definition left over from Alpha.
    EXPECT_EQ(Count(index, "sfa:ID=\"character-new-style-33\""), 1u);
    EXPECT_EQ(index.find("character-new-style-34"), std::string::npos);
    EXPECT_EQ(Count(index, "<sl:page-group "), 1u);
    std::string listing;
    // The listing comes from the system's unzip tool, which must be installed. The tempStyle
    // folder holds fragments for putting the document together and must not be packed.
    dvtest::RunCommand("unzip -l '" + job.Output().string() + "'", &listing);
    EXPECT_EQ(listing.find("tempStyle"), std::string::npos);
}

// A folder cannot be opened as a file for writing, which forces a write error without touching
// permissions or filling a disk. The final call must return false, leave a message in error() and
// produce no output.
TEST(PagesWriterPackage, AnIndexThatCannotBeWrittenFailsTheJob) {
    Job job(1);
    job.writer.WritePage(*Page(), 1);
    fs::create_directories(job.PackageDir() / "index.xml");  // a folder where the file must go
    EXPECT_FALSE(job.writer.WritePagesFile(L""));
    EXPECT_FALSE(job.writer.error().empty());
    EXPECT_FALSE(fs::exists(job.Output()));
}

TEST(PagesWriterPackage, AFragmentThatCannotBeWrittenFailsTheJob) {
    Job job(1);
    // chara1.xml is the fragment that takes the character styles of page 1, so the page below gets
    // a word to give it something to write.
    fs::create_directories(job.PackageDir() / "tempStyle" / "chara1.xml");
    auto page = Page();
    page->m_lstTextFlows.push_back(TextFlow(CLayout(10, 10, 100, 12), {Word(L"Lost", 10, 10, 40, 12)}));
    // The return value is deliberately left unasked: a failure while a page is written must be
    // remembered and reported by the final call, with the name of the fragment in the message.
    job.writer.WritePage(*page, 1);
    EXPECT_FALSE(job.writer.WritePagesFile(L""));
    EXPECT_NE(job.writer.error().find("chara1.xml"), std::string::npos);
    EXPECT_FALSE(fs::exists(job.Output()));
}

TEST(PagesWriterPackage, AnOutputThatCannotBeZippedFailsTheJob) {
    Job job(1);
    job.writer.WritePage(*Page(), 1);
    fs::create_directories(job.Output());  // the destination is taken by a folder
    // The index and fragments can be written here; only the last step, packing, has nowhere to go,
    // and that must fail the job too.
    EXPECT_FALSE(job.writer.WritePagesFile(L""));
    EXPECT_FALSE(job.writer.error().empty());
}

// ---------------------------------------------------------------- page layer

TEST(PagesWriterPages, AnEmptyPageHoldsOneBlankParagraph) {
    // The job is told to expect two pages, and that number decides the breaks: the first page ends
    // in a section break, the last in a plain one. Both blanks have the same height and so share
    // one empty-line style.
    Job job(2);
    job.writer.WritePage(*Page(), 1);
    job.writer.WritePage(*Page(), 2);
    const std::string body = job.Body();
    EXPECT_EQ(body, "<sf:page-start sf:page-index=\"0\"/><sf:section sf:name=\"Blank\" sf:style=\"section-style-0\">"
                    "<sf:layout sf:style=\"layout-style-20\"><sf:p sf:style=\"paragraph-empty-new-style-1\"><sf:sectbr />"
                    "</sf:p></sf:layout></sf:section><sf:page-start sf:page-index=\"1\"/><sf:section sf:name=\"Blank\" "
                    "sf:style=\"section-style-0\"><sf:layout sf:style=\"layout-style-20\"><sf:p "
                    "sf:style=\"paragraph-empty-new-style-1\"><sf:br/></sf:p></sf:layout></sf:section>");
    EXPECT_NE(ToUtf8(job.writer.emptyLineStyles()).find("sfa:ID=\"paragraph-empty-new-style-1\"><sf:property-map>"
                                                        "<sf:lineSpacing><sf:linespacing sf:amt=\"20\""),
              std::string::npos);
    EXPECT_TRUE(job.writer.drawablesFiles().empty());
}

// In this layout the text goes into drawable shapes, one for each flow, and the body keeps a
// single blank paragraph for the page.
TEST(PagesWriterPages, TextBoxLayoutPutsEveryFlowInABox) {
    Job job(2);
    auto page = Page();
    page->m_lstTextFlows.push_back(TextFlow(CLayout(50, 100, 200, 14), {Word(L"One", 50, 100, 30, 14)}));
    page->m_lstTextFlows.push_back(TextFlow(CLayout(60, 300, 150, 14), {Word(L"Two", 60, 300, 30, 14)}));
    job.writer.WritePage(*page, 1);
    const std::string drawables = job.Drawables(1);
    EXPECT_EQ(Count(drawables, "<sf:text sf:layoutstyle=\"graphic-textbox-layout-style-default\">"), 2u);
    // The flow is 14 high and its frame 15, as one point is added; later tests show 35 becoming 36
    // and 40 becoming 41. The frame starts at x 0 although the flow starts at 50, and the first
    // stacking number is 65535.
    EXPECT_NE(drawables.find("<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"65535\"><sf:geometry><sf:naturalSize "
                             "sfa:w=\"200\" sfa:h=\"0\"/><sf:size sfa:w=\"200\" sfa:h=\"15\"/><sf:position sfa:x=\"0\" "
                             "sfa:y=\"100\"/>"),
              std::string::npos)
        << drawables;
    EXPECT_EQ(job.Body(), "<sf:page-start sf:page-index=\"0\"/><sf:section sf:name=\"Blank\" sf:style=\"section-style-0\">"
                          "<sf:layout sf:style=\"layout-style-20\"><sf:p sf:style=\"paragraph-style-emptyspace\">"
                          "<sf:sectbr /></sf:p></sf:layout></sf:section>");
}

TEST(PagesWriterPages, AMultiBlockFlowInParagraphLayoutBecomesColumns) {
    // The second argument false selects paragraph layout, where the single-block flow goes into
    // the body. The flow with three blocks side by side goes into a text box with columns instead.
    Job job(1, false);
    auto page = Page();
    auto* flow = Flow(CLayout(100, 100, 400, 35), {});
    for (float left : {100.0f, 250.0f, 400.0f}) {
        CLayout box(left, 100, 100, 35);
        flow->m_lstTextLines.push_back(Block(box, {Section(box, {Line({Word(L"col", left, 100, 20, 12)})})}));
    }
    page->m_lstTextFlows.push_back(flow);
    page->m_lstTextFlows.push_back(TextFlow(CLayout(100, 200, 300, 12), {Word(L"after", 100, 200, 30, 12)}));
    job.writer.WritePage(*page, 1);
    const std::string layouts = ToUtf8(job.writer.layoutStyles());
    // Columns are given as shares of the frame, which runs from x 0 to the flow's right edge at
    // 500: a block of 100 is 0.2 and a gap of 50 is 0.1. The last column has no spacing, since
    // nothing follows it.
    EXPECT_NE(layouts.find("sfa:ID=\"SFWPLayoutStyle-24\"><sf:property-map><sf:columns><sf:columns><sf:column "
                           "sf:index=\"1\" sf:spacing=\"0.1\" sf:width=\"0.2\"/><sf:column sf:index=\"2\" sf:spacing=\"0.1\" "
                           "sf:width=\"0.2\"/><sf:column sf:index=\"3\" sf:width=\"0.2\"/></sf:columns>"),
              std::string::npos)
        << layouts;
    const std::string drawables = job.Drawables(1);
    EXPECT_NE(drawables.find("<sf:size sfa:w=\"500\" sfa:h=\"36\"/><sf:position sfa:x=\"0\" sfa:y=\"100\"/>"),
              std::string::npos);
    EXPECT_NE(drawables.find("<sf:text sf:layoutstyle=\"SFWPLayoutStyle-24\">"), std::string::npos);
    // Three full 10-point blanks and one of 5 keep the box's height free in the body.
    const std::string body = job.Body();
    EXPECT_EQ(Count(body, "<sf:p sf:style=\"paragraph-style-emptyspace\"><sf:br/></sf:p>"), 3u);
    EXPECT_NE(ToUtf8(job.writer.emptyLineStyles()).find("sf:amt=\"5\""), std::string::npos);
    EXPECT_NE(body.find("after"), std::string::npos);
}

TEST(PagesWriterPages, AFlowEndingAtTheLeftEdgeGetsNoColumns) {
    Job job(1, false);
    auto page = Page();
    // Left edge 0 and width 0 put the right edge at 0, and shares of that would be nan or inf.
    // With two blocks the flow would otherwise qualify for columns, so it must fall back to the
    // default box layout.
    CLayout box(0, 100, 0, 20);
    page->m_lstTextFlows.push_back(Flow(box, {Block(box, {Section(box, {Line({Word(L"a", 0, 100, 0, 12)})})}),
                                              Block(box, {Section(box, {Line({Word(L"b", 0, 110, 0, 12)})})})}));
    job.writer.WritePage(*page, 1);
    EXPECT_EQ(ToUtf8(job.writer.layoutStyles()).find("sf:column"), std::string::npos);
    const std::string drawables = job.Drawables(1);
    EXPECT_NE(drawables.find("graphic-textbox-layout-style-default"), std::string::npos);
    EXPECT_EQ(drawables.find("nan"), std::string::npos);
    EXPECT_EQ(drawables.find("inf"), std::string::npos);
}

TEST(PagesWriterPages, ABlankFlowIsQuantisedAndCarried) {
    Job job(1, false);
    auto page = Page();
    auto* blank = new CTextLine(CTextBase::emFlow);
    blank->m_bEmptyLine = true;
    // Blank heights are cut down to tenths, not rounded: 23.47 becomes 23.4. The remaining 0.07 is
    // kept in gapCarry for the text that follows, as RemaindersArePaidBackAsSpaceAfter shows.
    blank->m_fLineSpace = 23.47f;
    page->m_lstTextFlows.push_back(blank);
    job.writer.WritePage(*page, 1);
    EXPECT_NE(ToUtf8(job.writer.emptyLineStyles()).find("sf:amt=\"23.4\""), std::string::npos);
    EXPECT_NEAR(job.writer.gapCarry(), 0.07f, 1e-4f);
}

TEST(PagesWriterPages, StackingOrders) {
    Job job(2);
    const fs::path jpeg = job.Scratch("in.jpeg");
    // The picture needs a real file on disk, because one without a file is left out of the page.
    dvtest::WriteFile(jpeg, "\xFF\xD8\xFF\xD9");
    auto page = Page();
    auto* picture = new CImage;
    picture->m_layout = CLayout(10, 10, 50, 40);
    // 70000 lies above 65535, where text boxes start, so the picture pushes their counter up: the
    // flow's box takes 70000, the page's box 70001 and the box on the next page 70002.
    picture->m_iSeqNum = 70000;
    picture->m_strFilePath = jpeg.string();
    page->m_lstImages.push_back(picture);
    page->m_lstTextFlows.push_back(TextFlow(CLayout(10, 100, 100, 12), {Word(L"flow", 10, 100, 30, 12)}));
    auto* box = new CTextBox;
    CLayout boxArea(300, 300, 50, 12);
    box->m_pText = Block(boxArea, {Section(boxArea, {Line({Word(L"box", 300, 300, 30, 12)})})});
    page->m_vecTextBoxes.push_back(box);
    job.writer.WritePage(*page, 1);
    const std::string first = job.Drawables(1);
    EXPECT_NE(first.find("<sf:media sl:order=\"70000\">"), std::string::npos);
    EXPECT_NE(first.find("<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"70000\"><sf:geometry><sf:naturalSize "
                         "sfa:w=\"100\""),
              std::string::npos);
    EXPECT_NE(first.find("sl:order=\"70001\"><sf:geometry><sf:naturalSize sfa:w=\"50\""), std::string::npos);
    // Pictures, then the flow's text box, then the page's text boxes.
    EXPECT_LT(first.find("<sf:media"), first.find("flow"));
    // The bracket before box keeps the search from matching the end of a name such as textbox in
    // the style references.
    EXPECT_LT(first.find("flow"), first.find(">box"));
    auto later = Page();
    auto* again = new CTextBox;
    again->m_pText = Block(boxArea, {Section(boxArea, {Line({Word(L"again", 300, 300, 30, 12)})})});
    later->m_vecTextBoxes.push_back(again);
    job.writer.WritePage(*later, 2);
    // The counter runs through the whole job. This page has no picture of its own, yet its box
    // continues from 70001 instead of starting again at 65535.
    EXPECT_NE(job.Drawables(2).find("sl:order=\"70002\""), std::string::npos);
    // Pictures are stored under a number counted from 0, not under the name of their source file.
    EXPECT_TRUE(fs::exists(job.PackageDir() / "picture-0.jpeg"));
}

TEST(PagesWriterPages, ParagraphLayoutPutsPicturesBelowAndBoxesAbove) {
    Job job(1, false);
    const fs::path jpeg = job.Scratch("in.jpeg");
    dvtest::WriteFile(jpeg, "\xFF\xD8\xFF\xD9");
    auto page = Page();
    auto* picture = new CImage;
    // Paragraph layout ignores this number. The picture is written with order -1, below the text,
    // and does not raise the counter for boxes, so the box gets 65535 as it would on a page
    // without pictures.
    picture->m_iSeqNum = 70000;
    picture->m_strFilePath = jpeg.string();
    page->m_lstImages.push_back(picture);
    auto* box = new CTextBox;
    CLayout boxArea(300, 300, 50, 12);
    box->m_pText = Block(boxArea, {Section(boxArea, {Line({Word(L"box", 300, 300, 30, 12)})})});
    page->m_vecTextBoxes.push_back(box);
    job.writer.WritePage(*page, 1);
    const std::string drawables = job.Drawables(1);
    EXPECT_NE(drawables.find("<sf:media sl:order=\"-1\">"), std::string::npos);
    EXPECT_NE(drawables.find("<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"65535\">"), std::string::npos);
    EXPECT_EQ(job.writer.textBoxOrder(), 65535);
}

TEST(PagesWriterPages, PicturesWithoutAFileAreLeftOut) {
    Job job(1);
    auto page = Page();
    // Two cases are covered, a path that was not set and a path to a file that does not exist.
    // Both pictures are skipped without failing the job, and as nothing else is drawn the page
    // gets no drawables fragment.
    auto* nameless = new CImage;
    page->m_lstImages.push_back(nameless);
    auto* missing = new CImage;
    missing->m_strFilePath = job.Scratch("gone.jpeg").string();
    page->m_lstImages.push_back(missing);
    job.writer.WritePage(*page, 1);
    EXPECT_TRUE(job.writer.drawablesFiles().empty());
    const std::string index = job.Finish();
    ASSERT_FALSE(index.empty());
    // Only the prototypes' thumbnails are named by sf:data.
    EXPECT_EQ(index.find("<sf:data ", index.find("</sl:section-prototypes>")), std::string::npos);
    EXPECT_EQ(index.find("picture-0.jpeg"), std::string::npos);
}

TEST(PagesWriterPages, ATurnedBoxSwapsItsSidesAndSpacesLinesToFit) {
    Job job(1);
    auto page = Page();
    auto* box = new CTextBox;
    box->m_iAngle = 90;
    // The area is given as it lies on the page, 40 wide and 300 high. Turned by 90 degrees, the
    // lines run along the 300, so the sides are swapped in the output and the 40 becomes a height
    // of 41 with the added point.
    CLayout area(100, 100, 40, 300);
    box->m_pText = Block(area, {Section(area, {Line({Word(L"up", 100, 100, 10, 20)})})});
    page->m_vecTextBoxes.push_back(box);
    auto* flat = new CTextBox;
    CLayout flatArea(300, 100, 40, 300);
    flat->m_iAngle = 270;
    // A single line of height 0 makes the sum of line heights 0, and dividing the box's 40 by it
    // would write inf as a line spacing.
    flat->m_pText = Block(flatArea, {Section(flatArea, {Line({Word(L"zero", 300, 100, 10, 0)})})});
    page->m_vecTextBoxes.push_back(flat);
    job.writer.WritePage(*page, 1);
    const std::string drawables = job.Drawables(1);
    EXPECT_NE(drawables.find("<sf:geometry sf:angle=\"90\"><sf:naturalSize sfa:w=\"300\" sfa:h=\"41\"/><sf:size "
                             "sfa:w=\"300\" sfa:h=\"41\"/><sf:position sfa:x=\"100\" sfa:y=\"100\"/>"),
              std::string::npos)
        << drawables;
    const std::string index = job.Finish();
    // Ratio 40 / 20 = 2: the 20-point line is spaced 40; heights adding up to
    // 0 keep the ratio 1.
    EXPECT_NE(index.find("sf:amt=\"40\" sf:mode=\"absolute\""), std::string::npos);
    EXPECT_EQ(index.find("nan"), std::string::npos);
    EXPECT_EQ(index.find("inf\""), std::string::npos);
}

// ---------------------------------------------------------------- text layer

TEST(PagesWriterText, ParagraphsSplitWhereLineHeightsChange) {
    Job job(1);
    auto page = Page();
    CLayout area(50, 50, 300, 60);
    // 12 and 12.005 count as one height and share a paragraph, while 14 starts a new one. Without
    // that tolerance a difference nobody can see would split the text.
    auto* section = Section(area, {Line({Word(L"first", 50, 50, 30, 12)}), Line({Word(L"second", 50, 62, 30, 12.005f)}),
                                   Line({Word(L"third", 50, 75, 30, 14)})});
    // One section becomes two paragraphs here, so its spacing is shared out: space before and
    // first-line indent go to the first, space after to the last, and the others get 0. Repeating
    // the values would indent the third line and open a gap inside the section.
    section->m_fSpaceBefore = 6;
    section->m_fSpaceAfter = 4;
    section->m_fFirstIndent = 9;
    page->m_lstTextFlows.push_back(Flow(area, {Block(area, {section})}));
    job.writer.WritePage(*page, 1);
    const std::string index = job.Finish();
    const std::string drawables = index.substr(index.find("<sl:drawables>"));
    EXPECT_NE(drawables.find("<sf:p sf:style=\"paragraph-new-style-33\"><sf:span sf:style=\"character-new-style-33\">first "
                             "</sf:span><sf:span sf:style=\"character-new-style-34\">second </sf:span><sf:br/></sf:p><sf:p "
                             "sf:style=\"paragraph-new-style-34\"><sf:span sf:style=\"character-new-style-35\">third "
                             "</sf:span></sf:p>"),
              std::string::npos)
        << drawables.substr(0, 1500);
    EXPECT_NE(index.find("sfa:ID=\"paragraph-new-style-33\"><sf:property-map><sf:lineSpacing><sf:linespacing sf:amt=\"12\" "
                         "sf:mode=\"absolute\"/></sf:lineSpacing><sf:leftIndent><sf:number sfa:number=\"0\" sfa:type=\"f\"/>"
                         "</sf:leftIndent><sf:rightIndent><sf:number sfa:number=\"0\" sfa:type=\"f\"/></sf:rightIndent>"
                         "<sf:firstLineIndent><sf:number sfa:number=\"9\" sfa:type=\"f\"/></sf:firstLineIndent><sf:spaceBefore>"
                         "<sf:number sfa:number=\"6\" sfa:type=\"f\"/></sf:spaceBefore>"),
              std::string::npos);
    EXPECT_NE(index.find("sfa:ID=\"paragraph-new-style-34\"><sf:property-map><sf:lineSpacing><sf:linespacing sf:amt=\"14\" "
                         "sf:mode=\"absolute\"/></sf:lineSpacing><sf:leftIndent><sf:number sfa:number=\"0\" sfa:type=\"f\"/>"
                         "</sf:leftIndent><sf:rightIndent><sf:number sfa:number=\"0\" sfa:type=\"f\"/></sf:rightIndent>"
                         "<sf:firstLineIndent><sf:number sfa:number=\"0\" sfa:type=\"f\"/></sf:firstLineIndent><sf:spaceBefore>"
                         "<sf:number sfa:number=\"0\" sfa:type=\"f\"/></sf:spaceBefore><sf:spaceAfter><sf:number "
                         "sfa:number=\"4\" sfa:type=\"f\"/></sf:spaceAfter>"),
              std::string::npos);
}

TEST(PagesWriterText, RemaindersArePaidBackAsSpaceAfter) {
    struct Case {
        bool blankBefore;
        float extra;
    };
    for (const Case& item : {Case{false, 0.05f}, Case{true, 0.12f}}) {
        Job job(1);
        auto page = Page();
        CLayout area(50, 50, 300, 30);
        auto* block = Block(area, {});
        if (item.blankBefore) block->m_lstTextLines.push_back(BlankSection(23.47f));
        block->m_lstTextLines.push_back(
            Section(area, {Line({Word(L"a", 50, 50, 10, 14.25f)}), Line({Word(L"b", 50, 65, 10, 14.25f)})}));
        page->m_lstTextFlows.push_back(Flow(area, {block}));
        job.writer.WritePage(*page, 1);
        const std::string index = job.Finish();
        const size_t style = index.find("sfa:ID=\"paragraph-new-style-33\">");
        // The searches below start at this position, so they read the values of this style and not
        // those of a style standing before it.
        ASSERT_NE(style, std::string::npos);
        EXPECT_NE(index.find("sf:amt=\"14.2\"", style), std::string::npos);
        const size_t after = index.find("<sf:spaceAfter><sf:number sfa:number=\"", style);
        // std::stof stops at the closing quote, so the slice may run past the number. A tolerance
        // of 0.011 is still narrow enough to tell 0.12 from 0.05.
        const float paid = std::stof(index.substr(after + 39, 10));
        EXPECT_NEAR(paid, item.extra, 0.011f) << item.blankBefore;
    }
}

TEST(PagesWriterText, LinksRunWithinALineAndPageLinksArePlain) {
    Job job(1);
    auto page = Page();
    CLayout area(50, 50, 300, 12);
    // Turns a word into a web link, type 1, and returns it, so that it can be used inside the
    // nested calls that build the flow.
    auto web = [](CTextWord* word, const wchar_t* target) {
        word->m_link.m_iLinkType = 1;
        word->m_link.m_strLinkTarget = target;
        return word;
    };
    // Type 3 points to a page and is written as ordinary text. This word stands between two words
    // with one web target in order to interrupt their run.
    auto* pageLink = Word(L"p3", 140, 50, 10, 12);
    pageLink->m_link.m_iLinkType = 3;
    pageLink->m_link.m_strLinkTarget = L"3";
    page->m_lstTextFlows.push_back(
        Flow(area, {Block(area, {Section(area, {Line({Word(L"plain", 50, 50, 20, 12), web(Word(L"site", 80, 50, 20, 12), L"http://x.org/?a&b"),
                                                      Word(L"plain2", 110, 50, 20, 12)}),
                                                Line({web(Word(L"one", 50, 62, 10, 12), L"http://y.org"), pageLink,
                                                      web(Word(L"two", 160, 62, 10, 12), L"http://y.org")})})})}));
    job.writer.WritePage(*page, 1);
    const std::string drawables = job.Drawables(1);
    EXPECT_NE(drawables.find(">plain </sf:span><sf:link href=\"http://x.org/?a&amp;b\"><sf:span "
                             "sf:style=\"character-new-style-34\">site </sf:span></sf:link><sf:span"),
              std::string::npos)
        << drawables;
    // The words one and two share a target, but the link must close before p3 and open again after
    // it, which makes two elements. A link left open would draw p3 into it.
    EXPECT_EQ(Count(drawables, "<sf:link href=\"http://y.org\">"), 2u);
    EXPECT_NE(drawables.find("</sf:link><sf:span sf:style=\"character-new-style-37\">p3 </sf:span><sf:link"),
              std::string::npos);
}

TEST(PagesWriterText, EveryWordHasAStyleAndATabOneOfItsOwn) {
    Job job(1);
    auto page = Page();
    CLayout area(50, 50, 300, 12);
    auto* under = Word(L"u1", 50, 50, 10, 12);
    under->m_font.m_bUnderline = true;
    auto* under2 = Word(L"u2", 70, 50, 10, 12);
    under2->m_font.m_bUnderline = true;
    auto* plain = Word(L"plain", 90, 50, 10, 12);
    // A tab on these three words asks for a style for the gap behind each: gap 0 lies between two
    // underlined words, gap 1 between an underlined and a plain one, and gap 2 after the last word
    // of the line.
    for (auto* word : {under, under2, plain}) word->m_fTabPos = 36;
    auto* blankOnly = Word(L"blank", 50, 70, 10, 12);
    blankOnly->m_iSpaceCount = 1;
    CLayout second(50, 70, 300, 12);
    page->m_lstTextFlows.push_back(TextFlow(area, {under, under2, plain}));
    page->m_lstTextFlows.push_back(TextFlow(second, {blankOnly, Word(L"end", 80, 70, 10, 12)}));
    job.writer.WritePage(*page, 1);
    const std::string index = job.Finish();
    EXPECT_EQ(Count(index, "<sf:characterstyle sf:parent-ident=\"character-style-null\" sfa:ID=\"character-new-style-"), 5u);
    // Words without a tab get no space style: nothing would refer to it.
    EXPECT_EQ(Count(index, "sfa:ID=\"character-style-for-space"), 3u);
    // The number in a space style is the word's index on the page, with a hyphen in front for the
    // last word of a line. The words blank and end have indexes 3 and 4, so these are the names
    // their styles would have.
    EXPECT_EQ(index.find("character-style-for-space3"), std::string::npos);
    EXPECT_EQ(index.find("character-style-for-space-4"), std::string::npos);
    EXPECT_NE(index.find("<sf:span sf:style=\"character-new-style-36\">blank </sf:span>"), std::string::npos);
    // Goes through the character styles of the document and keeps those with the two prefixes
    // given to words and gaps; other styles may stand unused. The name of each one kept must be
    // referred to somewhere.
    for (size_t at = index.find("<sf:characterstyle "); at != std::string::npos;
         at = index.find("<sf:characterstyle ", at + 1)) {
        const size_t id = index.find("sfa:ID=\"", at) + 8;
        const std::string name = index.substr(id, index.find('"', id) - id);
        if (name.rfind("character-new-style-", 0) != 0 && name.rfind("character-style-for-space", 0) != 0) continue;
        EXPECT_NE(index.find("sf:style=\"" + name + "\""), std::string::npos) << name << " is written for nothing";
    }
    // Returns the text from the style's ID to the end of its element, or an empty string if there
    // is no such style. The assertion on last is needed because a search in an empty string would
    // also find no underline.
    auto style = [&index](const std::string& id) {
        size_t at = index.find("sfa:ID=\"" + id + "\"");
        return at == std::string::npos ? std::string() : index.substr(at, index.find("</sf:characterstyle>", at) - at);
    };
    // With underlined words on both sides the gap is underlined too; the step from u2 to plain
    // gives an explicit 0. The gap at the end of the line has no word behind it and sets no
    // underline at all.
    EXPECT_NE(style("character-style-for-space0").find("<sf:underline><sf:number sfa:number=\"1\""), std::string::npos);
    EXPECT_NE(style("character-style-for-space1").find("<sf:underline><sf:number sfa:number=\"0\""), std::string::npos);
    const std::string last = style("character-style-for-space-2");
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.find("<sf:underline>"), std::string::npos);
}

// ---------------------------------------------------------------- tables

namespace {
// Four row lines and four column lines make three by three cells, each 20 high and 100 wide. The
// caller adds the cells it needs.
CLogicTable* RuledTable() {
    auto* table = Table({100, 120, 140, 160}, {50, 150, 250, 350});
    return table;
}
}  // namespace

TEST(PagesWriterTables, BordersAreClaimedSegmentBySegment) {
    Job job(2);
    auto page = Page();
    auto* table = RuledTable();
    CLayout cellArea(52, 102, 40, 12);
    // A cell is given by first row, first column, last row and last column, counted from 1, so
    // this one spans the three rows of column 1. Style names end in the cell's place in the table,
    // counted from 0: merged is 0, neighbour 1 and blackLeft 2.
    auto* merged = Cell(*table, 1, 1, 3, 1,
                        Block(cellArea, {Section(cellArea, {Line({Word(L"merged", 52, 102, 30, 12)})})}));
    merged->m_attributes.m_leftColor = CColor(0, 0, 0, 255);
    merged->m_attributes.m_fLeftWidth = 1;
    merged->m_attributes.m_iLeftStyle = 2;
    merged->m_attributes.m_rightColor = CColor(255, 0, 0, 255);
    merged->m_attributes.m_fRightWidth = 2;
    auto* neighbour = Cell(*table, 1, 2, 1, 2);
    // This side lies on the same gridline as the right side of merged, and the two ask for
    // different colours. A segment can carry one style only, so the claim made by merged stands
    // and this one writes nothing.
    neighbour->m_attributes.m_leftColor = CColor(0, 0, 255, 255);
    neighbour->m_attributes.m_fLeftWidth = 2;
    auto* blackLeft = Cell(*table, 2, 2, 2, 2);
    blackLeft->m_attributes.m_leftColor = CColor(0, 0, 0, 1);
    blackLeft->m_attributes.m_fLeftWidth = 1;
    // Both sides have the same colour and width but not the same result: the right side gets a
    // border style, the left side does not. The solid black fill set below comes out as a null
    // fill.
    blackLeft->m_attributes.m_rightColor = CColor(0, 0, 0, 1);
    blackLeft->m_attributes.m_fRightWidth = 1;
    blackLeft->m_attributes.m_fillColor = CColor(0, 0, 0, 255);
    Cell(*table, 9, 9, 9, 9);  // outside the grid: skipped
    auto* section = Section(CLayout(50, 100, 300, 60), {table});
    page->m_lstTextFlows.push_back(Flow(CLayout(50, 100, 300, 60), {Block(CLayout(50, 100, 300, 60), {section})}));
    job.writer.WritePage(*page, 1);
    const std::string styles = job.GraphicStyles();
    EXPECT_EQ(Count(styles, "sfa:ID=\"SFTTableStyle-1\""), 1u);
    EXPECT_NE(styles.find("sfa:ID=\"table-border-ver-left-0-0\""), std::string::npos);
    EXPECT_NE(styles.find("sfa:ID=\"table-border-ver-right-0-0\""), std::string::npos);
    EXPECT_EQ(styles.find("table-border-ver-left-0-1"), std::string::npos);   // the shared edge went to the left cell
    EXPECT_EQ(styles.find("table-border-ver-left-0-2"), std::string::npos);   // plain black left side
    EXPECT_NE(styles.find("sfa:ID=\"table-border-ver-right-0-2\""), std::string::npos);
    EXPECT_NE(styles.find("sfa:ID=\"table-cell-style-0-2\"><sf:property-map><sf:fill><sf:null/></sf:fill>"),
              std::string::npos);
    const std::string drawables = job.Drawables(1);
    // A border along several rows is written as one piece for each row, here 0 to 1, 1 to 2 and 2
    // to 3, all naming the same style. Single pieces let different cells own different parts of
    // one gridline.
    EXPECT_NE(drawables.find("<sf:style-run sf:gridline-index=\"0\" sf:count=\"3\"><sf:vector-style-ref "
                             "sfa:IDREF=\"table-border-ver-left-0-0\" sf:start-index=\"0\" sf:stop-index=\"1\"/>"
                             "<sf:vector-style-ref sfa:IDREF=\"table-border-ver-left-0-0\" sf:start-index=\"1\" "
                             "sf:stop-index=\"2\"/><sf:vector-style-ref sfa:IDREF=\"table-border-ver-left-0-0\" "
                             "sf:start-index=\"2\" sf:stop-index=\"3\"/></sf:style-run>"),
              std::string::npos)
        << drawables;
    EXPECT_NE(drawables.find("<sf:style-run sf:gridline-index=\"1\" sf:count=\"3\">"), std::string::npos);
    // The table stands in the page's drawables before its flow's text box.
    EXPECT_LT(drawables.find("<sf:tabular-info"), drawables.find("<sf:drawable-shape"));
    EXPECT_NE(drawables.find("<sf:t sf:s=\"table-cell-style-0-0\" sf:row-span=\"3\""), std::string::npos);

    auto next = Page();
    auto* again = RuledTable();
    Cell(*again, 1, 1, 1, 1);
    auto* box = new CTextBox;
    // A text box may hold a table directly in place of a text block.
    box->m_pText = again;
    next->m_vecTextBoxes.push_back(box);
    job.writer.WritePage(*next, 2);
    const std::string later = job.GraphicStyles();
    // The shared table style appears once however many tables follow, while cell styles carry the
    // number of their table. That number runs on across pages; if it started again, both tables
    // would define table-cell-style-0-0.
    EXPECT_EQ(Count(later, "sfa:ID=\"SFTTableStyle-1\""), 1u);
    EXPECT_NE(later.find("sfa:ID=\"table-cell-style-1-0\""), std::string::npos);
    EXPECT_NE(job.Drawables(2).find("<sf:tabular-info sl:order=\"65536\">"), std::string::npos);
    EXPECT_EQ(job.writer.tableCount(), 2);
}

TEST(PagesWriterTables, CellTextLosesTheInsetAndTablesWithoutAGridAreLeftOut) {
    Job job(1);
    auto page = Page();
    auto* table = Table({100, 150}, {50, 350});
    CLayout area(52, 102, 40, 36);
    auto make = [&area](float left) {
        auto* section = Section(area, {Line({Word(L"x", 52, 102, 10, 12)})});
        section->m_fLeftIndent = left;
        return section;
    };
    // The inset of 2 is taken off the indent, so 5 becomes 3 and 1 becomes -1. An indent of 0
    // stays 0 and is not turned into -2.
    Cell(*table, 1, 1, 1, 1, Block(area, {make(5), make(1), make(0)}));
    // One row line encloses no row, so this table has no grid. It stands before the good table to
    // show that leaving it out does not stop the boxes that follow.
    auto* flat = Table({100}, {50, 60});
    auto* box = new CTextBox;
    box->m_pText = flat;
    page->m_vecTextBoxes.push_back(box);
    auto* tableBox = new CTextBox;
    tableBox->m_pText = table;
    page->m_vecTextBoxes.push_back(tableBox);
    job.writer.WritePage(*page, 1);
    const std::string index = job.Finish();
    EXPECT_EQ(Count(index, "<sf:tabular-info "), 1u);
    for (const char* left : {"3", "-1", "0"})
        EXPECT_NE(index.find(std::string("<sf:leftIndent><sf:number sfa:number=\"") + left + "\""), std::string::npos)
            << left;
}

TEST(PagesWriterTables, ATableInsideACellGetsANumberOfItsOwn) {
    Job job(1);
    auto page = Page();
    auto* outer = Table({100, 200}, {50, 350});
    auto* inner = Table({120, 140}, {60, 160});
    CLayout innerArea(60, 120, 100, 20);
    Cell(*inner, 1, 1, 1, 1, Block(innerArea, {Section(innerArea, {Line({Word(L"inner", 62, 122, 20, 12)})})}));
    CLayout area(52, 102, 296, 96);
    auto* holder = Section(area, {Line({Word(L"outer", 52, 102, 20, 12)})});
    // The inner table sits among the lines of the cell's section, so it is reached while the outer
    // one is being written. Each has a first cell, and with a shared table number both would
    // define the same cell style.
    holder->m_lstTextLines.push_back(inner);
    Cell(*outer, 1, 1, 1, 1, Block(area, {holder}));
    auto* box = new CTextBox;
    box->m_pText = outer;
    page->m_vecTextBoxes.push_back(box);
    job.writer.WritePage(*page, 1);
    const std::string index = job.Finish();
    EXPECT_EQ(Count(index, "<sf:tabular-info "), 2u);
    EXPECT_EQ(Count(index, "sfa:ID=\"table-cell-style-0-0\""), 1u);
    EXPECT_EQ(Count(index, "sfa:ID=\"table-cell-style-1-0\""), 1u);
    EXPECT_EQ(job.writer.tableCount(), 2);
    std::string report;
    // A separate script, found relative to the fixtures folder, checks the finished package as a
    // whole; it needs python3 at this path, and a result of 0 means success. Its error output is
    // joined to the report, which is shown on failure.
    EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 '" + (dvtest::FixturesDir() / ".." / ".." / "tools" / "check" / "pages_package.py").string() +
                                     "' '" + job.Output().string() + "' 2>&1",
                                 &report),
              0)
        << report;
}

// A page of many words writes its character styles to the fragment in
// pieces: every style arrives, once and in order, and the document holds.
TEST(PagesWriterText, APageOfManyWordsKeepsEveryStyleInOrder) {
    constexpr int kLines = 60, kWordsPerLine = 50;  // about 3 M characters of styles: several pieces
    Job job(1);
    auto page = Page();
    CLayout area(10, 10, 590, 12.0f * kLines);
    auto* section = Section(area, {});
    for (int line = 0; line < kLines; ++line) {
        auto* row = Line({});
        // Words are 10 wide and start 11 apart, so the last one on a line ends at 10 + 11 * 49 +
        // 10 = 559, inside the area that ends at 600.
        for (int k = 0; k < kWordsPerLine; ++k)
            row->m_lstTextWords.push_back(Word(L"w" + std::to_wstring(k), 10.0f + 11.0f * k, 10.0f + 12.0f * line, 10, 12));
        section->m_lstTextLines.push_back(row);
    }
    page->m_lstTextFlows.push_back(Flow(area, {Block(area, {section})}));
    ASSERT_TRUE(job.writer.WritePage(*page, 1));
    // The pieces all go to one fragment for the page, so the number of files does not depend on
    // the number of writes.
    ASSERT_EQ(job.writer.charaFiles().size(), 1u);
    const std::string index = job.Finish();
    ASSERT_FALSE(index.empty()) << job.writer.error();
    EXPECT_EQ(Count(index, "sfa:ID=\"character-new-style-"), size_t(kLines * kWordsPerLine));
    size_t at = 0;
    // Each search starts where the previous one hit, so a style out of order is not found. The IDs
    // run from 33 to 3032, and the closing quote in the pattern keeps 33 from matching 330.
    for (int k = 0; k < kLines * kWordsPerLine; ++k) {
        at = index.find("sfa:ID=\"character-new-style-" + std::to_string(k + 33) + "\">", at);
        ASSERT_NE(at, std::string::npos) << k;
    }
}

// The breaks that end paragraphs where a flow goes on elsewhere: the last
// paragraph of a text-box flow's block that is not its last ends in a
// column break; the line after a table in such a block starts with a
// column-break paragraph; the body flow of a page that is not the job's last
// ends in a section break.
TEST(PagesWriterText, BreaksWhereTheFlowGoesOn) {
    struct Case {
        const char* name;
        bool textBoxes;
        bool tableBeforeLine;  // the first block: a table, then its line
        const char* expected;  // in the page's drawables, or its body in paragraph layout
    };
    const Case cases[] = {
        {"column break ending a block", true, false, "first </sf:span><sf:contbr/></sf:p>"},
        {"column-break paragraph after a table", true, true,
         "<sf:p sf:style=\"paragraph-style-emptyspace\"><sf:contbr /></sf:p><sf:p sf:style=\"paragraph-new-style-33\">"
         "<sf:span sf:style=\"character-new-style-33\">first "},
        {"section break ending the body of a page", false, false, "first </sf:span><sf:sectbr /></sf:p>"},
    };
    for (const Case& item : cases) {
        // Two pages are announced but only the first is written, so this page does not count as
        // the last one and its body flow has to end in a section break.
        Job job(2, item.textBoxes);
        auto page = Page();
        CLayout left(50, 50, 200, 40), right(300, 50, 200, 40);
        auto* firstSection = Section(left, {});
        if (item.tableBeforeLine) {
            auto* table = Table({50, 60}, {50, 100});
            Cell(*table, 1, 1, 1, 1);
            firstSection->m_lstTextLines.push_back(table);
        }
        firstSection->m_lstTextLines.push_back(Line({Word(L"first", 50, 70, 20, 12)}));
        if (item.textBoxes)
            page->m_lstTextFlows.push_back(
                Flow(CLayout(50, 50, 450, 40), {Block(left, {firstSection}),
                                                Block(right, {Section(right, {Line({Word(L"second", 300, 50, 20, 12)})})})}));
        else
            page->m_lstTextFlows.push_back(Flow(left, {Block(left, {firstSection})}));
        ASSERT_TRUE(job.writer.WritePage(*page, 1)) << item.name;
        const std::string text = item.textBoxes ? job.Drawables(1) : job.Body();
        EXPECT_NE(text.find(item.expected), std::string::npos) << item.name << "\n" << text;
        // The flow's last block ends without a break.
        if (item.textBoxes) {
            EXPECT_NE(text.find("second </sf:span></sf:p>"), std::string::npos) << item.name;
        }
    }
}

// Line spacing by the section's rule: exact takes the section's spacing,
// multiple counts twelfths of the tallest word (18 is one and a half), and
// multiple 0 spaces nothing.
TEST(PagesWriterText, LineSpacingFollowsTheSectionsRule) {
    struct Case {
        int mode;
        float lineSpace;
        const char* amount;
    };
    // The words are 14 high. Exact spacing of 20 ignores that, multiple 18 gives 18 / 12 * 14 =
    // 21, and multiple 0 gives 0 instead of falling back to 14.
    for (const Case& item : {Case{emLineExact, 20, "20"}, Case{emLineMultiple, 18, "21"}, Case{emLineMultiple, 0, "0"}}) {
        Job job(1);
        auto page = Page();
        CLayout area(50, 50, 300, 30);
        page->m_lstTextFlows.push_back(Flow(
            area, {Block(area, {Section(area, {Line({Word(L"tall", 50, 50, 20, 14)}), Line({Word(L"next", 50, 64, 20, 14)})},
                                        item.mode, item.lineSpace)})}));
        job.writer.WritePage(*page, 1);
        const std::string index = job.Finish();
        // Both lines have the same height and form one paragraph, whose style is the first of the
        // job, number 33. The amount is looked for directly behind that ID, so the spacing of
        // another style cannot match.
        EXPECT_NE(index.find(std::string("sfa:ID=\"paragraph-new-style-33\"><sf:property-map><sf:lineSpacing>"
                                         "<sf:linespacing sf:amt=\"") +
                             item.amount + "\" sf:mode=\"absolute\"/>"),
                  std::string::npos)
            << item.mode << " " << item.lineSpace;
    }
}
