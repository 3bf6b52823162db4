// The page's budget bounds drawing, never reading (fixtures of
// tools/fixtures/budget_pages.py, made small, with the limits set low for
// them through the extractor's own limits): a page whose drawing is spent
// (its memory, its calls, its content streams) keeps every word it shows,
// its forms' words included, and runs a form that showed no text only once
// from then on; only past the glyphs or the memory a page may show does it
// end, and the read says so. A page hands its writer a bounded number of
// shapes. A soft mask costs its own area, and a Type 3 font one of whose
// glyphs its page drew short is drawn anew for the pages after.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringHelper.h"
#include "MuInterface/MuInterface.h"
#include "PageRaster.h"
#include "PageWords.h"
#include "engine/EngineDoc.h"
#include "engine/EngineState.h"
#include "engine/PageWork.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

class BudgetPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_dir = new dvtest::ScratchDir; }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // The fixture of `kind` at `count` (and `pages`), made once per name.
    static std::string Made(const std::string& kind, long count, int pages = 0) {
        const std::string name = kind + "_" + std::to_string(count) + "_" + std::to_string(pages);
        const std::filesystem::path folder = s_dir->path() / name;
        const std::filesystem::path pdf = folder / (kind + ".pdf");
        if (std::filesystem::exists(pdf)) return pdf.string();
        const std::string script =
            (dvtest::FixturesDir() / ".." / ".." / "tools" / "fixtures" / "budget_pages.py").string();
        std::string command = "/usr/bin/python3 '" + script + "' '" + folder.string() + "' " + kind + " " +
                              std::to_string(count);
        if (pages > 0) command += " " + std::to_string(pages);
        if (dvtest::RunCommand(command) != 0) return std::string();
        return pdf.string();
    }
    static dvtest::ScratchDir* s_dir;
};

dvtest::ScratchDir* BudgetPages::s_dir = nullptr;

// The words of page 1 of `pdf` as a read for `type` finds them, with
// whether the read left something out and whether it ended early.
struct sRead {
    std::vector<std::wstring> words;
    bool cutShort = false;
    bool endedEarly = false;
    size_t shapes = 0;
    // The points of each shape's outline, in drawing order: a straight
    // segment two, a curve as many as a writer samples it with.
    std::vector<long> outlines;
    bool read = false;
};

sRead ReadPage(const std::string& pdf, EFileType type, const nsDvEngine::sPageLimits& limits) {
    sRead out;
    CMuInterface mu;
    mu.setType(type, emExactLayout);
    mu.setPageLimits(limits);
    if (mu.Open(FromUtf8(pdf), "", "") < 1) return out;
    CTextPage* page = mu.Read(1, true, false, false);
    if (!page) return out;
    out.read = true;
    for (const CTextWord* w : dvtest::PageWords(page)) out.words.push_back(w->m_strText);
    out.cutShort = mu.lastReadCutShort();
    out.endedEarly = mu.lastReadEndedEarly();
    out.shapes = page->m_vecGraphicsLines.size();
    std::vector<const CGraphicsLine*> shapes(page->m_vecGraphicsLines.begin(), page->m_vecGraphicsLines.end());
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_iSeqNum < b->m_iSeqNum; });
    for (const CGraphicsLine* g : shapes) {
        long points = 0;
        for (const CLineObject* s : g->m_vecLineObjects) points += s->m_bCurve ? nsDvEngine::kPointsPerCurve : 2;
        out.outlines.push_back(points);
    }
    return out;
}

// How often `text` stands in the page's words read one after the other (a
// word the page model keeps in two pieces still counts).
long Count(const std::vector<std::wstring>& words, const std::wstring& text) {
    std::wstring all;
    for (const std::wstring& w : words) all += w;
    long n = 0;
    for (size_t at = all.find(text); at != std::wstring::npos; at = all.find(text, at + text.size())) ++n;
    return n;
}

// The map's labels ("Label N WORD") by their numbers.
std::vector<int> LabelNumbers(const std::vector<std::wstring>& words) {
    std::vector<int> numbers;
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == L"Label") numbers.push_back(std::stoi(ToUtf8(words[i + 1])));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// An engine of its own on `pdf`, which draws its pages into rasters within
// `limits`, on the thread that made it.
class CEngineOn {
public:
    CEngineOn(const std::string& pdf, const nsDvEngine::sPageLimits& limits) : m_pass(m_state) {
        m_state.pageLimits = limits;
        m_ctx = nsDvEngine::NewContext();
        if (m_ctx && nsDvEngine::OpenPdf(m_ctx, pdf, "", &m_doc) < 1) m_doc = nullptr;
    }
    ~CEngineOn() {
        if (m_doc) {
            fz_try(m_ctx) fz_drop_document(m_ctx, m_doc);
            fz_catch(m_ctx) {}
        }
        nsDvEngine::DropContext(m_ctx);
    }
    CEngineOn(const CEngineOn&) = delete;
    CEngineOn& operator=(const CEngineOn&) = delete;
    bool open() const { return m_doc != nullptr; }

    // Draws the 1-based page at 72 dpi; its dark pixels (-1 when it could
    // not be drawn), and the content streams its drawing ran.
    long darkPixels(int page, long* streams = nullptr, bool* endedEarly = nullptr) {
        nsDvEngine::CPageWork work(m_ctx);
        fz_pixmap* pix = nsDvEngine::RenderPage(m_ctx, m_doc, page - 1, 1.0f, 0, 0, 0);
        if (streams) *streams = nsDvEngine::PageWorkStreamsRun();
        if (endedEarly) *endedEarly = nsDvEngine::PageWorkEndedEarly();
        if (!pix) return -1;
        constexpr int kDark = 128;
        long dark = 0;
        const int w = fz_pixmap_width(m_ctx, pix), h = fz_pixmap_height(m_ctx, pix);
        const int n = fz_pixmap_components(m_ctx, pix);
        const unsigned char* px = fz_pixmap_samples(m_ctx, pix);
        const ptrdiff_t stride = fz_pixmap_stride(m_ctx, pix);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dark += px[y * stride + x * n] < kDark;
        fz_drop_pixmap(m_ctx, pix);
        return dark;
    }

private:
    sEngineState m_state;
    CEnginePass m_pass;
    fz_context* m_ctx = nullptr;
    fz_document* m_doc = nullptr;
};

}  // namespace

// Past its drawing a page keeps every word it shows, in every type's read:
// the map's labels spread through its fills, the words of a form drawn on
// a sheet 400 times, a Type 3 text after 400 forms.
TEST_F(BudgetPages, APagePastItsDrawingKeepsEveryWord) {
    nsDvEngine::sPageLimits memory;
    memory.drawingBytes = 256u << 10;
    nsDvEngine::sPageLimits calls;
    calls.drawingCalls = 500;
    nsDvEngine::sPageLimits streams;
    streams.contentStreams = 100;
    struct Case {
        const char* name;
        std::string pdf;
        nsDvEngine::sPageLimits limits;
        std::wstring word;  // shown this many times
        long times;
    };
    const Case cases[] = {
        {"map past its memory", Made("map", 3000), memory, L"Label", 11},
        {"map past its calls", Made("map", 3000), calls, L"Label", 11},
        {"form sheet past its streams", Made("formsheet", 400), streams, L"Label", 400},
        {"form sheet past its memory", Made("formsheet", 4000), memory, L"Label", 4000},
        {"Type 3 text past its streams", Made("type3text", 400), streams, L"words", 1},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.pdf.empty()) << "the fixture script did not run";
        for (EFileType type : {emTxt, emDocx}) {
            SCOPED_TRACE(std::string(c.name) + (type == emTxt ? " txt" : " docx"));
            const sRead r = ReadPage(c.pdf, type, c.limits);
            ASSERT_TRUE(r.read);
            EXPECT_EQ(Count(r.words, c.word), c.times);
            EXPECT_TRUE(r.cutShort);
            EXPECT_FALSE(r.endedEarly);
            if (std::string(c.name).rfind("map", 0) == 0) {
                std::vector<int> all(11);
                for (int i = 0; i < 11; ++i) all[size_t(i)] = i;
                EXPECT_EQ(LabelNumbers(r.words), all);
            }
            // The words around the heavy part.
            if (c.word != L"words") continue;
            for (const wchar_t* w : {L"Type", L"three", L"After", L"forms"}) EXPECT_EQ(Count(r.words, w) > 0, true);
        }
    }
}

// Past its drawing a form that showed no text is not run again, so forms
// that draw forms twice stay linear; a form that shows text still runs each
// time and its words are all read.
TEST_F(BudgetPages, AFormThatShowedNoTextRunsNoMorePastTheDrawing) {
    nsDvEngine::sPageLimits limits;
    limits.contentStreams = 200;
    {
        // 16 levels: 65,535 forms if every one ran.
        const std::string pdf = Made("blankdoubling", 16);
        ASSERT_FALSE(pdf.empty()) << "the fixture script did not run";
        CEngineOn engine(pdf, limits);
        ASSERT_TRUE(engine.open());
        long streams = 0;
        EXPECT_GT(engine.darkPixels(1, &streams), 0);
        constexpr long kEachLevelTwice = 2 * 16;
        EXPECT_LE(streams, limits.contentStreams + kEachLevelTwice + 1);
        const sRead r = ReadPage(pdf, emTxt, limits);
        ASSERT_TRUE(r.read);
        EXPECT_EQ(Count(r.words, L"Before"), 1);
        EXPECT_EQ(Count(r.words, L"After"), 1);
    }
    // 10 levels, the deepest showing a word: 512 of them.
    const std::string pdf = Made("doubling", 10);
    ASSERT_FALSE(pdf.empty()) << "the fixture script did not run";
    for (EFileType type : {emTxt, emDocx}) {
        SCOPED_TRACE(type == emTxt ? "txt" : "docx");
        const sRead r = ReadPage(pdf, type, limits);
        ASSERT_TRUE(r.read);
        EXPECT_EQ(Count(r.words, L"Leaf"), 512);
        EXPECT_EQ(Count(r.words, L"After"), 1);
        EXPECT_TRUE(r.cutShort);
        EXPECT_FALSE(r.endedEarly);
    }
}

// Past the glyphs, or the memory, a page may show, it ends where it stands:
// its first words are read, its last are not, and the read says so; where
// the bound falls inside one text, that text's words before it are read.
TEST_F(BudgetPages, APagePastItsTextEndsWhereItStands) {
    nsDvEngine::sPageLimits glyphs;
    glyphs.glyphs = 10000;
    nsDvEngine::sPageLimits memory;
    memory.drawingBytes = 64u << 10;
    memory.pageBytes = 256u << 10;
    struct Case {
        const char* name;
        std::string pdf;
        nsDvEngine::sPageLimits limits;
        std::wstring first, last;
    };
    const Case cases[] = {
        {"form sheet past its glyphs", Made("formsheet", 4000), glyphs, L"Before", L"After"},
        {"forms' words past the memory", Made("doubling", 14), memory, L"Before", L"After"},
        // One text object of 16,000 glyphs: the bound falls inside it.
        {"a text object past its glyphs", Made("words", 3000), glyphs, L"Before", L"After"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.pdf.empty()) << "the fixture script did not run";
        SCOPED_TRACE(c.name);
        const sRead whole = ReadPage(c.pdf, emTxt, nsDvEngine::sPageLimits{});
        const sRead cut = ReadPage(c.pdf, emTxt, c.limits);
        ASSERT_TRUE(whole.read);
        ASSERT_TRUE(cut.read);
        EXPECT_FALSE(whole.endedEarly);
        EXPECT_TRUE(cut.cutShort);
        EXPECT_TRUE(cut.endedEarly);
        EXPECT_GT(cut.words.size(), 0u);
        EXPECT_LT(cut.words.size(), whole.words.size());
        EXPECT_EQ(Count(cut.words, c.first), 1);
        EXPECT_EQ(Count(cut.words, c.last), 0);
        EXPECT_EQ(Count(whole.words, c.last), 1);
    }
}

// A page hands its writer its first shapes in drawing order, as many as a
// page may: by their number, which is larger for a writer that writes them
// out as it makes them (Word) than for one that holds them (PowerPoint),
// and by the points of their outlines. The map's fills are curves.
TEST_F(BudgetPages, APageHandsItsWriterABoundedNumberOfShapes) {
    const std::string pdf = Made("map", 300);
    ASSERT_FALSE(pdf.empty()) << "the fixture script did not run";
    const sRead all = ReadPage(pdf, emDocx, nsDvEngine::sPageLimits{});
    ASSERT_TRUE(all.read);
    EXPECT_FALSE(all.cutShort);
    constexpr long kKept = 40;
    ASSERT_GT(all.shapes, size_t(kKept));
    ASSERT_GE(all.outlines[0], 2 * nsDvEngine::kPointsPerCurve);
    long pointsBeforeTheNext = -1;  // just short of the points of the first kKept + 1
    for (long i = 0; i <= kKept; ++i) pointsBeforeTheNext += all.outlines[size_t(i)];
    struct Case {
        const char* name;
        EFileType type;
        void (*bound)(nsDvEngine::sPageLimits&, long points);
        size_t kept;
    } cases[] = {
        {"held, by number", emPptx, [](nsDvEngine::sPageLimits& l, long) { l.shapes = kKept; }, kKept},
        {"written as made, by number", emDocx, [](nsDvEngine::sPageLimits& l, long) { l.writtenShapes = kKept; },
         kKept},
        {"written as made, not by the held number", emDocx,
         [](nsDvEngine::sPageLimits& l, long) { l.shapes = kKept; }, all.shapes},
        {"by points", emDocx, [](nsDvEngine::sPageLimits& l, long points) { l.shapePoints = points; }, kKept},
        // Past its drawing, a page's last shapes are not the same from run
        // to run: it hands every writer no more than the held number.
        {"written as made, past its drawing", emDocx,
         [](nsDvEngine::sPageLimits& l, long) {
             l.shapes = kKept;
             l.drawingCalls = 5 * kKept;
         },
         kKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nsDvEngine::sPageLimits few;
        c.bound(few, pointsBeforeTheNext);
        const sRead whole = ReadPage(pdf, c.type, nsDvEngine::sPageLimits{});
        const sRead bound = ReadPage(pdf, c.type, few);
        ASSERT_TRUE(whole.read);
        ASSERT_TRUE(bound.read);
        EXPECT_EQ(whole.shapes, all.shapes);
        EXPECT_EQ(bound.shapes, c.kept);
        EXPECT_EQ(bound.cutShort, c.kept < all.shapes);
        EXPECT_EQ(LabelNumbers(bound.words), LabelNumbers(whole.words));
        EXPECT_TRUE(std::equal(bound.outlines.begin(), bound.outlines.end(), all.outlines.begin()));
    }
}

// Thousands of small soft-masked shadows are drawn masked: each mask costs
// its own area, not the page's. The shadows are light grey through their
// masks; drawn without them they would be black.
TEST_F(BudgetPages, SmallMaskedShadowsAreDrawnMasked) {
    for (const char* kind : {"shadows", "alphashadows"}) {
        SCOPED_TRACE(kind);
        // More than the page areas all masks together may cover, were each
        // charged the page.
        const std::string pdf = Made(kind, 600);
        ASSERT_FALSE(pdf.empty()) << "the fixture script did not run";
        CEngineOn engine(pdf, nsDvEngine::sPageLimits{});
        ASSERT_TRUE(engine.open());
        // A black 23 x 18 point shadow is 414 dark pixels at 72 dpi; the
        // words of the page are far fewer.
        constexpr long kShadowPixels = 23 * 18;
        constexpr long kWordsPixels = 20 * kShadowPixels;
        const long dark = engine.darkPixels(1);
        EXPECT_GE(dark, 0);
        EXPECT_LT(dark, kWordsPixels);
        const sRead r = ReadPage(pdf, emTxt, nsDvEngine::sPageLimits{});
        ASSERT_TRUE(r.read);
        EXPECT_FALSE(r.cutShort);
        EXPECT_EQ(Count(r.words, L"Label"), 10);
    }
}

// A Type 3 glyph drawn short because its page had no memory left for it is
// not kept in its font: the pages after draw it whole, as they draw it when
// read alone, and so does a reader that draws the first page again.
TEST_F(BudgetPages, AGlyphDrawnShortIsDrawnWholeOnThePagesAfter) {
    const std::string pdf = Made("glyphpast", 100000, 3);
    ASSERT_FALSE(pdf.empty()) << "the fixture script did not run";
    // Each heavy glyph's drawing holds some 8 MB: room for one of them, not
    // for both.
    nsDvEngine::sPageLimits limits;
    limits.drawingBytes = 10u << 20;
    limits.pageBytes = 12u << 20;
    long alone[4] = {0, 0, 0, 0};
    for (int page : {2, 3}) {
        CEngineOn engine(pdf, limits);
        ASSERT_TRUE(engine.open());
        bool ended = true;
        alone[page] = engine.darkPixels(page, nullptr, &ended);
        EXPECT_GT(alone[page], 0);
        EXPECT_FALSE(ended);
    }
    CEngineOn engine(pdf, limits);
    ASSERT_TRUE(engine.open());
    bool ended = false;
    EXPECT_GT(engine.darkPixels(1, nullptr, &ended), 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(engine.darkPixels(2), alone[2]);
    EXPECT_EQ(engine.darkPixels(3), alone[3]);
}
