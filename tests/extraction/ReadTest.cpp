// Reading pages into the page model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MuInterface/MuInterface.h"
#include "builder/ContentBuilder.h"
#include "builder/Links.h"
#include "support/TestSupport.h"
#include "extraction/PageWords.h"

using namespace nsPDFData;

namespace {

// Drives CMuInterface over small fixture PDFs and compares the page model it returns with known
// words, boxes, fonts, links and pictures. A typical test sets the width function and output type,
// calls Open, whose result is the page count, and then calls Read with a page number counted from
// 1. The page from Read stays with the extractor, so a test that needs it after a later Read
// either turns releasing off or takes it through HandOverPage. Other tests call the nsDvBuilder
// helpers directly, with hand-made layouts and no document.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }
// The path is widened byte by byte, not decoded, so fixture paths are expected to be plain ASCII.
std::wstring Fx(const std::string& name) { return W(dvtest::Fixture("extraction/" + name).string()); }

// Deterministic metrics: half the size per character, a quarter per space.
bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    // "a b" at size 10 measures 5 + 2.5 + 5 = 12.5 wide and 12 high. Both outputs are written even
    // for a size of zero or less; only the return value tells the caller that the measurement does
    // not count.
    w = 0;
    for (wchar_t c : text) w += c == L' ' ? 0.25f * size : 0.5f * size;
    h = 1.2f * size;
    return size > 0;
}

// Tests index into this list, so its order matters as much as its content: ws[0] is expected to be
// the first word read.
std::vector<CTextWord*> words(CTextPage* p) { return dvtest::PageWords(p); }

}  // namespace

TEST(Read, HelloWorldGivesOneLineOfTwoWords) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("letter.pdf"), "", ""), 1);
    CTextPage* p = mu.Read(1, true, false, false);
    ASSERT_NE(p, nullptr);
    // A page box in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches.
    EXPECT_FLOAT_EQ(p->m_layout.siz.sx, 612);
    EXPECT_FLOAT_EQ(p->m_layout.siz.sy, 792);
    EXPECT_EQ(p->m_pfnGetStringWidth, &MockWidth);
    ASSERT_EQ(p->m_lstTextFlows.size(), 1u);
    auto ws = words(p);
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[0]->m_strText, L"Hello");
    EXPECT_EQ(ws[1]->m_strText, L"world");
    EXPECT_FLOAT_EQ(ws[0]->m_font.m_fSize, 12);
    EXPECT_EQ(ws[0]->m_font.m_strPostScriptName, L"ArialMT");
    // The resolved font names are checked only when a font matcher is present; the PostScript name
    // above must be right without one.
    if (mu.fontMatcher()) {
        EXPECT_EQ(ws[0]->m_font.m_strName, L"Arial");
        EXPECT_EQ(ws[0]->m_font.m_strFullName, L"Arial");
        EXPECT_EQ(ws[0]->m_font.m_strFamilyName, L"ArialMT");
    }
    // Baseline 700 pt from the bottom: the words sit near y = 92 from the top.
    EXPECT_NEAR(ws[0]->m_layout.pos.x, 72, 0.5);
    // With the baseline at 792 - 700 = 92, a 12 pt word has to start below 78 and end above 96,
    // which allows for ascender and descender without fixing the exact font metrics.
    EXPECT_GT(ws[0]->m_layout.pos.y, 78);
    EXPECT_LT(ws[0]->m_layout.pos.y + ws[0]->m_layout.siz.sy, 96);
    // One layout per character, so five for "Hello".
    EXPECT_EQ(ws[0]->m_vecCharLayouts.size(), 5u);
    // -1 means that the word carries no link; the link tests below use kinds 1 to 3.
    EXPECT_EQ(ws[0]->m_link.m_iLinkType, -1);
    EXPECT_EQ(p->m_textLayout.siz.sx, 0);
    // Page 1 of a Word job carries the thumbnail.
    EXPECT_FALSE(p->m_strImagePath.empty());
}

TEST(Read, MissingPageAndReleaseOff) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    // Has to be set before the first Read, so that page 1 is kept when page 2 takes its place.
    mu.setCanReleasePage(false);
    ASSERT_EQ(mu.Open(Fx("two_pages.pdf"), "", ""), 2);
    CTextPage* p1 = mu.Read(1, false, false, false);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(mu.Read(7, false, false, false), nullptr);  // no such page
    CTextPage* p2 = mu.Read(2, false, false, false);
    ASSERT_NE(p2, nullptr);
    // Only the replaced page is listed: the current page p2 is not counted, and the failed read of
    // page 7 leaves no entry.
    ASSERT_EQ(mu.keptPages().size(), 1u);
    EXPECT_EQ(mu.keptPages().front(), p1);
    auto ws = words(p1);
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[1]->m_strText, L"one");
    // Close empties the kept list, so p1 is not touched after this point.
    mu.Close();
    EXPECT_TRUE(mu.keptPages().empty());
}

// A page handed over lives on, with the copies of the areas it points
// into, while the extractor reads the next page; where the extractor keeps
// its pages anyway, or has no page, nothing is handed over.
TEST(Read, AHandedOverPageOutlivesTheNextRead) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("two_pages.pdf"), "", ""), 2);
    CGrid area;
    area.m_gridType = 2;
    area.m_layout = CLayout(300, 500, 100, 100);  // away from the words
    mu.AddGrid(&area);
    CTextPage* read = mu.Read(1, false, false, false);
    ASSERT_NE(read, nullptr);
    std::shared_ptr<CTextPage> p1 = mu.HandOverPage();
    // The very object that Read returned changes hands, not a copy, so pointers taken from it
    // earlier still point into the page now held by p1.
    ASSERT_EQ(p1.get(), read);
    EXPECT_EQ(mu.getTextPage(), nullptr);
    EXPECT_EQ(mu.HandOverPage(), nullptr) << "the page was handed over twice";
    // Clearing the areas and reading both pages again replaces what the extractor held for the
    // first read. The words and the image area checked below must therefore live with p1 itself.
    mu.ClearGrids();
    ASSERT_NE(mu.Read(2, false, false, false), nullptr);
    ASSERT_NE(mu.Read(1, false, false, false), nullptr);
    auto ws = words(p1.get());
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[1]->m_strText, L"one");
    ASSERT_EQ(p1->m_vecImageGrids.size(), 1u);
    EXPECT_FLOAT_EQ(p1->m_vecImageGrids[0]->m_layout.pos.x, 300);
    // With releasing off the extractor keeps its pages for itself, so a page that was read without
    // trouble is still not handed over.
    mu.setCanReleasePage(false);
    ASSERT_NE(mu.Read(2, false, false, false), nullptr);
    EXPECT_EQ(mu.HandOverPage(), nullptr);
    mu.Close();
    // The page is the caller's: it outlives the document, too.
    EXPECT_EQ(words(p1.get()).size(), 2u);
}

TEST(Read, FakeBoldComesOutOnceInBold) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("text_cases.pdf"), "", ""), 3);
    CTextPage* p = mu.Read(3, false, false, false);
    ASSERT_NE(p, nullptr);
    auto ws = words(p);
    // Exactly one word is expected: a second entry would mean that the repeated drawing was kept
    // as text instead of being turned into the bold flag.
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0]->m_strText, L"Bold");
    EXPECT_TRUE(ws[0]->m_font.m_bBold);
}

TEST(ContentBuilder, SizesAnglesAndMergeRules) {
    // The pairs fit rounding to the nearest half point with ties going down: 11.25 lies midway
    // between 11 and 11.5 and gives 11, 11.75 gives 11.5, while 11.85 is nearer to 12.
    struct {
        float in, out;
    } sizes[] = {{11.25f, 11}, {11.5f, 11.5f}, {11.75f, 11.5f}, {11.85f, 12}, {12, 12}};
    for (auto c : sizes) EXPECT_FLOAT_EQ(nsDvBuilder::RoundFontSize(c.in), c.out) << c.in;

    auto angleOf = [](double deg) {
        double r = deg * 3.14159265358979 / 180;
        // The builder's matrix for text turned counter-clockwise by deg.
        CMatrix m((float)std::cos(r), (float)-std::sin(r), (float)std::sin(r), (float)std::cos(r), 0, 0);
        int a = 0;
        nsDvBuilder::getMatrixRotateValue(m, a);
        return a;
    };
    EXPECT_EQ(angleOf(0), 0);
    int a90 = angleOf(90);
    // Either vertical direction is accepted, with up to 9 degrees of slack: 81 to 99 or 261 to
    // 279.
    EXPECT_TRUE(std::abs(a90 - 90) < 10 || std::abs(a90 - 270) <= 9) << a90;  // vertical
    // The first two entries are both 0, so the matrix gives no baseline direction to take an angle
    // from. Starting a at 7 proves that the function writes 0 itself and does not just leave its
    // output alone.
    CMatrix flat(0, 0, 0, 1, 0, 0);  // horizontal scaling 0
    int a = 7;
    nsDvBuilder::getMatrixRotateValue(flat, a);
    EXPECT_EQ(a, 0);

    CTextWord p, w;
    p.m_layout = CLayout(0, 0, 50, 10);
    // At size 10 MockWidth gives a space 2.5, so two spaces are 5. The previous word ends at x =
    // 50, and the gaps below are counted from there.
    p.m_font.m_fSize = 10;
    w.m_layout = CLayout(54, 0, 30, 10);  // gap 4 < 2 spaces (5)
    EXPECT_TRUE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    w.m_layout.pos.x = 60;  // gap 10: equal to the size, but not under two spaces
    EXPECT_FALSE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    // The gap is now 2, well within the limit, so only the heights decide. Against a height of 10,
    // a word 7.5 taller still merges and one 8.5 taller does not.
    w.m_layout = CLayout(52, 0, 30, 17.5f);
    EXPECT_TRUE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    w.m_layout.siz.sy = 18.5f;
    EXPECT_FALSE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    // Back to a gap of 2 and equal heights, which would merge with a width function; the refusal
    // below can only come from the missing one.
    w.m_layout = CLayout(52, 0, 30, 10);
    EXPECT_FALSE(nsDvBuilder::needMergeWords(&p, &w, nullptr));  // nothing to measure with
}

TEST(ContentBuilder, ThickStrokeBecomesAFilledRectangle) {
    CGraphicsLine g;
    CLineObject* s = new CLineObject();
    s->m_ptStart = CPoint(10, 100);
    s->m_ptEnd = CPoint(200, 100);
    s->m_fWidth = 10;
    s->m_strokeColor = CColor(255, 0, 0, 255);
    g.m_vecLineObjects.push_back(s);
    // A stroke 10 wide centred on y = 100 covers y from 95 to 105. It is replaced by the four
    // edges of that rectangle, so the checks go through the vector and no longer through s.
    nsDvBuilder::CreateFilledRectangleForSolidLine(&g);
    ASSERT_EQ(g.m_vecLineObjects.size(), 4u);
    EXPECT_FLOAT_EQ(g.m_vecLineObjects[0]->m_ptStart.y, 95);
    EXPECT_FLOAT_EQ(g.m_vecLineObjects[2]->m_ptStart.y, 105);
    for (CLineObject* l : g.m_vecLineObjects) {
        // The edges only bound a filled area. Stroking them as well would make the bar thicker
        // than the original line, yet the colour has to be carried over from it.
        EXPECT_FALSE(l->m_bStroke);
        EXPECT_DOUBLE_EQ(l->m_strokeColor.r, 255);
    }
}

TEST(ContentBuilder, AreaTests) {
    // The inner rectangle may stick out a little: 0.5 over the left edge still counts as
    // contained, 2 does not.
    EXPECT_TRUE(nsDvBuilder::ContainLargeRect(CLayout(0, 0, 100, 100), CLayout(10, 10, 20, 20)));
    EXPECT_TRUE(nsDvBuilder::ContainLargeRect(CLayout(0, 0, 100, 100), CLayout(-0.5f, 10, 20, 20)));
    EXPECT_FALSE(nsDvBuilder::ContainLargeRect(CLayout(0, 0, 100, 100), CLayout(-2, 10, 20, 20)));
    // Two different grounds for a hit. A 7 x 7 overlap is enough although it is a small part of
    // the 50 x 50 rectangle, and 5 x 5 is too little for that. The same 5 x 5 overlap counts again
    // when it covers 25 of the 36 square units of a 6 x 6 rectangle.
    EXPECT_TRUE(nsDvBuilder::ContainPartRect(CLayout(0, 0, 100, 100), CLayout(93, 93, 50, 50)));   // 7 x 7
    EXPECT_FALSE(nsDvBuilder::ContainPartRect(CLayout(0, 0, 100, 100), CLayout(95, 95, 50, 50)));  // 5 x 5
    EXPECT_TRUE(nsDvBuilder::ContainPartRect(CLayout(0, 0, 100, 100), CLayout(95, 95, 6, 6)));     // most of it
}

namespace {
// The bar after each word makes word breaks visible: a word kept twice would read "Twice|Twice|",
// and a page without words gives an empty string.
std::wstring pageText(CTextPage* p) {
    std::wstring t;
    for (CTextWord* w : words(p)) t += w->m_strText + L"|";
    return t;
}
}  // namespace

TEST(Read, HiddenClippedAndDoubledText) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("hiding.pdf"), "", ""), 8);
    // Declared outside the loop because AddGrid takes its address: the area has to exist for as
    // long as it is registered. It spans x 90 to 290 and y 60 to 110.
    CGrid area;
    area.m_gridType = 2;
    area.m_layout = CLayout(90, 60, 200, 50);  // around "Area" (baseline 700 from the bottom)
    struct Case {
        int page;
        const wchar_t* text;
        bool withArea;
    } cases[] = {
        {1, L"", false},           // a filled rectangle drawn later hides the text
        {2, L"Shown|", false},     // drawn after the rectangle: present
        {3, L"", false},           // a picture drawn later hides it
        {4, L"Above|", false},
        {5, L"Outside|", true},    // text inside a user image area is left out
        {6, L"Twice|", false},     // drawn twice at one place: once
        {7, L"A|", false},         // "B" lies mostly outside the clip
        {8, L"", false},           // paint off the page does not shift the drawing order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Areas stay registered from one Read to the next, so without this the area for page 5
        // would still apply to pages 6 to 8.
        mu.ClearGrids();
        if (c.withArea) mu.AddGrid(&area);
        CTextPage* p = mu.Read(c.page, false, false, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pageText(p), c.text);
    }
    // Locals are destroyed in reverse order, area before mu, so the area is taken off the register
    // while it still exists.
    mu.ClearGrids();
}

TEST(Read, LinksOverWordsAndPageMarks) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("links.pdf"), "", ""), 5);
    CTextPage* p = mu.Read(1, false, false, false);
    ASSERT_NE(p, nullptr);
    for (CTextWord* w : words(p)) {
        SCOPED_TRACE(std::string(w->m_strText.begin(), w->m_strText.end()));
        // The page has two lines of text with different links; y = 120 separates the web address
        // above from the mail address below.
        if (w->m_layout.pos.y < 120) {  // "Visit the site"
            EXPECT_EQ(w->m_link.m_iLinkType, 1);
            EXPECT_EQ(w->m_link.m_strLinkTarget, L"https://example.org/a");
        } else {
            EXPECT_EQ(w->m_link.m_iLinkType, 2);
            EXPECT_EQ(w->m_link.m_strLinkTarget, L"someone@example.org?subject=Hi");
        }
    }
    p = mu.Read(2, false, false, false);
    auto ws = words(p);
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[0]->m_link.m_iLinkType, 3);
    EXPECT_EQ(ws[0]->m_link.m_strLinkTarget, L"5");
    // This field holds the number of the mark, not of a page: the target page is the text "5". The
    // two links on page 2 get marks 1 and 2, and page 5 must list marks with the same two numbers
    // when it is read later.
    EXPECT_EQ(ws[0]->m_link.m_nLinkPage, 1u);
    EXPECT_EQ(ws[1]->m_link.m_nLinkPage, 2u);
    // Pages are read in order because marks are numbered as links turn up. Page 3 adds none, so
    // the link on page 4 gets number 3.
    mu.Read(3, false, false, false);
    p = mu.Read(4, false, false, false);
    EXPECT_EQ(words(p)[0]->m_link.m_nLinkPage, 3u);  // marks its word ...
    p = mu.Read(5, false, false, false);
    ASSERT_EQ(p->m_lstLinks.size(), 2u);
    EXPECT_EQ(p->m_lstLinks.front()->m_nMarkNum, 1);
    EXPECT_EQ(p->m_lstLinks.back()->m_nMarkNum, 2);
    // pageLinks is indexed from 0, so entry 0 belongs to page 1.
    EXPECT_TRUE(mu.pageLinks()[0].size() == 1);  // ... and is filed on page 1, which was read before
}

TEST(Links, AddressNormalisation) {
    struct Case {
        const wchar_t* uri;
        bool ok;
        int type;
        const wchar_t* target;
    } cases[] = {
        {L"https://a.example/x", true, 1, L"https://a.example/x"},
        {L"example.org/path", true, 1, L"http://example.org/path"},
        {L"ftp://files.example/x", true, 1, L"http://ftp://files.example/x"},
        {L"mailto:me@example.org", true, 2, L"me@example.org"},
        {L"http://a b", false, 0, L""},
        {L"http://a%20b", false, 0, L""},
        {L"x.io", true, 1, L"http://x.io"},
    };
    for (const Case& c : cases) {
        int type = 0;
        std::wstring target;
        EXPECT_EQ(nsDvBuilder::NormaliseLinkAddress(c.uri, type, target), c.ok);
        // For a refused address only the return value counts; type and target are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(target, c.target);
    }
}

TEST(Read, WordBoxesAgreeWithPdftotext) {
    // A missing tool fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    ASSERT_TRUE(dvtest::Installed("pdftotext"));
    for (const char* name : {"letter.pdf", "two_pages.pdf", "links.pdf"}) {
        SCOPED_TRACE(name);
        std::string path = dvtest::Fixture(std::string("extraction/") + name).string();
        std::string xml;
        // The options limit the output to page 1 and the final dash sends it to standard output.
        // The path stands in single quotes for the shell, so it must not contain one itself.
        ASSERT_EQ(dvtest::RunCommand("pdftotext -f 1 -l 1 -bbox-layout '" + path + "' -", &xml), 0);
        CMuInterface mu;
        mu.SetGetStringWidthFunc(MockWidth);
        mu.setType(emTxt, emExactLayout);
        ASSERT_GT(mu.Open(W(path), "", ""), 0);
        CTextPage* p = mu.Read(1, false, false, false);
        ASSERT_NE(p, nullptr);
        auto ws = words(p);
        size_t pos = 0;
        int compared = 0;
        while ((pos = xml.find("<word ", pos)) != std::string::npos) {
            float x0, y0, x1, y1;
            // Four values must be read; a change in the tool's attribute order stops the test here
            // rather than comparing garbage.
            ASSERT_EQ(std::sscanf(xml.c_str() + pos, "<word xMin=\"%f\" yMin=\"%f\" xMax=\"%f\" yMax=\"%f\"", &x0, &y0,
                                  &x1, &y1),
                      4);
            size_t gt = xml.find('>', pos), end = xml.find("</word>", pos);
            // The text is compared as it stands in the XML, with entities left undecoded, so words
            // in these fixtures should not contain characters such as an ampersand.
            std::string text = xml.substr(gt + 1, end - gt - 1);
            pos = end;
            for (CTextWord* w : ws) {
                if (std::string(w->m_strText.begin(), w->m_strText.end()) != text) continue;
                // Poppler takes its heights from other font metrics than the
                // face's ascender: x strictly, y loosely (our
                // box covers theirs and shares its middle).
                if (std::fabs(w->m_layout.pos.x - x0) > 1.5f) continue;
                EXPECT_NEAR(w->m_layout.pos.x + w->m_layout.siz.sx, x1, 1.5) << text;
                EXPECT_GE(w->m_layout.pos.y + w->m_layout.siz.sy, y1 - 1.5f) << text;
                EXPECT_LE(w->m_layout.pos.y, y0 + 1.5f) << text;
                // The middles may differ by a quarter of the font size, which is 3 points for 12
                // pt text.
                EXPECT_NEAR(w->m_layout.pos.y + w->m_layout.siz.sy / 2, (y0 + y1) / 2, 0.25f * w->m_font.m_fSize)
                    << text;
                ++compared;
                break;
            }
        }
        // Counts the matches against our own words, so one of ours without a partner fails here. A
        // Poppler word that we lack is not reported by itself.
        EXPECT_EQ(compared, (int)ws.size());
    }
}

namespace {
// Checks for the JPEG start marker FF D8 and end marker FF D9, which catches data cut short
// without decoding it. The length test keeps the two pairs from overlapping and guards the
// indexing from the end.
bool isJpeg(const CImage* im) {
    return im && im->m_nDataLen > 3 && im->m_pData[0] == 0xFF && im->m_pData[1] == 0xD8 &&
           im->m_pData[im->m_nDataLen - 2] == 0xFF && im->m_pData[im->m_nDataLen - 1] == 0xD9;
}
}  // namespace

TEST(Read, EpubPicturesAreNumberedThroughTheBook) {
    dvtest::ScratchDir dir;
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emEpub, emFlowLayout);
    mu.setNeedImage(true);
    mu.m_epubImageDir = dir.path().string();
    ASSERT_EQ(mu.Open(Fx("pictures.pdf"), "", ""), 4);
    CTextPage* p = mu.Read(1, false, false, false);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_lstImages.size(), 2u);
    std::vector<int> nums;
    for (CImage* im : p->m_lstImages) {
        EXPECT_TRUE(isJpeg(im));
        // For EPUB the picture is found through its number, which is also its file name in the
        // image folder, so no path is set.
        EXPECT_TRUE(im->m_strFilePath.empty());
        nums.push_back(im->m_iImageNum);
        EXPECT_TRUE(std::filesystem::exists(dir / (std::to_string(im->m_iImageNum) + ".jpg")));
    }
    // Sorted first, because the test relies on the numbers used and not on the order of the list.
    std::sort(nums.begin(), nums.end());
    EXPECT_EQ(nums, (std::vector<int>{1, 2}));
    EXPECT_TRUE(std::filesystem::exists(dir / "cover.jpg"));
    p = mu.Read(2, false, false, false);
    ASSERT_EQ(p->m_lstImages.size(), 1u);
    EXPECT_EQ(p->m_lstImages.front()->m_iImageNum, 3);
    mu.Close();
    ASSERT_EQ(mu.Open(Fx("pictures.pdf"), "", ""), 4);  // a new book starts at 1 again
    // Numbers follow the order of reading, not the place in the book: the picture on page 2 was
    // number 3 after page 1 had been read, and is number 1 when page 2 is read first.
    p = mu.Read(2, false, false, false);
    ASSERT_EQ(p->m_lstImages.size(), 1u);
    EXPECT_EQ(p->m_lstImages.front()->m_iImageNum, 1);
}

TEST(Read, IWorkPictureFilesAreReplacedPageByPage) {
    dvtest::ScratchDir dir;
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emPages, emFlowLayout);
    mu.SetTempFilePath(W(dir.path().string()));
    ASSERT_EQ(mu.Open(Fx("pictures.pdf"), "", ""), 4);
    CTextPage* p = mu.Read(1, false, false, false);
    ASSERT_EQ(p->m_lstImages.size(), 2u);
    // The paths are copied out because the next Read replaces the page and its pictures, while the
    // checks below still need the old names.
    std::vector<std::string> first;
    for (CImage* im : p->m_lstImages) {
        ASSERT_FALSE(im->m_strFilePath.empty());
        EXPECT_TRUE(std::filesystem::exists(im->m_strFilePath));
        std::string bytes = dvtest::ReadFile(im->m_strFilePath);
        // The file must hold as many bytes as the picture in memory, which catches a partial
        // write.
        EXPECT_EQ(bytes.size(), (size_t)im->m_nDataLen);
        first.push_back(im->m_strFilePath);
    }
    p = mu.Read(2, false, false, false);
    ASSERT_EQ(p->m_lstImages.size(), 1u);
    // File names are used again from page to page, so a file has to be consumed before the next
    // page is read.
    EXPECT_EQ(p->m_lstImages.front()->m_strFilePath, first[0]);  // the name comes back
    EXPECT_FALSE(std::filesystem::exists(first[1]));              // the old page's other file is gone
    // Close removes the last page's files too, so nothing is left behind in the temporary folder.
    mu.Close();
    EXPECT_FALSE(std::filesystem::exists(first[0]));
}

TEST(Read, SpreadsheetTypesGetNoCrops) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emCsv, emFlowLayout);
    ASSERT_EQ(mu.Open(Fx("pictures.pdf"), "", ""), 4);
    CTextPage* p = mu.Read(1, false, false, false);
    ASSERT_NE(p, nullptr);
    // Pictures may still be listed for this type, but without bytes; code that handles them has to
    // expect a null pointer.
    for (CImage* im : p->m_lstImages) EXPECT_EQ(im->m_pData, nullptr);
}

TEST(Read, ManySmallStrokesBecomeOneDecodablePicture) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emFlowLayout);
    ASSERT_EQ(mu.Open(Fx("pictures.pdf"), "", ""), 4);
    CTextPage* p = mu.Read(3, false, false, false);
    ASSERT_NE(p, nullptr);
    // The graphics filter (analysis) turns the cluster into a picture; the
    // crop gives it complete JPEG bytes.
    ASSERT_EQ(p->m_lstImages.size(), 1u);
    EXPECT_TRUE(isJpeg(p->m_lstImages.front()));
    // The strokes must be gone once they are part of the picture, or they would be drawn twice.
    EXPECT_TRUE(p->m_vecGraphicsLines.empty());
}

TEST(Read, VerticalTextBecomesTextBoxes) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("pictures.pdf"), "", ""), 4);
    CTextPage* p = mu.Read(4, false, false, false);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_vecTextBoxes.size(), 2u);
    std::vector<int> angles;
    for (CTextBox* b : p->m_vecTextBoxes) {
        angles.push_back(b->m_iAngle);
        ASSERT_NE(b->m_pText, nullptr);
        // The cast relies on a text box holding a line; a box with any other kind of text would be
        // misread here.
        CTextLine* l = (CTextLine*)b->m_pText;
        ASSERT_EQ(l->m_lstTextWords.size(), 1u);
        // The size must be that of the upright font, unaffected by the rotation.
        EXPECT_FLOAT_EQ(((CTextWord*)l->m_lstTextWords.front())->m_font.m_fSize, 14);
    }
    // The order of the boxes is not part of what is tested, only that there is one for each
    // direction.
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(angles, (std::vector<int>{90, 270}));
}

TEST(Read, RecognizePageWorksInPoints) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    ASSERT_EQ(mu.Open(Fx("letter.pdf"), "", ""), 1);
    CTextPage* p = mu.RecognizePage(1);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_layout.siz.sx, 612);
    auto ws = words(p);
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_NEAR(ws[0]->m_layout.pos.x, 72, 0.5);
    EXPECT_EQ(mu.getTextPage(), nullptr);  // recognition leaves the read page alone
    // A recognised page belongs to the caller and is freed through releaseTextPage, unlike a page
    // from Read.
    CMuInterface::releaseTextPage(p);
    EXPECT_EQ(mu.RecognizePage(9), nullptr);
}

TEST(Read, TextAttributesFromGraphics) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("attributes.pdf"), "", ""), 5);
    // Each page expects exactly one attribute, so a line taken for both an underline and a
    // strike-through fails as well as one that is missed. Pages 1 to 3 differ only in the kind of
    // underline: 1, 3 and 2.
    struct Case {
        int page;
        int underline;  // kind, 0 none
        bool strike;
        bool highlight;
    } cases[] = {{1, 1, false, false}, {2, 3, false, false}, {3, 2, false, false}, {4, 0, true, false},
                 {5, 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CTextPage* p = mu.Read(c.page, true, false, false);
        ASSERT_NE(p, nullptr);
        auto ws = words(p);
        ASSERT_EQ(ws.size(), 2u);
        for (CTextWord* w : ws) {
            EXPECT_EQ(w->m_font.m_bUnderline, c.underline != 0);
            if (c.underline) {
                EXPECT_EQ(w->m_font.m_iUnderlineType, c.underline);
            }
            EXPECT_EQ(w->m_font.m_bStrike, c.strike);
            EXPECT_EQ(w->m_bHighlight, c.highlight);
        }
        // The graphics so used are gone.
        EXPECT_TRUE(p->m_vecGraphicsLines.empty());
    }
}

TEST(Read, IWorkPictureWithoutFileNamesNoFile) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emKeynote, emFlowLayout);
    // The folder must not exist, so that writing the files fails. The path then has to stay empty
    // rather than name a file that was never written.
    mu.SetTempFilePath(L"/nonexistent-folder-for-docuvane-tests");
    ASSERT_EQ(mu.Open(Fx("pictures.pdf"), "", ""), 4);
    CTextPage* p = mu.Read(1, false, false, false);
    ASSERT_EQ(p->m_lstImages.size(), 2u);
    for (CImage* im : p->m_lstImages) {
        EXPECT_TRUE(im->m_strFilePath.empty());
        EXPECT_TRUE(isJpeg(im));  // the picture still has its bytes
    }
}

TEST(Read, EveryFixturePageForEveryOutputType) {
    const EFileType types[] = {emDocx, emPptx, emXlsx, emCsv, emTxt, emEpub, emRtf, emDoc, emPages, emNumbers, emKeynote};
    dvtest::ScratchDir dir;
    // New PDFs in the fixture folder are picked up without a change here, provided their extension
    // is exactly ".pdf".
    for (const auto& entry : std::filesystem::directory_iterator(dvtest::Fixture("extraction"))) {
        if (entry.path().extension() != ".pdf") continue;
        for (EFileType t : types) {
            SCOPED_TRACE(entry.path().filename().string() + " type " + std::to_string((int)t));
            // A fresh extractor for each pair of file and type, so no setting or numbering carries
            // over between runs.
            CMuInterface mu;
            mu.SetGetStringWidthFunc(MockWidth);
            mu.setType(t, emFlowLayout);
            mu.setNeedImage(true);
            mu.setTableToImage(true);
            mu.m_epubImageDir = dir.path().string();
            mu.SetTempFilePath(W(dir.path().string()));
            long n = mu.Open(W(entry.path().string()), "u", "");
            // If Open returns 0 or less the loop does not run, so a fixture that cannot be opened
            // passes here without a check.
            for (long i = 1; i <= n; ++i) {
                CTextPage* p = mu.Read((int)i, t != emEpub, false, false);
                ASSERT_NE(p, nullptr);
                // These types are not asked for picture bytes; the test for CSV above expects
                // none.
                if (t == emXlsx || t == emCsv || t == emTxt) continue;
                for (CImage* im : p->m_lstImages) EXPECT_TRUE(isJpeg(im));
            }
        }
    }
}

TEST(Read, OcrRoadReadsTheRaster) {
    const char* res = std::getenv("DOCUVANE_RESOURCES");
    // A std::string must not be built from a null pointer, so an unset variable is turned into an
    // empty string, which then fails the test below with a message.
    std::string resources = res ? res : "";
    if (resources.empty() || !std::filesystem::exists(resources + "/tessdata/eng.traineddata"))
        FAIL() << "no OCR language data under " << resources << "/tessdata";
    dvtest::ScratchDir dir;
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    mu.setUseOCR(true);
    mu.setOCRLanguage("eng");
    mu.SetDataPath(W(resources));
    mu.SetTempFilePath(W(dir.path().string()));
    ASSERT_EQ(mu.Open(Fx("letter.pdf"), "", ""), 1);
    CTextPage* p = mu.Read(1, false, false, false);
    ASSERT_NE(p, nullptr);
    // At 288 dpi there are 4 pixels to a point, so the raster is 2448 pixels wide and has to be
    // scaled back to 612.
    EXPECT_FLOAT_EQ(p->m_layout.siz.sx, 612);  // quarter pixels of the 288-dpi raster
    EXPECT_FLOAT_EQ(p->m_layout.siz.sy, 792);
    EXPECT_FALSE(p->m_strImagePath.empty());
    // The page still names the raster file, but the file itself is already deleted when Read
    // returns.
    EXPECT_FALSE(std::filesystem::exists(std::string(p->m_strImagePath.begin(), p->m_strImagePath.end())));
    std::wstring text;
    // Recognised text can be nested to different depths, so the tree is walked down to its words.
    // A std::function is used because the lambda has to call itself by name. Whatever is not a
    // word is treated as a CTextLine, and both of its child lists are visited.
    std::function<void(CTextBase*)> walk = [&](CTextBase* b) {
        if (b->m_type == CTextBase::emWord) {
            text += ((CTextWord*)b)->m_strText + L" ";
            return;
        }
        for (CTextBase* c : ((CTextLine*)b)->m_lstTextWords) walk(c);
        for (CTextBase* c : ((CTextLine*)b)->m_lstTextLines) walk(c);
    };
    for (CTextBase* f : p->m_lstTextFlows) walk(f);
    // Looks for just one word, since recognition may vary in spacing and detail; on failure the
    // message shows what was read.
    EXPECT_NE(text.find(L"Hello"), std::wstring::npos) << std::string(text.begin(), text.end());
}

TEST(AreaEditor, AllocRegisterAndRecognize) {
    CGrid* g = CMuInterface::AllocGrid();
    EXPECT_EQ(g->m_pageNum, -1);
    EXPECT_EQ(g->m_gridType, 1);
    EXPECT_EQ(g->m_pLogicTable, nullptr);
    EXPECT_FALSE(g->m_bFromTable);
    g->m_layout = CLayout(10, 20, 30, 40);
    // The copy takes over the layout but gets the page number passed in, here 3 instead of the
    // default -1.
    CGrid* copy = CMuInterface::AllocGrid(g, 3);
    EXPECT_EQ(copy->m_pageNum, 3);
    EXPECT_FLOAT_EQ(copy->m_layout.siz.sy, 40);
    CMuInterface::DeleteGrid(copy);
    // Null has to be accepted, so callers need no check of their own.
    CMuInterface::DeleteGrid(nullptr);
    // Without a logic table no line is added.
    CMuInterface::AddGridLine(g, 10, 30, 30, 1);
    EXPECT_TRUE(g->m_lstHoriLines.empty());

    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    ASSERT_EQ(mu.Open(Fx("letter.pdf"), "", ""), 1);
    CGrid other;
    other.m_gridType = 0;
    mu.AddGrid(&other);  // neither an image nor a table area: ignored
    mu.AddGrid(g);
    mu.ClearGrids();     // the areas stay allocated and owned by the caller
    CTextPage* p = mu.RecognizeTable(1, false, false);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_vecTableGrids.empty());  // no ruling lines, no tables
    CMuInterface::releaseTextPage(p);
    // Freed by the test and only after ClearGrids has taken it off the register, so the extractor
    // is not left with a pointer to a deleted area.
    CMuInterface::DeleteGrid(g);
}
