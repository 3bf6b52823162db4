/*
 * Checks how recognised words become a CTextPage's tree of flows, blocks, lines and words. The
 * first tests need no engine: they feed hand-made sOcrWord values and fake width functions to the
 * size rule, the line box, the page builder and the font fitting. The OcrEngine tests rasterise
 * fixture PDFs, run ProcessOCRImage on the picture and compare the page with a reference text or
 * known geometry. A factor of four runs through both halves: rasters are 288 dpi and pages are in
 * points, so 4 pixels make 1 point. FakeWidth reads its limit from a global, so a test that lowers
 * the limit has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <leptonica/allheaders.h>

#include "Common/StringHelper.h"
#include "extraction/ocr/OcrPass.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
using nsDvOcr::sOcrWord;

namespace {

// The recognition rules of an output type's row.
void UseRowOf(nsDvOcr::sOcrRequest& req, int type) {
    // Only these two settings come from the output type's profile; data path, language and width
    // function stay for the test to set.
    req.recognition = dvprofile::ProfileOf(type).ocr.recognition;
    req.fitFlowFonts = dvprofile::ProfileOf(type).ocr.fitFlowFonts;
}

// Takes a corner and a size because sOcrWord stores edges: Word(400, 400, 200, 40) gives right 600
// and bottom 440. The default pointSize of 48 is in the engine's fourfold scale and ends up as 12
// points.
sOcrWord Word(int left, int top, int width, int height, const char* text, bool starts, bool ends,
              int pointSize = 48) {
    sOcrWord w;
    w.left = left;
    w.top = top;
    w.right = left + width;
    w.bottom = top + height;
    w.text = text;
    w.startsLine = starts;
    w.endsLine = ends;
    w.pointSize = pointSize;
    return w;
}

// Walks the nested lists in page order. The casts rely on the fixed nesting of flow, block, line
// and word. Text boxes are not visited, so a drop capital moved into one is missing from the
// result.
std::vector<std::wstring> FlowWords(const CTextPage& page) {
    std::vector<std::wstring> out;
    for (CTextBase* f : page.m_lstTextFlows)
        for (CTextBase* b : static_cast<CTextLine*>(f)->m_lstTextLines)
            for (CTextBase* l : static_cast<CTextLine*>(b)->m_lstTextLines)
                for (CTextBase* w : static_cast<CTextLine*>(l)->m_lstTextWords)
                    out.push_back(static_cast<CTextWord*>(w)->m_strText);
    return out;
}

// The same walk as FlowWords, but it hands over the whole word, so that font and box can be
// checked. On a page without flows f is not called at all, so the caller must check separately
// that there is text.
template <class F>
void ForEachFlowWord(const CTextPage& page, F f) {
    for (CTextBase* fl : page.m_lstTextFlows)
        for (CTextBase* b : static_cast<CTextLine*>(fl)->m_lstTextLines)
            for (CTextBase* l : static_cast<CTextLine*>(b)->m_lstTextLines)
                for (CTextBase* w : static_cast<CTextLine*>(l)->m_lstTextWords) f(*static_cast<CTextWord*>(w));
}

// Word-level edit distance over the reference's word count.
double WordErrorRate(const std::vector<std::wstring>& ref, const std::vector<std::wstring>& hyp) {
    // Two rows of the edit distance table are enough: prev belongs to the reference words before
    // i, cur to those up to i. Reference "a b c" against "a x c" costs one substitution, a rate of
    // 1/3.
    std::vector<size_t> prev(hyp.size() + 1), cur(hyp.size() + 1);
    for (size_t j = 0; j <= hyp.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= ref.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= hyp.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ref[i - 1] != hyp[j - 1] ? 1 : 0)});
        // After the swap prev holds the row just finished, which is why the result is read from
        // prev and not from cur.
        prev.swap(cur);
    }
    // The rate can exceed 1 when many extra words are recognised. An empty reference gives 0 to
    // avoid dividing by zero.
    return ref.empty() ? 0.0 : double(prev[hyp.size()]) / double(ref.size());
}

std::vector<std::wstring> SplitWords(const std::string& utf8) {
    // Extraction with >> splits on any run of white space, so line breaks in the reference text do
    // not affect the comparison.
    std::wistringstream in(FromUtf8(utf8));
    std::vector<std::wstring> out;
    std::wstring w;
    while (in >> w) out.push_back(w);
    return out;
}

// A width function whose text is 0.5 pt per character per point of size, and
// that refuses sizes above a limit, to drive the fitting rule.
float g_refuseAbove = 1000.0f;
bool FakeWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = h = 0.0f;
    // The comparison is strict: with a limit of 13, size 13 is still measured and 14 is refused.
    // The limit is a global because a plain function pointer carries no state of its own.
    if (size > g_refuseAbove) return false;
    w = 0.5f * size * static_cast<float>(text.size());
    h = size;
    return true;
}
// Refuses from the first call on, which is a different case from FakeWidth giving up part-way.
bool RefusingWidth(const std::wstring&, const std::wstring&, float, bool, bool, float& w, float& h) {
    w = h = 0.0f;
    return false;
}

}  // namespace

// The quarter is cut to a whole number, so 45 gives 11 and not 11.25. 23 would give 5 by either
// rule, and 24 is the first engine size here to yield more than 5.
TEST(OcrWordSize, SmallSizesBecomeFiveOthersAreQuartered) {
    const struct { int engine; int size; } cases[] = {{0, 5}, {19, 5}, {20, 5}, {23, 5}, {24, 6}, {45, 11}, {48, 12}};
    for (const auto& c : cases) EXPECT_EQ(nsDvOcr::OcrWordSize(c.engine), c.size) << c.engine;
}

TEST(OcrMergeWRect, HeightIsTheTallestWordFromTheHighestTop) {
    CTextLine line(CTextBase::emLine);
    const float tops[] = {10, 8, 14}, heights[] = {10, 6, 8};
    for (int i = 0; i < 3; ++i) {
        auto* w = new CTextWord();
        w->m_layout = CLayout(10.0f * i, tops[i], 8.0f, heights[i]);
        line.m_lstTextWords.push_back(w);
    }
    // The height is not that of the union. The words span from 8 to 22, which would be 14, but the
    // expected height is 10, that of the tallest word. The width is the true span, from 0 to 20 +
    // 8 = 28.
    const CLayout box = nsDvOcr::MergeWRect(&line);
    EXPECT_FLOAT_EQ(box.pos.x, 0.0f);
    EXPECT_FLOAT_EQ(box.pos.y, 8.0f);
    EXPECT_FLOAT_EQ(box.siz.sx, 28.0f);
    EXPECT_FLOAT_EQ(box.siz.sy, 10.0f);
}

TEST(OcrPageBuilder, EachLineIsAFlowInPointsWithRunningNumbers) {
    CTextPage page;
    int wordNum = 0;
    {
        nsDvOcr::COcrPageBuilder b(&page, wordNum);
        b.addWord(Word(400, 400, 200, 40, "Hello", true, false));
        b.addWord(Word(640, 400, 200, 40, "world", false, true));
        b.addWord(Word(400, 480, 200, 40, "   ", true, false));  // blank words are dropped
        b.addWord(Word(640, 480, 200, 40, "again", false, true));
        b.finish();
    }
    // There are two flows although the word that starts the second line is the blank one: dropping
    // its text must not merge "again" into the first line.
    ASSERT_EQ(page.m_lstTextFlows.size(), 2u);
    EXPECT_EQ(FlowWords(page), (std::vector<std::wstring>{L"Hello", L"world", L"again"}));
    auto* flow = static_cast<CTextLine*>(page.m_lstTextFlows.front());
    EXPECT_EQ(flow->m_type, CTextBase::emFlow);
    auto* block = static_cast<CTextLine*>(flow->m_lstTextLines.front());
    EXPECT_EQ(block->m_type, CTextBase::emBlock);
    auto* line = static_cast<CTextLine*>(block->m_lstTextLines.front());
    EXPECT_EQ(line->m_type, CTextBase::emLine);
    EXPECT_EQ(line->m_iSeqNum, 0);
    // Pixels divided by four: the line runs from 400 to 840, so it starts at 100 points and is 110
    // wide, and its 40 pixels of height become 10.
    EXPECT_FLOAT_EQ(flow->m_layout.pos.x, 100.0f);
    EXPECT_FLOAT_EQ(flow->m_layout.siz.sx, 110.0f);
    EXPECT_FLOAT_EQ(flow->m_layout.siz.sy, 10.0f);
    auto* first = static_cast<CTextWord*>(line->m_lstTextWords.front());
    EXPECT_FLOAT_EQ(first->m_font.m_fSize, 12.0f);
    EXPECT_DOUBLE_EQ(first->m_color.a, 255.0);
    EXPECT_EQ(wordNum, 3);
    auto* second = static_cast<CTextLine*>(
        static_cast<CTextLine*>(static_cast<CTextLine*>(page.m_lstTextFlows.back())->m_lstTextLines.front())
            ->m_lstTextLines.front());
    // A line carries the number of its first kept word. "Hello" and "world" took 0 and 1, and the
    // blank word used up no number.
    EXPECT_EQ(second->m_iSeqNum, 2);
}

// The capital is 40 pixels high. Four times 9 is 36, so it counts as a drop capital; four times 10
// is exactly 40, which is not more, so it stays an ordinary word.
TEST(OcrPageBuilder, DropCapitalOnlyWhenMoreThanFourTimesTaller) {
    const struct { int secondHeight; bool box; } cases[] = {{9, true}, {10, false}};
    for (const auto& c : cases) {
        CTextPage page;
        int wordNum = 0;
        {
            // finish() is not called here, so the line has to be on the page by the time the
            // builder goes out of scope.
            nsDvOcr::COcrPageBuilder b(&page, wordNum);
            b.addWord(Word(100, 100, 40, 40, "T", true, false));
            b.addWord(Word(150, 100, 80, c.secondHeight, "he", false, false));
            b.addWord(Word(240, 100, 80, c.secondHeight, "story", false, true));
        }
        ASSERT_EQ(page.m_vecTextBoxes.size(), c.box ? 1u : 0u) << c.secondHeight;
        if (c.box) {
            CTextBox* box = page.m_vecTextBoxes[0];
            EXPECT_EQ(box->m_iAngle, 0);
            EXPECT_FLOAT_EQ(box->m_layout.siz.sy, 10.0f);
            auto* capLine = static_cast<CTextLine*>(box->m_pText);
            ASSERT_EQ(capLine->m_lstTextWords.size(), 1u);
            EXPECT_EQ(static_cast<CTextWord*>(capLine->m_lstTextWords.front())->m_strText, L"T");
            // The capital has moved to the text box and must not appear in the flow a second time.
            EXPECT_EQ(FlowWords(page), (std::vector<std::wstring>{L"he", L"story"}));
        } else {
            EXPECT_EQ(FlowWords(page), (std::vector<std::wstring>{L"T", L"he", L"story"}));
        }
    }
}

TEST(OcrFitFontSize, ShrinksGrowsAndStopsAsTheRuleSays) {
    // Width per size: 0.5 * size * characters; the words have 4 characters,
    // so a size s measures 2s points.
    const struct { float s0; float box; float refuseAbove; float expect; } cases[] = {
        {12, 20, 1000, 10},   // too wide at 12: shrink to 10 (width 20 fits)
        {12, 19, 1000, 9},    // 9 measures 18
        {5, 9, 1000, 4},      // already too wide at 5: 4 fits
        {5, 7, 1000, 5},      // 4 does not fit either: back to s0
        {10, 20, 1000, 10},   // exactly fits: grows to the size whose width equals the box
        {10, 31, 1000, 15},   // grows while it fits
        {10, 200, 1000, 10},  // still fits above 72: s0
        {10, 145, 1000, 72},  // 72 measures 144 and fits, 73 measures 146 and does not
        {10, 146, 1000, 10},  // 73 fits exactly: past the range, s0
        {10, 31, 13, 13},     // the callback refuses 14: the size before it
    };
    for (const auto& c : cases) {
        g_refuseAbove = c.refuseAbove;
        CTextWord w;
        w.m_strText = L"abcd";
        w.m_font.m_fSize = c.s0;
        w.m_layout.siz.sx = c.box;
        EXPECT_FLOAT_EQ(nsDvOcr::OcrFitFontSize(&w, FakeWidth), c.expect) << c.s0 << " in " << c.box;
    }
    // The last case left the limit at 13; the engine tests also use FakeWidth and need it out of
    // the way.
    g_refuseAbove = 1000.0f;
    CTextWord w;
    w.m_strText = L"abcd";
    w.m_font.m_fSize = 10;
    // With no size measurable at all the answer is -1, unlike a later refusal, which keeps the
    // last size that was measured.
    EXPECT_FLOAT_EQ(nsDvOcr::OcrFitFontSize(&w, RefusingWidth), -1.0f);
}

// Tesseract finds its data file by the language code, so a code with path characters would point
// outside the data directory. A plus sign has to pass, since it joins several languages.
TEST(OcrLanguageCode, OnlyPlainCodesReachTheEngine) {
    EXPECT_TRUE(nsDvOcr::IsValidLanguageCode("eng"));
    EXPECT_TRUE(nsDvOcr::IsValidLanguageCode("deu+eng"));
    EXPECT_FALSE(nsDvOcr::IsValidLanguageCode(""));
    EXPECT_FALSE(nsDvOcr::IsValidLanguageCode("../eng"));
    EXPECT_FALSE(nsDvOcr::IsValidLanguageCode("eng/x"));
}

// ---- with the engine -----------------------------------------------------

class OcrEngine : public ::testing::Test {
protected:
    // The process's engine goes with the suite, before the engine library's
    // own caches are torn down at exit.
    static void TearDownTestSuite() { nsDvOcr::CTessBaseAPI::ReleaseInstance(); }
    void SetUp() override {
        ASSERT_TRUE(dvtest::Installed("pdftoppm"));
        // The environment variable takes precedence over the resource path set at build time.
        const char* res = std::getenv("DOCUVANE_RESOURCES");
        m_resources = res ? res : DV_SOURCE_RESOURCES;
    }
    // The fixture page rasterised the way the page reader does: 288 dpi.
    std::string Raster(const std::string& lang) {
        // lang is really the tail of the fixture's name: "tables_eng" picks scan_tables_eng.pdf
        // and does not set the language of the request.
        const auto pdf = dvtest::Fixture("ocr/scan_" + lang + ".pdf");
        const auto stem = m_scratch / ("scan_" + lang);
        // With -singlefile pdftoppm adds no page number to the name, so the output is exactly the
        // stem plus ".jpg". The quotes keep paths with spaces in one piece.
        const std::string cmd = "pdftoppm -r 288 -gray -singlefile -jpeg '" + pdf.string() + "' '" + stem.string() + "'";
        EXPECT_EQ(dvtest::RunCommand(cmd), 0);
        // The page reader's rasters say 72 dpi in their header, so the engine
        // reports sizes four times too large; give this one the same header.
        const std::string jpg = stem.string() + ".jpg";
        Pix* pix = pixRead(jpg.c_str());
        // ASSERT_NE cannot be used in a function that returns a value, hence the EXPECT followed
        // by a plain test of the pointer.
        EXPECT_NE(pix, nullptr);
        if (pix) {
            pixSetResolution(pix, 72, 72);
            EXPECT_EQ(pixWrite(jpg.c_str(), pix, IFF_JFIF_JPEG), 0);
            pixDestroy(&pix);
        }
        return jpg;
    }
    std::string m_resources;
    dvtest::ScratchDir m_scratch;
};

TEST_F(OcrEngine, ScannedPagesComeBackWordForWord) {
    for (const std::string lang : {"eng", "fra", "deu"}) {
        CTextPage page;
        page.m_strImagePath = FromUtf8(Raster(lang));
        nsDvOcr::sOcrRequest req;
        UseRowOf(req, emDocx);
        req.dataPath = m_resources;
        req.language = lang;
        req.widthFunc = FakeWidth;
        ASSERT_TRUE(nsDvOcr::ProcessOCRImage(&page, req)) << lang;
        const auto ref = SplitWords(dvtest::ReadFile(dvtest::Fixture("ocr/scan_" + lang + ".txt")));
        // At most one word in twenty may be wrong, missing or extra.
        EXPECT_LE(WordErrorRate(ref, FlowWords(page)), 0.05) << lang;
        // The raster is 6.5 x 2.6 inches at 288 dpi; boxes are in points.
        ForEachFlowWord(page, [](const CTextWord& w) {
            EXPECT_EQ(w.m_font.m_strName, L"Times New Roman");
            EXPECT_GT(w.m_font.m_fSize, 0.0f);
            EXPECT_GE(w.m_layout.pos.x, 0.0f);
            // 6.5 inches are 1872 pixels but 468 points, so a box left in pixels would soon break
            // this bound.
            EXPECT_LE(w.m_layout.pos.x + w.m_layout.siz.sx, 6.5f * 72.0f);
            EXPECT_LE(w.m_layout.pos.y + w.m_layout.siz.sy, 2.6f * 72.0f);
        });
    }
}

TEST_F(OcrEngine, SpreadsheetWordsKeepTheEngineSizeRule) {
    CTextPage page;
    page.m_strImagePath = FromUtf8(Raster("eng"));
    nsDvOcr::sOcrRequest req;
    UseRowOf(req, emXlsx);
    req.dataPath = m_resources;
    // No language is set, so the request's default has to be able to read the English page.
    req.widthFunc = FakeWidth;
    ASSERT_TRUE(nsDvOcr::ProcessOCRImage(&page, req));
    ASSERT_FALSE(page.m_lstTextFlows.empty());
    ForEachFlowWord(page, [](const CTextWord& w) {
        EXPECT_NE(w.m_font.m_strName, L"Times New Roman");
        // 13 pt text on a 288-dpi raster: a row about 52 pixels high, so the
        // size rule gives about 13.
        EXPECT_GE(w.m_font.m_fSize, 9.0f);
        EXPECT_LE(w.m_font.m_fSize, 18.0f);
    });
}

TEST_F(OcrEngine, PlainTextGroupsByEngineParagraphs) {
    CTextPage page;
    page.m_strImagePath = FromUtf8(Raster("eng"));
    nsDvOcr::sOcrRequest req;
    UseRowOf(req, emTxt);
    req.dataPath = m_resources;
    // No width function is given either: plain text output has to succeed without one.
    ASSERT_TRUE(nsDvOcr::ProcessOCRImage(&page, req));
    const auto ref = SplitWords(dvtest::ReadFile(dvtest::Fixture("ocr/scan_eng.txt")));
    EXPECT_LE(WordErrorRate(ref, FlowWords(page)), 0.05);
    // One block of four lines: the engine sees one paragraph.
    ASSERT_EQ(page.m_lstTextFlows.size(), 1u);
    auto* flow = static_cast<CTextLine*>(page.m_lstTextFlows.front());
    ASSERT_FALSE(flow->m_lstTextLines.empty());
    auto* block = static_cast<CTextLine*>(flow->m_lstTextLines.front());
    EXPECT_EQ(block->m_lstTextLines.size(), 4u);
}

TEST_F(OcrEngine, FailuresEmptyThePageInPlaceAndSaySo) {
    const struct { const char* language; bool missingFile; } cases[] = {{"xyz", false}, {"eng", true}};
    for (const auto& c : cases) {
        CTextPage page;
        // The page gets a size, a width function and an old flow beforehand, to tell what a
        // failure clears from what it must keep.
        page.m_layout = CLayout(0, 0, 468, 187);
        page.m_pfnGetStringWidth = FakeWidth;
        page.m_lstTextFlows.push_back(new CTextLine(CTextBase::emFlow));
        page.m_strImagePath = c.missingFile ? FromUtf8((m_scratch / "none.jpg").string()) : FromUtf8(Raster("eng"));
        nsDvOcr::sOcrRequest req;
        req.dataPath = m_resources;
        req.language = c.language;
        // Capturing starts only after Raster has run, so just the output of ProcessOCRImage is
        // searched for the message.
        testing::internal::CaptureStdout();
        const bool ok = nsDvOcr::ProcessOCRImage(&page, req);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok) << c.language;
        EXPECT_NE(out.find("Error during processing.\n"), std::string::npos);
        // The flow put in above must be gone, while the page size and the width function below
        // survive.
        EXPECT_TRUE(page.m_lstTextFlows.empty());
        EXPECT_FLOAT_EQ(page.m_layout.siz.sx, 468.0f);
        EXPECT_EQ(page.m_pfnGetStringWidth, &FakeWidth);
    }
}

// A page of two ruled tables whose cell walls stop short of the rules: the
// walls are no "|" and do not run a row's cells together, while the "|" of
// the running text ("A | B") stays.
TEST_F(OcrEngine, RuledTableWallsAreNoText) {
    CTextPage page;
    page.m_strImagePath = FromUtf8(Raster("tables_eng"));
    nsDvOcr::sOcrRequest req;
    UseRowOf(req, emXlsx);
    req.dataPath = m_resources;
    req.widthFunc = FakeWidth;
    ASSERT_TRUE(nsDvOcr::ProcessOCRImage(&page, req));
    const std::vector<std::wstring> words = FlowWords(page);
    int bars = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].find(L'|') == std::wstring::npos) continue;
        ++bars;
        EXPECT_EQ(words[i], L"|") << "a wall read as part of " << ToUtf8(words[i]);
        // This must stop the test before the neighbours are read: i is unsigned, so i - 1 would
        // wrap around at the first word.
        ASSERT_TRUE(i > 0 && i + 1 < words.size());
        EXPECT_EQ(words[i - 1], L"A");
        EXPECT_EQ(words[i + 1], L"B");
    }
    // Exactly one bar: none would mean that the one in the running text was removed along with the
    // walls.
    EXPECT_EQ(bars, 1);
    // The header row, word by word, in the page's order.
    const std::vector<std::wstring> header{L"Region", L"2023", L"2024", L"Change"};
    // The search wants the four words next to each other, so cells run together or a stray word
    // between them would make it fail.
    EXPECT_NE(std::search(words.begin(), words.end(), header.begin(), header.end()), words.end());
}
