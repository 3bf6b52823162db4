// A cancel reaches a page while it is captured and built, not only between
// pages: one page of tens of thousands of words took seconds in each step
// (half a minute under the sanitizers) before the job could end. Each step
// looks at its pass's cancel and stops; the page is then dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/ContentBuilder.h"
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
