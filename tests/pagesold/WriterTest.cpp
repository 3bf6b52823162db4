// The text walkers and the document frame on hand-built OCR pages.
#include <filesystem>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "OldPagesTestPages.h"
#include "pagesold/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriterOld;
using namespace oldpagestest;
namespace fs = std::filesystem;

namespace {

// Runs jobs on one writer in a scratch folder of its own. Start opens a job, the tests feed pages
// to writer directly, and Finish writes the package, closes the writer and returns index.xml.
// Start may be called again for a second job with the same paths.
class Job {
public:
    // EXPECT, since ASSERT cannot be used in a constructor. All members exist by now, so Start can
    // use m_dir although it is declared last.
    explicit Job(int pages, bool textBoxes = false) { EXPECT_TRUE(Start(pages, textBoxes)); }
    bool Start(int pages, bool textBoxes = false) {
        PagesOldJobSetup setup;
        setup.pageCount = pages;
        setup.outputPath = FromUtf8(Output().string());
        setup.tempFolder = FromUtf8(m_dir.path().string() + "/");
        setup.widthFunc = FixedWidth;
        setup.useTextBoxes = textBoxes;
        return writer.InitPagesConvert(setup);
    }
    // index.xml of the written package, empty when none was written.
    std::string Finish() {
        // The argument names a place that is not meant to exist: the package must land at the path
        // from the setup, which is where it is read back.
        const bool ok = writer.WritePagesFile(L"/nonexistent/ignored");
        writer.Close();
        if (!ok) return {};
        std::string index;
        dvtest::RunCommand("unzip -p '" + Output().string() + "' index.xml", &index);
        return index;
    }
    fs::path Output() const { return m_dir / "out.pages"; }
    fs::path PackageDir() const { return m_dir / "TempCreateDir"; }

    CPagesWriter writer;

private:
    dvtest::ScratchDir m_dir;
};

size_t Count(const std::wstring& hay, const std::wstring& needle) {
    size_t found = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, at + needle.size())) ++found;
    return found;
}
// Both strings turn wide first, so the call goes to the overload above and not back to this one.
size_t Count(const std::string& hay, const std::string& needle) { return Count(FromUtf8(hay), FromUtf8(needle)); }

// A page of one flow of one block holding the given lines.
std::unique_ptr<CTextPage> TextPage(std::initializer_list<CTextBase*> lines) {
    auto page = Page();
    page->m_lstTextFlows.push_back(Flow({Block(CLayout(72, 72, 300, 100), lines)}));
    return page;
}

}  // namespace

// ---------------------------------------------------------------- gaps

TEST(OldPagesGaps, OrdinaryAndSymbolFonts) {
    CPaegsTextHelperOld text(FixedWidth);
    struct Case {
        float gap;
        const wchar_t* ordinary;
        float ordinaryCount;
        size_t symbolBlanks;
        float symbolCount;
    };
    // With a blank of 4 points the steps lie at 8 and 16, two and four blanks: 7.9 gives one
    // blank, 15.9 two, and 16 a tab that keeps the exact gap. The symbol rule goes on with blanks,
    // so 18 becomes five of them and the gap is set to 20. A negative gap becomes 0 under the
    // first rule and stays -2 under the second.
    const Case cases[] = {
        {0, L"", 0, 0, 0},        {-2, L"", 0, 0, -2},     {3, L" ", 4, 1, 4},
        {7.9f, L" ", 4, 1, 4},    {8, L"  ", 8, 2, 8},     {15.9f, L"  ", 8, 2, 8},
        {16, L"<sf:tab />", 16, 4, 16}, {18, L"<sf:tab />", 18, 5, 20}, {100, L"<sf:tab />", 100, 25, 100},
    };
    for (const auto& c : cases) {
        std::vector<float> stops;
        WordGap gap{c.gap, 50.0f, &stops};
        EXPECT_EQ(text.GetSpaceStr(gap, 4.0f), c.ordinary) << c.gap;
        EXPECT_FLOAT_EQ(gap.gap, c.ordinaryCount) << c.gap;
        EXPECT_EQ(stops.size(), std::wstring(c.ordinary) == L"<sf:tab />" ? 1u : 0u) << c.gap;
        // Each call overwrites its gap with the width it really used, so the second rule starts
        // from c.gap again.
        float symbol = c.gap;
        EXPECT_EQ(text.GetSpaceNoUseTabStr(symbol, 4.0f), std::wstring(c.symbolBlanks, L' ')) << c.gap;
        EXPECT_FLOAT_EQ(symbol, c.symbolCount) << c.gap;
    }
    std::vector<float> stops;
    // With no blank width there is nothing to count in, so even 3 points, which gave one blank
    // above, become a tab.
    WordGap unmeasured{3.0f, 0.0f, &stops};
    EXPECT_EQ(text.GetSpaceStr(unmeasured, 0.0f), L"<sf:tab />");
}

TEST(OldPagesGaps, SymbolRuleOnlyForTheNamedFonts) {
    CPaegsTextHelperOld text(FixedWidth);
    std::unique_ptr<CTextWord> previous(Word(L"a", 0, 0));
    for (const auto& [font, tab] : {std::pair{L"Wingdings3", false}, {L"Wingdings", true}}) {
        std::unique_ptr<CTextWord> word(Word(L"x", 100, 0, 12, font));
        // Four blanks of a 12-point word, where the two rules part: a tab for one font, blanks for
        // the other. It is set anew in each round because the call changes it.
        float gap = 16;
        std::vector<float> stops;
        const std::wstring spans = text.GetTextWordsStr(*word, *previous, L"w", L"s", gap, stops, {});
        EXPECT_EQ(spans.find(L"<sf:tab />") != std::wstring::npos, tab) << font;
    }
}

TEST(OldPagesGaps, BlankIsMeasuredInThePreviousWordsFont) {
    CPaegsTextHelperOld text(FixedWidth);
    std::unique_ptr<CTextWord> large(Word(L"BIG", 0, 0, 36));   // blank 12
    std::unique_ptr<CTextWord> small(Word(L"s", 100, 0, 12));   // blank 4
    // 20 is five blanks of 4 but less than two of 12, so a rule reading the current word's font
    // would give a tab.
    float gap = 20;  // a tab after a small word, one blank after a large one
    std::vector<float> stops;
    const std::wstring spans = text.GetTextWordsStr(*small, *large, L"w", L"s", gap, stops, {});
    // The blank rides in the word's span; an empty span of the space style
    // would draw nothing and only keep a style alive.
    EXPECT_EQ(spans, L"<sf:span sf:style=\"w\"> s</sf:span>");
    EXPECT_FLOAT_EQ(gap, 12);
}

TEST(OldPagesGaps, TabStopsArePageOrBoxPositions) {
    // Paragraph layout: a word at 72 after a 3-point blank is a tab to 72.
    Job body(1);
    auto page = TextPage({Line({Word(L"Hello", 72, 72)})});
    body.writer.WritePage(*page, 1);
    EXPECT_NE(body.writer.bodyText().find(L"<sf:tab />"), std::wstring::npos);
    EXPECT_NE(body.writer.paragraphStyles().find(L"<sf:tabstop sf:pos=\"72\""), std::wstring::npos);
    // Text box: the same word in a block starting at 70 is one blank.
    Job boxed(1, true);
    auto boxPage = Page();
    boxPage->m_lstTextFlows.push_back(Flow({Block(CLayout(70, 72, 300, 20), {Line({Word(L"Hello", 72, 72)})})}));
    boxed.writer.WritePage(*boxPage, 1);
    EXPECT_EQ(boxed.writer.pageGroups().find(L"<sf:tab />"), std::wstring::npos);
    EXPECT_NE(boxed.writer.pageGroups().find(L"> Hello</sf:span>"), std::wstring::npos);
}

// ---------------------------------------------------------------- vertical gaps and lines

TEST(OldPagesText, VerticalGaps) {
    Job job(1);
    const std::wstring standard = L"paragraph-style-emptyspace";
    struct Case {
        float gap;
        size_t standardCount;
        size_t otherCount;
    };
    // Ten points go into a standard paragraph and the rest into one of its own height: 25 is 2
    // times 10 and 5, 20 leaves no rest, 7.5 is all rest. A gap of 0 still gives one paragraph, a
    // negative one gives none.
    const Case cases[] = {{25, 2, 1}, {20, 2, 0}, {7.5f, 0, 1}, {0, 0, 1}, {-3, 0, 0}};
    for (const auto& c : cases) {
        const std::wstring text = job.writer.GetEmptyParagraphElements(c.gap);
        EXPECT_EQ(Count(text, standard), c.standardCount) << c.gap;
        EXPECT_EQ(Count(text, L"paragraph-empty-new-style-"), c.otherCount) << c.gap;
        EXPECT_EQ(Count(text, L"<sf:br/>"), c.standardCount + c.otherCount) << c.gap;
    }
    // The styles gather over all calls of the loop: 7.5 comes from the third case and 5 from the
    // rest of 25.
    EXPECT_NE(job.writer.emptyLineStyles().find(L"sf:amt=\"7.5\""), std::wstring::npos);
    EXPECT_NE(job.writer.emptyLineStyles().find(L"sf:amt=\"5\""), std::wstring::npos);
}

TEST(OldPagesText, LinksRunOverWordsWithOneTarget) {
    Job job(1);
    auto link = [](CTextWord* word, int type, const std::wstring& target) {
        word->m_link.m_iLinkType = type;
        word->m_link.m_strLinkTarget = target;
        return word;
    };
    auto line = std::unique_ptr<CTextLine>(Line({link(Word(L"one", 0, 0), 1, L"http://a.example/?x=1&y=\"2\""),
                                                 link(Word(L"two", 30, 0), 1, L"http://a.example/?x=1&y=\"2\""),
                                                 link(Word(L"three", 60, 0), 1, L"http://a.example/?x=1&y=\"2\""),
                                                 Word(L"plain", 100, 0), link(Word(L"mail", 140, 0), 2, L"a@b.example"),
                                                 link(Word(L"page", 180, 0), 3, L"2"),
                                                 link(Word(L"web", 220, 0), 1, L"http://c.example")}));
    // Starts at a value these words cannot have, so that 14.4 at the end shows the call replaced
    // it.
    float height = 100;
    float width = 0;
    std::vector<float> stops;
    const std::wstring text = job.writer.GetPdfWords(*line, height, width, WordPlacement{}, stops);
    // One link for the run of three words, one for the mail address and one for the last web
    // target. The word with link type 3 gets none.
    EXPECT_EQ(Count(text, L"<sf:link "), 3u);
    EXPECT_NE(text.find(L"<sf:link href=\"http://a.example/?x=1&amp;y=&quot;2&quot;\"><sf:span"), std::wstring::npos);
    const size_t firstEnd = text.find(L"</sf:link>");
    EXPECT_LT(text.find(L"three"), firstEnd);
    EXPECT_GT(text.find(L"plain"), firstEnd);
    EXPECT_NE(text.find(L"href=\"mailto:a@b.example?subject=email%20subject\""), std::wstring::npos);
    EXPECT_NE(text.find(L"<sf:link href=\"http://c.example\"><sf:span sf:style=\"character-style-for-space6\">"),
              std::wstring::npos);
    // Each word its own space style; the line is as high as its lowest word.
    EXPECT_EQ(job.writer.spaceStyleCount(), 7);
    EXPECT_FLOAT_EQ(height, 12 * 1.2f);
}

TEST(OldPagesText, EscapedWordsDropForbiddenCharacters) {
    Job job(1);
    auto page = TextPage({Line({Word(L"a<b&\"c\"\x01", 72, 72), Word(L"\x2022", 140, 72)})});
    job.writer.WritePage(*page, 1);
    const std::wstring& body = job.writer.bodyText();
    // The span ends right behind the quote, so the control character, which XML 1.0 does not allow
    // even as a reference, goes without a substitute.
    EXPECT_NE(body.find(L"a&lt;b&amp;&quot;c&quot;</sf:span>"), std::wstring::npos);
    // The bullet is written as a middle dot, code 183.
    EXPECT_NE(body.find(L"&#183;"), std::wstring::npos);
    EXPECT_EQ(body.find(L'\x01'), std::wstring::npos);
}

TEST(OldPagesText, UnmeasurableWordsGiveHeightZeroAndTabs) {
    Job job(1);
    auto page = TextPage({Line({Word(L"x", 72, 72, 12, L"Unmeasurable"), Word(L"y", 80, 72, 12, L"Unmeasurable")})});
    job.writer.WritePage(*page, 1);
    EXPECT_NE(job.writer.paragraphStyles().find(L"sf:amt=\"0\""), std::wstring::npos);
    EXPECT_EQ(Count(job.writer.bodyText(), L"<sf:tab />"), 2u);
}

TEST(OldPagesText, TextBoxesGeometryAndAngle) {
    CPaegsTextHelperOld text(FixedWidth);
    ShapeElement shape;
    // The natural size drops the fractions, 100 by 12; the size and the path keep them.
    shape.width = shape.pathWidth = 100.7f;
    shape.height = shape.pathHeight = 12.25f;
    shape.order = 65535;
    const std::wstring plain = text.GetTextBoxElements(shape);
    // rfind from position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(plain.rfind(L"<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"65535\"><sf:geometry>"
                          L"<sf:naturalSize sfa:w=\"100\" sfa:h=\"12\"/><sf:size sfa:w=\"100.7\" sfa:h=\"12.25\"/>"
                          L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry><sf:style>"
                          L"<sf:graphic-style-ref sfa:IDREF=\"textbox-style-1\"/></sf:style><sf:path><sf:bezier-path>"
                          L"<sf:bezier sfa:path=\"M 0 12.25 L 100.7 12.25 L 100.7 0 L 0 0 Z M 0 12.25\"/>",
                          0),
              0u);
    shape.angle = 90;
    EXPECT_NE(text.GetTextBoxElements(shape).find(L"<sf:geometry sf:angle=\"90\">"), std::wstring::npos);
    shape.angle = 0;
    EXPECT_EQ(text.GetTextBoxElements(shape).find(L"sf:angle"), std::wstring::npos);
}

TEST(OldPagesText, LineTextBoxesOfAPage) {
    Job job(1);
    auto page = Page();
    // This job uses paragraph layout, yet a box in the page's own list is drawn as a shape. The
    // angle belongs to the box and not to the line in it.
    auto* box = new CTextBox;
    box->m_pText = Line({Word(L"Up", 300, 300)});
    box->m_layout = CLayout(300, 300, 20, 40);
    box->m_iAngle = 90;
    page->m_vecTextBoxes.push_back(box);
    job.writer.WritePage(*page, 1);
    const std::wstring& groups = job.writer.pageGroups();
    EXPECT_NE(groups.find(L"<sl:page-group sl:page=\"1\"><sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"65535\">"
                          L"<sf:geometry sf:angle=\"90\">"),
              std::wstring::npos);
    EXPECT_NE(groups.find(L"sf:kind=\"textbox\""), std::wstring::npos);
}

// ---------------------------------------------------------------- frame

TEST(OldPagesFrame, EmptyPagesAndSectionBreaks) {
    Job job(3);
    for (int page = 1; page <= 3; ++page) job.writer.WritePage(*Page(), page);
    const std::wstring& body = job.writer.bodyText();
    // Breaks stand between sections, so three pages have two. The page index counts from 0, though
    // WritePage is given numbers from 1.
    EXPECT_EQ(Count(body, L"<sf:page-start"), 3u);
    EXPECT_EQ(Count(body, L"<sf:sectbr />"), 2u);
    EXPECT_NE(body.find(L"<sf:page-start sf:page-index=\"0\"/><sf:section sf:name=\"Blank\" sf:style=\"section-style-0\">"
                        L"<sf:layout sf:style=\"layout-style-20\"><sf:p sf:style=\"paragraph-empty-new-style-1\">"
                        L"<sf:br/><sf:sectbr /></sf:p>"),
              std::wstring::npos);
    EXPECT_NE(body.find(L"sf:page-index=\"2\""), std::wstring::npos);
    // With no drawable on any page, the index below must hold neither the text box style nor a
    // drawables element.
    EXPECT_TRUE(job.writer.pageGroups().empty());
    const std::string index = job.Finish();
    EXPECT_EQ(index.find("textbox-style-1"), std::string::npos);
    EXPECT_EQ(index.find("<sl:drawables>"), std::string::npos);
}

TEST(OldPagesFrame, ParagraphPagesEndWithALineSectionBreak) {
    Job job(2);
    for (int number = 1; number <= 2; ++number) {
        auto page = TextPage({Line({Word(L"first", 72, 72)}), Line({Word(L"second", 72, 90)})});
        job.writer.WritePage(*page, number);
    }
    const std::wstring& body = job.writer.bodyText();
    // The two spellings tell the cases apart: without a blank the break stands at the end of a
    // text line's paragraph, with a blank in an empty paragraph. Pages of text use the first only.
    EXPECT_EQ(Count(body, L"<sf:sectbr/></sf:p>"), 1u);
    EXPECT_EQ(Count(body, L"<sf:sectbr />"), 0u);
    // A line is 14.4 high: 72 from the top gives 7 standard and one 2-point empty paragraph.
    EXPECT_NE(body.find(L"paragraph-style-emptyspace"), std::wstring::npos);
}

TEST(OldPagesFrame, TextBoxLayoutClosesEachPageWithAnEmptyParagraph) {
    Job job(2, true);
    for (int number = 1; number <= 2; ++number) {
        auto page = TextPage({Line({Word(L"boxed", 72, 72)})});
        job.writer.WritePage(*page, number);
    }
    EXPECT_EQ(Count(job.writer.bodyText(), L"<sf:sectbr />"), 1u);
    EXPECT_EQ(Count(job.writer.bodyText(), L"boxed"), 0u);
    // The drawing order starts again at 65535 on each page.
    EXPECT_EQ(Count(job.writer.pageGroups(), L"sl:order=\"65535\""), 2u);
    EXPECT_NE(job.writer.pageGroups().find(L"<sl:page-group sl:page=\"2\">"), std::wstring::npos);
    const std::string index = job.Finish();
    EXPECT_EQ(Count(index, "sfa:ID=\"textbox-style-1\""), 1u);
    // The drawables stand before the body text.
    EXPECT_LT(index.find("<sl:drawables>"), index.rfind("<sf:text-storage sf:kind=\"body\">"));
}

TEST(OldPagesFrame, PrintInfoIsTheWidestByTheHighest) {
    Job job(2);
    // Neither page has the size the index must name: 842 comes from the second page and 792 from
    // the first.
    job.writer.WritePage(*Page(612, 792), 1);
    job.writer.WritePage(*Page(842, 595), 2);
    const std::string index = job.Finish();
    EXPECT_NE(index.find("<sl:slprint-info sl:page-width=\"842.000\" sl:page-height=\"792.000\" sl:page-scale=\"1\">"
                         "<sf:page-margins sf:top=\"0\" sf:left=\"0\" sf:bottom=\"0\" sf:right=\"0\" sf:header=\"0\" "
                         "sf:footer=\"0\"/></sl:slprint-info>"),
              std::string::npos);
    EXPECT_EQ(index.rfind("<?xml version=\"1.0\" ?><sl:document xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\" "
                          "xmlns:sf=\"http://developer.apple.com/namespaces/sf\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  "
                          "xmlns:sl=\"http://developer.apple.com/namespaces/sl\" sl:version=\"92008102400\" "
                          "sl:generator=\"slingshot\"><sl:publication-info>",
                          0),
              0u);
    // 14 is the length of the closing tag, so nothing may follow it.
    EXPECT_EQ(index.substr(index.size() - 14), "</sl:document>");
}

TEST(OldPagesFrame, AJobAfterACancelledOneStartsFresh) {
    Job reference(1);
    reference.writer.WritePage(*TextPage({Line({Word(L"same", 72, 72)})}), 1);
    const std::string expected = reference.Finish();

    Job job(5);
    // One page of five, in a font size of 30 that the reference does not use, so styles or counts
    // left over would show in the comparison below.
    job.writer.WritePage(*TextPage({Line({Word(L"cancelled", 72, 72, 30)})}), 1);  // no final call
    // The same writer starts again with no Close between, and must empty the package folder
    // itself.
    ASSERT_TRUE(job.Start(1));
    EXPECT_TRUE(fs::is_empty(job.PackageDir()));
    job.writer.WritePage(*TextPage({Line({Word(L"same", 72, 72)})}), 1);
    // The whole index is compared, so style numbers, drawing order and page size must all start
    // over.
    EXPECT_EQ(job.Finish(), expected);
    EXPECT_FALSE(fs::exists(job.PackageDir()));
}

TEST(OldPagesFrame, ThePackageHoldsOnlyTheIndex) {
    Job job(1);
    job.writer.WritePage(*Page(), 1);
    ASSERT_FALSE(job.Finish().empty());
    std::string listing;
    dvtest::RunCommand("unzip -Z1 '" + job.Output().string() + "'", &listing);
    EXPECT_EQ(listing, "index.xml\n");
}

TEST(OldPagesFrame, FailedWritesFailTheJobAndLeaveNothing) {
    {
        Job job(1);
        job.writer.WritePage(*Page(), 1);
        // Placed after the page is written and before the final call, so that writing the index is
        // what fails. The package folder must go even so, with the planted folder in it.
        fs::create_directories(job.PackageDir() / "index.xml");  // a folder where the file must go
        EXPECT_FALSE(job.writer.WritePagesFile(L""));
        EXPECT_FALSE(job.writer.error().empty());
        EXPECT_FALSE(fs::exists(job.Output()));
        EXPECT_FALSE(fs::exists(job.PackageDir()));
    }
    {
        Job job(1);
        job.writer.WritePage(*Page(), 1);
        // This time the obstacle is at the output path, not in the package folder, which must
        // still be removed. The output is not checked, since the test itself put a folder there.
        fs::create_directories(job.Output());  // the destination is taken by a folder
        EXPECT_FALSE(job.writer.WritePagesFile(L""));
        EXPECT_FALSE(job.writer.error().empty());
        EXPECT_FALSE(fs::exists(job.PackageDir()));
    }
}
