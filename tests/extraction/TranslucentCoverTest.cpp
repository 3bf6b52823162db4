// Text under a fill or a picture painted after it is left out only where
// the cover hides it: a reader shows the text through a cover painted with
// a constant alpha below 1, with a blend mode other than Normal, or through
// a soft mask (tools/fixtures/extraction_translucent_covers.py), and an
// opaque cover still hides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MuInterface/MuInterface.h"
#include "engine/EngineDoc.h"
#include "engine/PageCapture.h"
#include "extraction/PageWords.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

std::string Fx(const std::string& name) { return dvtest::Fixture("extraction/covers/" + name + ".pdf").string(); }

bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0;
    for (wchar_t c : text) w += c == L' ' ? 0.25f * size : 0.5f * size;
    h = 1.2f * size;
    return size > 0;
}

std::wstring Words(const std::string& name) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    const std::string path = Fx(name);
    if (mu.Open(std::wstring(path.begin(), path.end()), "", "") != 1) return L"(not opened)";
    CTextPage* p = mu.Read(1, false, false, false);
    if (!p) return L"(not read)";
    std::wstring t;
    for (CTextWord* w : dvtest::PageWords(p)) t += (t.empty() ? L"" : L" ") + w->m_strText;
    return t;
}

const wchar_t* const kWholeLine = L"Plain start then here and plain end";

}  // namespace

TEST(TranslucentCover, AReaderShowsTextThroughItAndNotThroughAnOpaqueOne) {
    const struct {
        const char* name;
        const wchar_t* words;
    } cases[] = {
        {"cover_alpha", kWholeLine},           // a highlight at alpha 0.3
        {"cover_multiply", kWholeLine},        // a marker's Multiply
        {"cover_page_alpha", kWholeLine},      // a page-wide fill at 0.4
        {"cover_picture_alpha", kWholeLine},   // a picture at 0.3
        {"cover_group_alpha", kWholeLine},     // an opaque fill in a form drawn at 0.3
        {"cover_soft_mask", kWholeLine},       // through a soft mask two deep
        {"cover_opaque", L"Plain start and plain end"},
        {"cover_opaque_picture", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Words(c.name), c.words);
    }
}

// The capture names the commands whose paint shows through, once each and
// ascending; an opaque cover is not among them, nor what a mask's own form
// draws.
TEST(TranslucentCover, TheCaptureNamesThePaintThatShowsThrough) {
    using namespace nsDvEngine;
    const struct {
        const char* name;
        size_t seeThrough;
    } cases[] = {{"cover_alpha", 1}, {"cover_multiply", 1}, {"cover_soft_mask", 1}, {"cover_picture_alpha", 1},
                 {"cover_opaque", 0}, {"cover_opaque_picture", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fz_context* ctx = NewContext();
        fz_document* doc = nullptr;
        ASSERT_EQ(OpenPdf(ctx, Fx(c.name), "", &doc), 1);
        sEngineState state;
        sDocFontState fonts;
        {
            CEnginePass pass(state);
            ResetCaptureSwitches();
            sPageCapture cap;
            ASSERT_EQ(CapturePage(ctx, doc, 0, sCaptureOptions{}, &fonts, &cap), emCaptureOk);
            EXPECT_EQ(cap.seeThrough.size(), c.seeThrough);
            // The cover is painted after the line's text command.
            for (int cmd : cap.seeThrough) EXPECT_GT(cmd, 1);
        }
        fz_drop_document(ctx, doc);
        DropContext(ctx);
    }
}
