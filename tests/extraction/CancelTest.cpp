// A cancel reaches a page while it is captured and built, not only between
// pages: one page of tens of thousands of words took seconds in each step
// (half a minute under the sanitizers) before the job could end. Each step
// looks at its pass's cancel and stops; the page is then dropped.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "Common/WorkCancel.h"
#include "MuInterface/MuInterface.h"
#include "builder/ContentBuilder.h"
#include "builder/Links.h"
#include "engine/DisplayRecorder.h"
#include "engine/EngineDoc.h"
#include "engine/EngineState.h"
#include "engine/PageCapture.h"
#include "engine/TextCapture.h"
#include "support/TestSupport.h"

using namespace nsDvEngine;

namespace {

// Words in one text object, as a line of tens of thousands of words is drawn.
constexpr int kWords = 2000;

std::string OneTextObjectPdf() {
    std::string content = "BT /F1 4 Tf";
    for (int i = 0; i < kWords; ++i)
        content += " 1 0 0 1 " + std::to_string(10 + (i % 100) * 6) + " " + std::to_string(780 - (i / 100) * 6) +
                   " Tm (w" + std::to_string(i % 10) + ") Tj";
    content += " ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    return dvtest::PdfFromObjects(objects);
}

bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0.5f * size * static_cast<float>(text.size());
    h = 1.2f * size;
    return size > 0;
}

size_t Glyphs(const CTextCapturePage& text) {
    size_t n = 0;
    for (const sTextBlock& b : text.blocks)
        for (const sTextLine& l : b.lines)
            for (const sTextSpan& s : l.spans) n += s.chars.size();
    return n;
}

// One page of the document captured under a pass of its own, whose cancel
// the test sets.
class CancelPass : public ::testing::Test {
protected:
    void SetUp() override {
        dvtest::WriteFile(scratch / "words.pdf", OneTextObjectPdf());
        ctx = NewContext();
        ASSERT_EQ(OpenPdf(ctx, (scratch / "words.pdf").string(), "", &doc), 1);
        state.cookie = &cookie;
    }
    void TearDown() override {
        fz_drop_document(ctx, doc);
        DropContext(ctx);
    }
    int capture(sPageCapture& cap) {
        ResetCaptureSwitches();
        Engine().renderDpi = 120.0f;
        Engine().drawText = 0;
        sCaptureOptions options;
        options.extractText = true;
        return CapturePage(ctx, doc, 0, options, &fonts, &cap);
    }
    dvtest::ScratchDir scratch;
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    sEngineCookie cookie;
    sEngineState state;
    sDocFontState fonts;
};

}  // namespace

TEST_F(CancelPass, ACancelledCaptureReplaysNothing) {
    CEnginePass pass(state);
    {
        sPageCapture cap;
        ASSERT_EQ(capture(cap), emCaptureOk);
        EXPECT_GE(Glyphs(*cap.text), static_cast<size_t>(2 * kWords));
    }
    cookie.request();
    sPageCapture cap;
    EXPECT_EQ(capture(cap), emCaptureCancelled);
    EXPECT_EQ(cap.text, nullptr);
}

// The text of one text object is captured glyph by glyph; a cancel ends it
// within a few hundred glyphs, not at the object's end.
TEST_F(CancelPass, TheTextCaptureStopsInsideOneTextObject) {
    CEnginePass pass(state);
    sPageCapture cap;
    ASSERT_EQ(capture(cap), emCaptureOk);
    cookie.request();
    CTextCapturePage again(ctx);
    fz_device* dev = NewTextCaptureDevice(ctx, &again, &fonts);
    Engine().extractText = 1;
    RunDisplayList(ctx, cap.list, dev, fz_identity);
    Engine().extractText = 0;
    fz_close_device(ctx, dev);
    fz_drop_device(ctx, dev);
    EXPECT_LT(Glyphs(again), static_cast<size_t>(kWords));
}

TEST_F(CancelPass, TheBuilderStopsAtTheCancel) {
    CEnginePass pass(state);
    sPageCapture cap;
    ASSERT_EQ(capture(cap), emCaptureOk);
    nsDvBuilder::sTextBuild build;
    build.width = MockWidth;
    build.fonts = &fonts;
    build.ctx = ctx;
    std::vector<nsPDFData::CGraphicsLine*> rects;
    nsPDFData::CTextPage whole;
    whole.m_layout = nsPDFData::CLayout(0, 0, cap.bounds.x1, cap.bounds.y1);
    nsDvBuilder::fz_set_text_page_for_table(*cap.text, rects, &whole, build, false);
    EXPECT_FALSE(whole.m_lstTextFlows.empty());

    cookie.request();
    nsPDFData::CTextPage cancelled;
    cancelled.m_layout = whole.m_layout;
    nsDvBuilder::fz_set_text_page_for_table(*cap.text, rects, &cancelled, build, false);
    EXPECT_TRUE(cancelled.m_lstTextFlows.empty());
}

namespace {

// Small squares a cell, a form or a page paints: many enough that a cancel
// not seen until their end would let thousands through.
constexpr int kSquares = 20000;
// The paint at which the device below asks for the cancel.
constexpr int kCancelAtPaint = 10;

std::string Squares() {
    std::string content;
    for (int i = 0; i < kSquares; ++i)
        content += std::to_string(i % 500) + " " + std::to_string(i / 500) + " 1 1 re f\n";
    return content;
}

std::string PageOf(const std::string& resources, const std::string& content, const std::vector<std::string>& more) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
            " >> /Contents 4 0 R >>",
        dvtest::PdfStream(content),
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return dvtest::PdfFromObjects(objects);
}

// The squares inside one cell of a pattern: the engine runs a cell's
// content with no cookie of its own to look at.
std::string PatternCellPdf() {
    return PageOf("/Pattern << /P 5 0 R >>", "/Pattern cs /P scn 0 0 600 100 re f",
                  {dvtest::PdfStream(Squares(), "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                                                "/BBox [0 0 1000 1000] /XStep 1000 /YStep 1000 /Resources << >>")});
}

// The squares inside a form that two soft masks' forms draw: the cancel
// comes while the inner mask is being defined.
std::string MaskedSquaresPdf() {
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency >> ";
    return PageOf("/ExtGState << /G 5 0 R >>", "/G gs 0 0 1 rg 0 0 600 100 re f",
                  {"<< /Type /ExtGState /SMask << /S /Luminosity /G 6 0 R >> >>",
                   dvtest::PdfStream("/G gs 1 g 0 0 612 792 re f",
                                     form + "/Resources << /ExtGState << /G 7 0 R >> >>"),
                   "<< /Type /ExtGState /SMask << /S /Luminosity /G 8 0 R >> >>",
                   dvtest::PdfStream("1 g " + Squares(), form)});
}

// A device that asks for its pass's cancel at its kCancelAtPaint-th paint
// and counts what is painted or opened after that.
struct sCancellingDevice {
    fz_device super;
    sEngineCookie* cookie;
    int paints;
    int afterCancel;
};

void Paint(fz_device* dev) {
    auto* d = reinterpret_cast<sCancellingDevice*>(dev);
    if (d->cookie->aborted.load()) ++d->afterCancel;
    if (++d->paints == kCancelAtPaint) d->cookie->request();
}

fz_device* NewCancellingDevice(fz_context* ctx, sEngineCookie* cookie) {
    auto* d = fz_new_derived_device(ctx, sCancellingDevice);
    d->cookie = cookie;
    d->super.fill_path = [](fz_context*, fz_device* dev, const fz_path*, int, fz_matrix, fz_colorspace*, const float*,
                            float, fz_color_params) { Paint(dev); };
    d->super.fill_text = [](fz_context*, fz_device* dev, const fz_text*, fz_matrix, fz_colorspace*, const float*,
                            float, fz_color_params) { Paint(dev); };
    d->super.clip_path = [](fz_context*, fz_device* dev, const fz_path*, int, fz_matrix, fz_rect) { Paint(dev); };
    d->super.begin_mask = [](fz_context*, fz_device* dev, fz_rect, int, fz_colorspace*, const float*,
                             fz_color_params) { Paint(dev); };
    d->super.begin_group = [](fz_context*, fz_device* dev, fz_rect, fz_colorspace*, int, int, int, float) {
        Paint(dev);
    };
    return &d->super;
}

int PaintsAfterCancel(fz_device* dev) { return reinterpret_cast<sCancellingDevice*>(dev)->afterCancel; }

// One document opened in a context of its own, with the cookie of a pass
// over it.
struct sOpenedPage {
    explicit sOpenedPage(const std::string& pdf) {
        dvtest::WriteFile(scratch / "page.pdf", pdf);
        ctx = NewContext();
        opened = OpenPdf(ctx, (scratch / "page.pdf").string(), "", &doc) == 1;
        state.cookie = &cookie;
    }
    ~sOpenedPage() {
        fz_drop_document(ctx, doc);
        DropContext(ctx);
    }
    sOpenedPage(const sOpenedPage&) = delete;
    sOpenedPage& operator=(const sOpenedPage&) = delete;

    dvtest::ScratchDir scratch;
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    bool opened = false;
    sEngineCookie cookie;
    sEngineState state;
};

// A device that asks for the cancel, and what reaches it after.
struct sCancelCount {
    sCancelCount(fz_context* c, sEngineCookie* cookie) : ctx(c), dev(NewCancellingDevice(c, cookie)) {}
    ~sCancelCount() {
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
    }
    sCancelCount(const sCancelCount&) = delete;
    sCancelCount& operator=(const sCancelCount&) = delete;
    int afterCancel() const { return PaintsAfterCancel(dev); }

    fz_context* ctx;
    fz_device* dev;
};

}  // namespace

// A cancel that comes while a page is drawn ends the drawing at the next
// call, wherever it is: inside a pattern's cell, inside the forms of soft
// masks being defined, or in a replay of what was recorded.
TEST(CancelDrawing, NothingIsPaintedAfterTheCancel) {
    const struct {
        const char* name;
        std::string pdf;
    } cases[] = {
        {"a pattern's cell", PatternCellPdf()},
        {"soft masks' forms", MaskedSquaresPdf()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sOpenedPage opened(c.pdf);
        ASSERT_TRUE(opened.opened);
        CEnginePass pass(opened.state);
        fz_page* page = fz_load_page(opened.ctx, opened.doc, 0);
        {
            sCancelCount count(opened.ctx, &opened.cookie);
            RunPageKeepingWhatWasDrawn(opened.ctx, page, count.dev, fz_identity);
            EXPECT_TRUE(opened.cookie.aborted.load());
            EXPECT_EQ(count.afterCancel(), 0);
        }
        fz_drop_page(opened.ctx, page);
    }
}

TEST(CancelDrawing, AReplayEndsAtTheCancel) {
    sOpenedPage opened(PageOf("", Squares(), {}));
    ASSERT_TRUE(opened.opened);
    sDocFontState fonts;
    CEnginePass pass(opened.state);
    sPageCapture cap;
    ResetCaptureSwitches();
    sCaptureOptions options;
    ASSERT_EQ(CapturePage(opened.ctx, opened.doc, 0, options, &fonts, &cap), emCaptureOk);
    ASSERT_GE(cap.list->nodes.size(), static_cast<size_t>(kSquares));
    sCancelCount count(opened.ctx, &opened.cookie);
    RunDisplayList(opened.ctx, cap.list, count.dev, fz_identity);
    EXPECT_TRUE(opened.cookie.aborted.load());
    EXPECT_EQ(count.afterCancel(), 0);
}

// The graphics and pictures of a page of many shapes are built record by
// record; a cancel ends the building within a few thousand records, and
// the records left are only freed.
TEST(CancelDrawing, TheGraphicsBuildStopsAtTheCancel) {
    sOpenedPage opened(PageOf("", Squares(), {}));
    ASSERT_TRUE(opened.opened);
    sDocFontState fonts;
    CEnginePass pass(opened.state);
    ResetCaptureSwitches();
    sCaptureOptions options;
    {
        sPageCapture cap;
        ASSERT_EQ(CapturePage(opened.ctx, opened.doc, 0, options, &fonts, &cap), emCaptureOk);
        nsPDFData::CTextPage whole;
        whole.m_layout = nsPDFData::CLayout(0, 0, cap.bounds.x1, cap.bounds.y1);
        nsDvBuilder::fz_set_page_graphic(cap.graphics, &whole);
        cap.graphics = nullptr;
        EXPECT_EQ(whole.m_vecGraphicsLines.size(), static_cast<size_t>(kSquares));
    }
    sPageCapture cap;
    ASSERT_EQ(CapturePage(opened.ctx, opened.doc, 0, options, &fonts, &cap), emCaptureOk);
    opened.cookie.request();
    nsPDFData::CTextPage cancelled;
    cancelled.m_layout = nsPDFData::CLayout(0, 0, cap.bounds.x1, cap.bounds.y1);
    nsDvBuilder::fz_set_page_graphic(cap.graphics, &cancelled);
    cap.graphics = nullptr;
    EXPECT_LT(cancelled.m_vecGraphicsLines.size(), static_cast<size_t>(kSquares) / 2);
}

// Links are attached link by link; a cancel ends that within a thousand
// links, and every link is still filed or freed.
TEST(CancelDrawing, LinksStopAtTheCancel) {
    constexpr int kLinks = 8000;
    auto linked = [&](bool cancel) {
        sEngineCookie cookie;
        sEngineState state;
        state.cookie = &cookie;
        CEnginePass pass(state);
        if (cancel) cookie.request();
        nsPDFData::CTextPage page;
        auto* flow = new nsPDFData::CTextLine(nsPDFData::CTextBase::emFlow);
        auto* block = new nsPDFData::CTextLine(nsPDFData::CTextBase::emBlock);
        std::list<nsPDFData::CycleLink*> links;
        for (int i = 0; i < kLinks; ++i) {
            auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
            auto* w = new nsPDFData::CTextWord();
            w->m_strText = L"w";
            w->m_layout = nsPDFData::CLayout(float(i % 100) * 6, float(i / 100) * 10, 5, 8);
            line->m_layout = w->m_layout;
            line->m_lstTextWords.push_back(w);
            block->m_lstTextLines.push_back(line);
            auto* l = new nsPDFData::CycleLink();
            l->m_layout = nsPDFData::CLayout(w->m_layout.pos.x - 0.5f, w->m_layout.pos.y - 0.5f, 6, 9);
            l->m_iLinkType = i % 2 ? 1 : 3;
            l->m_nLinkPage = 1;
            l->m_strLinkTarget = L"x";
            links.push_back(l);
        }
        block->m_layout = flow->m_layout = nsPDFData::CLayout(0, 0, 600, float(kLinks / 100) * 10);
        flow->m_lstTextLines.push_back(block);
        page.m_lstTextFlows.push_back(flow);
        std::vector<std::list<nsPDFData::CycleLink*>> perPage(1);
        unsigned int mark = 1;
        EXPECT_EQ(PassAborted(), cancel);
        nsDvBuilder::SetLinks(links, &page, perPage, mark);
        EXPECT_TRUE(links.empty());
        EXPECT_EQ(perPage[0].size(), static_cast<size_t>(kLinks / 2));
        for (nsPDFData::CycleLink* l : perPage[0]) delete l;
        int withLink = 0;
        for (nsPDFData::CTextBase* l : block->m_lstTextLines)
            for (nsPDFData::CTextBase* w : static_cast<nsPDFData::CTextLine*>(l)->m_lstTextWords)
                if (static_cast<nsPDFData::CTextWord*>(w)->m_link.m_iLinkType > 0) ++withLink;
        return withLink;
    };
    EXPECT_EQ(linked(false), kLinks);
    EXPECT_LT(linked(true), kLinks / 4);
}

namespace {

CMuInterface* g_cancelledReader = nullptr;
int g_widthCalls = 0;
bool g_cancelSeenInRead = false;

// Measures as the tests do; the first call cancels the read and looks
// whether a step of the read sees it.
bool CancellingWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    if (g_widthCalls++ == 0 && g_cancelledReader) {
        g_cancelledReader->requestAbort();
        g_cancelSeenInRead = nsCommon::WorkCancelled();
    }
    w = 0.5f * size * static_cast<float>(text.size());
    h = 1.2f * size;
    return size > 0;
}

}  // namespace

// The analysis steps a read runs before its analysis stages (the pick of
// the rectangles the text build needs) ask the cancel bound to the thread:
// during a read it is the read's own.
TEST_F(CancelPass, AReadBindsItsCancelForTheStepsItRuns) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(CancellingWidth);
    mu.setType(nsPDFData::emTxt, nsPDFData::emExactLayout);
    const std::string path = (scratch / "words.pdf").string();
    ASSERT_EQ(mu.Open(std::wstring(path.begin(), path.end()), "", ""), 1);
    g_cancelledReader = &mu;
    g_widthCalls = 0;
    g_cancelSeenInRead = false;
    EXPECT_EQ(mu.Read(1, false, false, false), nullptr);  // cancelled: no page
    g_cancelledReader = nullptr;
    EXPECT_GT(g_widthCalls, 0);
    EXPECT_TRUE(g_cancelSeenInRead);
    EXPECT_FALSE(nsCommon::WorkCancelled());  // nothing is bound once the read is over
}
