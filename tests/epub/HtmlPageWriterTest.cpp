/*
 * Checks the XHTML of single pages against exact expected text: framing, breaks, pictures,
 * escaping, gaps between words, text styles and links. A test builds a page model and runs it
 * through WritePage with options and a page state. The state goes both ways: it brings in link
 * destinations and comes back with the anchors written, the destinations still open and the
 * picture count. Links inside the book need a second step, ResolvePageLinks, which puts in the
 * file of each anchor. The last test holds a crowded page against a plain scan built on FindImage.
 */
#include "epub/HtmlPageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <list>
#include <locale>
#include <random>
#include <regex>

#include "tests/epub/EpubTestPages.h"

using namespace epubtest;
using nsEPubWriter::CHtmlPageWriter;
using nsEPubWriter::SPageLink;
using nsEPubWriter::SPageState;
using nsEPubWriter::SPageWriteOptions;

namespace {

// Stops after the closing head tag; the tests add the body tag themselves because it belongs to
// the frame of a first page.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"\n"
    "\t\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "\t<head>\n"
    "\t\t<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\n"
    "\t\t<title></title>\n"
    "\t</head>\n";

// first and last keep their defaults, under which a page yields just its div, with neither head
// nor closing tags.
SPageWriteOptions Middle(bool addWhiteLine = false) {
    SPageWriteOptions o;
    o.addWhiteLine = addWhiteLine;
    return o;
}

// Each call starts from an empty state and drops it afterwards, so tests that need destinations,
// anchors or the counter make their own state.
std::string Write(const CTextPage& page, const SPageWriteOptions& options = Middle()) {
    SPageState state;
    return CHtmlPageWriter::WritePage(page, state, options);
}

std::string InDiv(const std::string& content) { return "\t<div>\n" + content + "\t</div>\n"; }

// Page links resolved as if every anchor stood in file 1.
std::string AllInFileOne(const std::string& text) {
    // The callback takes an anchor number and returns the number of the file holding it; 0 means
    // that no file does.
    return CHtmlPageWriter::ResolvePageLinks(text, [](int) { return 1; });
}

}  // namespace

TEST(HtmlPageWriter, HeadIsValidXhtml11) { EXPECT_EQ(CHtmlPageWriter::writeHead(), kHead); }

TEST(HtmlPageWriter, FramingFollowsFirstAndLast) {
    auto page = MakePage();
    AddBlock(*page, {MakeSection({{{L"word", 72, 72, 30, 12}}})});
    const std::string body = InDiv("\t\tword<br/>\n");
    struct Case {
        bool first, last;
        std::string want;
    } cases[] = {
        {true, true, kHead + "\t<body>\n" + body + "\t</body>\n</html>"},
        {true, false, kHead + "\t<body>\n" + body},
        {false, true, body + "\t</body>\n</html>"},
        {false, false, body},
    };
    for (const Case& c : cases) {
        SPageWriteOptions o;
        o.first = c.first;
        o.last = c.last;
        o.addWhiteLine = false;
        EXPECT_EQ(Write(*page, o), c.want) << c.first << c.last;
    }
}

TEST(HtmlPageWriter, OneBoldWordWithAndWithoutBlankLine) {
    auto page = MakePage();
    WordAt w{L"word", 72, 72, 30, 12};
    w.bold = true;
    AddBlock(*page, {MakeSection({{w}})});
    EXPECT_EQ(Write(*page, Middle(true)), InDiv("\t\t<b>word</b><br/>\n<br/>\n"));
    EXPECT_EQ(Write(*page, Middle(false)), InDiv("\t\t<b>word</b><br/>\n"));
}

TEST(HtmlPageWriter, TwoPicturesWithoutFlowsLeftmostFirst) {
    auto page = MakePage();
    // Picture 1 comes first in the list and stands higher, yet picture 2 leads because its left
    // edge 72 is smaller than 300.
    page->m_lstImages.push_back(MakePicture(1, 300, 100, 50, 40));
    page->m_lstImages.push_back(MakePicture(2, 72, 400, 60, 30));
    SPageState state;
    EXPECT_EQ(CHtmlPageWriter::WritePage(*page, state, Middle()),
              InDiv("<img src=\"../Images/2.jpg\" width=\"60\" height=\"30\" alt=\"\"/><br/>\n"
                    "<img src=\"../Images/1.jpg\" width=\"50\" height=\"40\" alt=\"\"/><br/>\n"));
    EXPECT_EQ(state.pictureCounter, 2);
}

TEST(HtmlPageWriter, PicturePlacementBySectionPosition) {
    auto page = MakePage();
    // Beside the section and further left: before it. Below everything: last.
    page->m_lstImages.push_back(MakePicture(1, 20, 100, 40, 40));
    page->m_lstImages.push_back(MakePicture(2, 300, 600, 40, 40));
    // The section reaches from 100 to 112. Picture 1 starts at the same height but left of 72, so
    // it goes before the text; picture 2 starts at 600, below the section, and waits until the
    // end.
    AddBlock(*page, {MakeSection({{{L"text", 72, 100, 30, 12}}})});
    EXPECT_EQ(Write(*page), InDiv("<img src=\"../Images/1.jpg\" width=\"40\" height=\"40\" alt=\"\"/><br/>\n"
                                  "\t\ttext<br/>\n"
                                  "<img src=\"../Images/2.jpg\" width=\"40\" height=\"40\" alt=\"\"/><br/>\n"));
}

TEST(HtmlPageWriter, FindImageTakesSmallestLeftEdgeStably) {
    auto a = std::unique_ptr<CImage>(MakePicture(1, 100, 10, 10, 10));
    auto b = std::unique_ptr<CImage>(MakePicture(2, 50, 20, 10, 10));
    auto c = std::unique_ptr<CImage>(MakePicture(3, 50, 30, 10, 10));
    auto below = std::unique_ptr<CImage>(MakePicture(4, 0, 500, 10, 10));
    // FindImage takes the picture it returns out of this list, which is why repeated calls move
    // on. The list holds plain pointers, and the unique_ptrs above keep the pictures alive.
    std::list<CImage*> pictures{a.get(), b.get(), c.get(), below.get()};
    const nsPDFData::CLayout box(72, 200, 100, 20);
    // Pictures 2 and 3 share the left edge 50, so list order decides and 2 comes first. Picture 1
    // at 100 starts right of the box's 72 but is still taken, since it ends at 20, above the box's
    // top at 200.
    EXPECT_EQ(CHtmlPageWriter::FindImage(box, pictures), b.get());
    EXPECT_EQ(CHtmlPageWriter::FindImage(box, pictures), c.get());
    EXPECT_EQ(CHtmlPageWriter::FindImage(box, pictures), a.get());
    // The picture below the box stops the search.
    EXPECT_EQ(CHtmlPageWriter::FindImage(box, pictures), nullptr);
    EXPECT_EQ(pictures.size(), 1u);
}

TEST(HtmlPageWriter, PictureWidthIsCutToWholePixels) {
    auto page = MakePage();
    // Both sizes would round up, so the expected 99 and 50 show that the fraction is dropped.
    CImage* p = MakePicture(7, 72, 72, 99.9f, 50.99f);
    page->m_lstImages.push_back(p);
    EXPECT_EQ(Write(*page), InDiv("<img src=\"../Images/7.jpg\" width=\"99\" height=\"50\" alt=\"\"/><br/>\n"));
}

TEST(HtmlPageWriter, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string this pointer refers to, so its text is
    // copied first.
    std::string saved = previous ? previous : "C";
    try {
        // With German digit grouping a number such as 12345 could come out as 12.345, which would
        // break the file name. The constructor throws when the locale is not installed.
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::exception&) {
        FAIL() << "de_DE.UTF-8 is not generated (tools/setup generates it)";
    }
    auto page = MakePage();
    page->m_lstImages.push_back(MakePicture(12345, 72, 72, 1234.5f, 10));
    // The page is written under the German locale but compared after the restore, so a failed
    // comparison cannot leave the locale changed for later tests.
    const std::string text = Write(*page);
    // Setting a named global C++ locale also sets the C locale, so the saved C locale has to be
    // put back after this call, not before.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, InDiv("<img src=\"../Images/12345.jpg\" width=\"1234\" height=\"10\" alt=\"\"/><br/>\n"));
}

TEST(HtmlPageWriter, HtmlFilterEscapesFourCharacters) {
    EXPECT_EQ(CHtmlPageWriter::HtmlFilter("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(CHtmlPageWriter::HtmlFilter("x>y \xE2\x80\xA2 it's"), "x&gt;y \xE2\x80\xA2 it's");
}

TEST(HtmlPageWriter, WordTextIsEscapedAndForbiddenCharactersDropped) {
    auto page = MakePage();
    std::wstring text = L"a<b & \"c\"";
    std::wstring dirty = L"x";
    dirty += wchar_t(0x01);
    dirty += wchar_t(0x0B);
    dirty += wchar_t(0xFFFE);
    // The null is added as a single character because a literal would end at it. XML 1.0 allows
    // none of the four characters added here.
    dirty += L'\0';
    dirty += L"y\u2022";
    AddBlock(*page, {MakeSection({{{text, 72, 72, 60, 12}}}), MakeSection({{{dirty, 72, 100, 60, 12}}})});
    EXPECT_EQ(Write(*page), InDiv("\t\ta&lt;b &amp; &quot;c&quot;<br/>\n\t\txy\xE2\x80\xA2<br/>\n"));
}

// Blanks between words: none before the first word of a section, always
// before the first and the last word of a line, otherwise only for a gap
// wider than 0.3 of the previous word's average character width, or, where
// CJK text meets other text, wider than a tenth of the type size.
TEST(HtmlPageWriter, WordGapsAndLineJoins) {
    // The outer lists are the lines of one section, the inner ones their words. In the first case
    // "ef" starts at 43.5, 3.5 past the end at 40 and over the limit of 3; in the second the gap
    // is 2.9. Between CJK and Latin the limit is a tenth of the type size 10, so 1: "2026" at
    // 82.07 follows text ending at 80 and gets its blank for a gap of 2.07, while a gap of 0.05
    // gets none.
    struct Case {
        const char* name;
        std::vector<std::vector<WordAt>> lines;
        std::string want;
    } cases[] = {
        // "abcd" is 40 wide: 10 per character, so the threshold is 3.
        {"gap above the threshold", {{{L"abcd", 0, 0, 40, 10}, {L"ef", 43.5f, 0, 20, 10}, {L"g", 80, 0, 10, 10}}},
         "abcd ef g"},
        {"gap below the threshold", {{{L"abcd", 0, 0, 40, 10}, {L"ef", 42.9f, 0, 20, 10}, {L"g", 80, 0, 10, 10}}},
         "abcdef g"},
        {"last word always", {{{L"ab", 0, 0, 20, 10}, {L"cd", 20, 0, 20, 10}}}, "ab cd"},
        {"latin lines join with a blank", {{{L"one", 0, 0, 30, 10}}, {{L"two", 0, 20, 30, 10}}}, "one  two"},
        {"CJK lines join without one",
         {{{L"\u4E00\u4E8C", 0, 0, 20, 10}}, {{L"\u4E09", 0, 20, 10, 10}}},
         "\xE4\xB8\x80\xE4\xBA\x8C \xE4\xB8\x89"},
        {"U+2E7F still joins", {{{L"a\u2E7F", 0, 0, 20, 10}}, {{L"b", 0, 20, 10, 10}}}, "a\xE2\xB9\xBF  b"},
        // 数字 2026 和英文 report 混排 in one CJK font at 10 pt (the boxes of a
        // real page): the blanks are narrower than 0.3 of a CJK character.
        {"blanks where CJK meets latin",
         {{{L"\u6570\u5B57", 60, 0, 20, 10}, {L"2026", 82.07f, 0, 19.44f, 10}, {L"\u548C\u82F1\u6587", 102.62f, 0, 30, 10},
           {L"report", 134.69f, 0, 25.06f, 10}, {L"\u6DF7\u6392", 160.92f, 0, 20, 10}}},
         "\xE6\x95\xB0\xE5\xAD\x97 2026 \xE5\x92\x8C\xE8\x8B\xB1\xE6\x96\x87 report \xE6\xB7\xB7\xE6\x8E\x92"},
        {"touching CJK and latin stay joined",
         {{{L"\u5171", 0, 0, 10, 10}, {L"2026", 10.05f, 0, 20, 10}, {L"\u5E74", 30.05f, 0, 10, 10}, {L"x", 50, 0, 5, 10}}},
         "\xE5\x85\xB1" "2026" "\xE5\xB9\xB4 x"},
    };
    // Latin lines meet with two blanks, one from the join and one from the word at the line's
    // edge; CJK lines lose the join's blank and keep the other.
    for (const Case& c : cases) {
        auto page = MakePage();
        AddBlock(*page, {MakeSection(c.lines)});
        EXPECT_EQ(Write(*page), InDiv("\t\t" + c.want + "<br/>\n")) << c.name;
    }
}

TEST(HtmlPageWriter, BoldItalicRunsAndWebAndMailLinks) {
    auto page = MakePage();
    WordAt bold{L"Bold", 0, 0, 40, 10};
    bold.bold = true;
    WordAt italic{L"it", 50, 0, 20, 10};
    italic.italic = true;
    WordAt web1{L"see", 80, 0, 30, 10};
    web1.linkType = 1;
    // A URI holds no quote, blank or angle bracket: they are percent-encoded,
    // and what stays ("&", "'") is escaped for the attribute.
    web1.target = L"https://example.org/?a=1&b=\"2\" <c> it's";
    // The copy keeps type and target, so both words share one link element, and the bold set below
    // opens and closes inside it.
    WordAt web2 = web1;
    web2.text = L"here";
    web2.x = 120;
    web2.bold = true;
    WordAt mail{L"me", 170, 0, 20, 10};
    mail.linkType = 2;
    mail.target = L"help@example.org";
    WordAt plain{L"end", 200, 0, 30, 10};
    // The blank between two words belongs to the run of the word before it, so it stands inside
    // that run's closing tag.
    AddBlock(*page, {MakeSection({{bold, italic, web1, web2, mail, plain}})});
    EXPECT_EQ(Write(*page),
              InDiv("\t\t<b>Bold </b><i>it </i><a href=\"https://example.org/?a=1&amp;b=%222%22%20%3Cc%3E%20it's\">see "
                    "<b>here </b></a><a href=\"mailto:help@example.org\">me </a>end<br/>\n"));
}

TEST(HtmlPageWriter, OnlyWebAddressesBecomeLinks) {
    auto page = MakePage();
    WordAt w{L"click", 0, 0, 40, 10};
    w.linkType = 1;
    w.target = L"javascript:alert(1)";
    AddBlock(*page, {MakeSection({{w}})});
    EXPECT_EQ(Write(*page), InDiv("\t\tclick<br/>\n"));
}

TEST(HtmlPageWriter, PageLinkAnchorsStandEmptyBeforeTheSection) {
    auto page = MakePage();
    WordAt chapter{L"Chapter", 72, 100, 60, 12};
    WordAt link{L"Three", 72, 300, 60, 12};
    link.linkType = 3;
    // The reference takes its number from here: the result points at C4, and the target text 3
    // does not show up in it.
    link.linkNum = 4;
    link.target = L"3";
    AddBlock(*page, {MakeSection({{chapter}}), MakeSection({{link}})});
    SPageState state;
    state.links.push_back(SPageLink{3, 1, 50});    // above the first section's bottom
    state.links.push_back(SPageLink{5, 1, 105});   // inside the first section
    state.links.push_back(SPageLink{6, 1, 200});   // above the second
    state.links.push_back(SPageLink{9, 1, 700});   // below everything: moved on
    // A destination goes to the first section whose bottom lies below it. The sections end at 112
    // and 312, so 50 and 105 go to the first, 200 to the second, and 700 finds none.
    const std::string text = CHtmlPageWriter::WritePage(*page, state, Middle());
    EXPECT_EQ(AllInFileOne(text), InDiv("\t\t<a id=\"C3\"></a><a id=\"C5\"></a>Chapter<br/>\n"
                                        "\t\t<a id=\"C6\"></a><a href=\"1.html#C4\">Three</a><br/>\n"));
    EXPECT_EQ(state.anchors, (std::vector<int>{3, 5, 6}));
    ASSERT_EQ(state.links.size(), 1u);
    EXPECT_EQ(state.links.front().m_iLinkNum, 9);
    EXPECT_EQ(state.links.front().m_nLinkPage, 2);
    // The carried destination gets a height above the next page's top, so the first section there
    // takes it.
    EXPECT_EQ(state.links.front().m_fDestY, -100.0f);
}

TEST(HtmlPageWriter, UnresolvedPageLinkIsPlainText) {
    auto page = MakePage();
    WordAt a{L"go", 0, 0, 20, 10};
    a.bold = true;
    a.linkType = 3;
    a.linkNum = 2;
    WordAt b{L"there", 30, 0, 40, 10};
    b.linkType = 3;
    b.linkNum = 2;
    AddBlock(*page, {MakeSection({{a, b}})});
    const std::string text = Write(*page);
    EXPECT_EQ(CHtmlPageWriter::ResolvePageLinks(text, [](int) { return 0; }),
              InDiv("\t\t<b></b><b>go </b>there<br/>\n"));
    // The file number comes from the callback and the anchor from the word: 2 maps to file 3,
    // while the anchor stays C2.
    EXPECT_EQ(CHtmlPageWriter::ResolvePageLinks(text, [](int n) { return n == 2 ? 3 : 0; }),
              InDiv("\t\t<b></b><a href=\"3.html#C2\"><b>go </b>there</a><br/>\n"));
}

TEST(HtmlPageWriter, RecognisedLinesWithoutSectionsKeepTheirText) {
    auto page = MakePage();
    // The lines sit directly in the block, with no section around them, and each becomes a
    // paragraph with its own break.
    AddBlock(*page, {MakeLine({{L"first", 72, 72, 40, 12}, {L"line", 120, 72, 30, 12}}),
                     MakeLine({{L"second", 72, 90, 50, 12}})});
    EXPECT_EQ(Write(*page), InDiv("\t\tfirst line<br/>\n\t\tsecond<br/>\n"));
}

TEST(HtmlPageWriter, BlankFlowsTablesAndEmptySectionsAreSkipped) {
    auto page = MakePage();
    AddBlock(*page, {MakeSection({{{L"kept", 72, 72, 40, 12}}}), new CTextLine(CTextBase::emSection),
                     new nsPDFData::CLogicTable()});
    auto* blank = new CTextLine(CTextBase::emFlow);
    // This flag drops the whole flow, including the text placed in it below.
    blank->m_bEmptyLine = true;
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_lstTextLines.push_back(MakeSection({{{L"hidden", 72, 300, 40, 12}}}));
    blank->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(blank);
    EXPECT_EQ(Write(*page), InDiv("\t\tkept<br/>\n"));
}

// A catalogue page: pictures in a grid and scattered, with captions and
// link destinations among them. Each paragraph takes the pictures FindImage
// would hand it one by one, and the anchors above it, as a scan of every
// picture and destination does; the rest follow by their left edges.
TEST(HtmlPageWriter, PicturesAndAnchorsComeWhereAScanPutsThem) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(0, 700);
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        auto page = MakePage();
        std::vector<CTextBase*> sections;
        std::vector<nsPDFData::CLayout> boxes;
        // Variants 0 and 1 are grids with captions below and beside the pictures; 2 and 3 are
        // scattered, 2 with some NaN positions and 3 with varying picture heights.
        const bool grid = variant < 2;
        std::vector<CImage*> images;
        std::vector<std::pair<float, float>> captions;
        // Grid pictures stand ten to a row and pair up by index: 0 and 1 both have x 20, while 2
        // and 3 have 140 and 170.
        for (int i = 0; i < 300; ++i) {
            // Grid columns 60 pt apart, some pairs sharing their left edge;
            // or anywhere, in reading order as a page holds them.
            const float x = grid ? 20.0f + 60.0f * float(i % 10 / 2 * 2) + float(i % 2) * (i % 4 == 1 ? 0 : 30) : at(rng);
            const float y = grid ? 20.0f + 24.0f * float(i / 10) : at(rng);
            images.push_back(MakePicture(i + 1, x, y, 25, variant == 3 ? at(rng) / 10 : 16));
            if (variant == 2 && i % 30 == 0) images.back()->m_layout.pos.x = std::nanf("");
            if (variant == 2 && i % 45 == 0) images.back()->m_layout.pos.y = std::nanf("");
            // Captions under their pictures, or beside them (the left edges
            // decide then), or anywhere.
            const float nudge = float(i % 3) * 0.5f;
            // In variant 0 the caption covers y + 17 to y + 23, between the picture's bottom at y
            // + 16 and the next row at y + 24. The nudge shifts it by 0, 0.5 or 1 from the
            // picture's left edge.
            captions.push_back(variant == 1 ? std::make_pair(x + 27 * float(i % 2) + nudge, y)
                               : grid       ? std::make_pair(x + nudge, y + 17)
                                            : std::make_pair(at(rng), at(rng)));
        }
        if (!grid) {
            std::stable_sort(images.begin(), images.end(),
                             [](const CImage* a, const CImage* b) { return a->m_layout.pos.y < b->m_layout.pos.y; });
            std::sort(captions.begin(), captions.end(), [](auto a, auto b) { return a.second < b.second; });
        }
        for (CImage* image : images) page->m_lstImages.push_back(image);
        for (const auto& [cx, cy] : captions) {
            sections.push_back(MakeSection({{{L"cap", cx, cy, 20, 6}}}));
            boxes.push_back(sections.back()->m_layout);
        }
        AddBlock(*page, sections);
        SPageState state;
        for (int n = 1; n <= 200; ++n) state.links.push_back(SPageLink{n, 1, variant == 2 && n % 17 == 0 ? std::nanf("") : at(rng)});

        // The scan, one picture and one destination at a time.
        std::vector<std::string> want;
        // The scan works on copies, since FindImage removes what it finds and WritePage changes
        // state.links later.
        std::list<CImage*> pictures(page->m_lstImages.begin(), page->m_lstImages.end());
        std::list<SPageLink> links = state.links;
        for (const nsPDFData::CLayout& box : boxes) {
            while (CImage* p = CHtmlPageWriter::FindImage(box, pictures)) want.push_back("img " + std::to_string(p->m_iImageNum));
            for (auto it = links.begin(); it != links.end();) {
                // A NaN height is never less than anything, so such destinations are not taken
                // here and must be carried on.
                if (it->m_fDestY < box.pos.y + box.siz.sy) {
                    want.push_back("anchor " + std::to_string(it->m_iLinkNum));
                    it = links.erase(it);
                } else {
                    ++it;
                }
            }
        }
        std::vector<CImage*> rest(pictures.begin(), pictures.end());
        // Pictures that no caption took come at the end; equal left edges keep their page order.
        std::stable_sort(rest.begin(), rest.end(), CHtmlPageWriter::SortImagesByXPos);
        for (CImage* p : rest) want.push_back("img " + std::to_string(p->m_iImageNum));

        const std::string text = CHtmlPageWriter::WritePage(*page, state, Middle());
        std::vector<std::string> got;
        const std::regex item("<img src=\"../Images/([0-9]+)\\.jpg\"|<a id=\"C([0-9]+)\">");
        for (std::sregex_iterator m(text.begin(), text.end(), item), end; m != end; ++m)
            got.push_back((*m)[1].matched ? "img " + (*m)[1].str() : "anchor " + (*m)[2].str());
        EXPECT_EQ(got, want);
        // The destinations no paragraph took move on, in their order.
        ASSERT_EQ(state.links.size(), links.size());
        // The sizes were just found equal, so this iterator cannot run past the end.
        auto left = links.begin();
        for (const SPageLink& l : state.links) EXPECT_EQ(l.m_iLinkNum, (left++)->m_iLinkNum);
    }
}
