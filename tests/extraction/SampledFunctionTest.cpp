// Shadings whose sampled function counts more samples than an int holds
// (fixtures: tools/fixtures/robustness_sampled_functions.py and the mutant
// sampled_function_size.pdf): the page reads with its text, the engine is
// never asked for a negative size, and nothing is read outside the table
// (the wrapped count crashed the read). An honest function still draws.
// Functions whose data is shorter than their samples: the engine's error
// ends only the operator that loaded one, and the read says so. A shading
// pattern with such a function, set as a fill or stroke colour, paints
// nothing, but the text painted in it is read.
// An inline image that cannot be loaded inside a form or a soft mask's form
// (tools/fixtures/robustness_inline_in_forms.py) is left out, and the
// content that drew the form goes on. A shading pattern whose shading fails for a fault of its own
// (tools/fixtures/robustness_shading_patterns.py) paints nothing as one with
// a damaged function does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <mupdf/fitz.h>

#include "Common/StringHelper.h"
#include "MuInterface/MuInterface.h"
#include "PageRaster.h"
#include "engine/EngineDoc.h"
#include "PageWords.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
using dvtest::HasWord;
using dvtest::DarkWithin;
using dvtest::RedAt;

namespace {

std::wstring Robustness(const std::string& name) {
    return FromUtf8(dvtest::Fixture("robustness/" + name).string());
}

// Reads the fixture's first page as a Word and as a text output do (the
// text capture and the drawing capture) and hands each read to `check`.
template <typename Check>
void ForEachCaptureRead(const char* fixture, Check check) {
    for (EFileType type : {emDocx, emTxt}) {
        SCOPED_TRACE(type == emDocx ? "docx" : "txt");
        CMuInterface mu;
        mu.setType(type, emExactLayout);
        ASSERT_EQ(mu.Open(Robustness(fixture), "", ""), 1);
        const CTextPage* page = mu.Read(1, true, false, false);
        ASSERT_NE(page, nullptr);
        check(mu, page);
    }
}

// The fixture's first page as recognition and page images draw it.
std::unique_ptr<CImage> PageRaster(const char* fixture, float dpi) {
    CMuInterface mu;
    if (mu.Open(Robustness(fixture), "", "") != 1) return nullptr;
    return std::unique_ptr<CImage>(mu.getPageRaster(1, dpi));
}

// Whether a page-image read of the fixture's first page, which draws the
// page, says it left content out; nothing when the page cannot be read.
std::optional<bool> PageImageReadCutShort(const char* fixture) {
    CMuInterface mu;
    mu.setType(emImage, emExactLayout);
    if (mu.Open(Robustness(fixture), "", "") != 1 || !mu.Read(1, false, false, false)) return std::nullopt;
    return mu.lastReadCutShort();
}

// Whether the engine's own page run (any other road into the engine)
// of the document's first page puts `text` on it.
[[gnu::noinline]] bool EnginePageShows(fz_context* ctx, fz_document* doc, const char* text) {
    fz_stext_page* volatile page = nullptr;
    fz_buffer* volatile buffer = nullptr;
    volatile bool shows = false;
    fz_try(ctx) {
        page = fz_new_stext_page_from_page_number(ctx, doc, 0, nullptr);
        buffer = fz_new_buffer_from_stext_page(ctx, page);
        shows = std::strstr(fz_string_from_buffer(ctx, buffer), text) != nullptr;
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
        fz_drop_stext_page(ctx, page);
    }
    fz_catch(ctx) shows = false;
    return shows;
}

// Whether the engine's own page run of the fixture's first page puts `text`
// on it (false when the fixture does not open).
bool EngineShows(fz_context* ctx, const char* fixture, const char* text) {
    fz_document* doc = nullptr;
    if (nsDvEngine::OpenPdf(ctx, dvtest::Fixture(std::string("robustness/") + fixture).string(), "", &doc) != 1)
        return false;
    const bool shows = EnginePageShows(ctx, doc, text);
    fz_drop_document(ctx, doc);
    return shows;
}

}  // namespace

TEST(SampledFunction, CountsPastAnIntReadWithTheirText) {
    // The gradient runs black to white from left to right below the text.
    constexpr float kDpi = 36;
    struct Case {
        const char* fixture;
        bool drawsGradient;
    };
    const Case cases[] = {
        {"sampled_function_fits.pdf", true},
        {"sampled_function_wrapped.pdf", false},
        {"sampled_function_negative.pdf", false},
        {"sampled_function_stitched.pdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ForEachCaptureRead(c.fixture,
                           [](const CMuInterface&, const CTextPage* page) { EXPECT_TRUE(HasWord(page, L"Survives")); });
        std::unique_ptr<CImage> raster = PageRaster(c.fixture, kDpi);
        ASSERT_NE(raster, nullptr);
        const int y = static_cast<int>(raster->m_nPixelHeight) - 10;
        const int right = static_cast<int>(raster->m_nPixelWidth) - 5;
        if (c.drawsGradient) {
            EXPECT_LT(RedAt(*raster, 5, y), 64);
            EXPECT_GT(RedAt(*raster, right, y), 192);
        }
    }
    // The mutant the fault was found with: its page reads.
    CMuInterface mu;
    mu.setType(emDocx, emExactLayout);
    ASSERT_GE(mu.Open(Robustness("sampled_function_size.pdf"), "", ""), 1);
    EXPECT_NE(mu.Read(1, true, false, false), nullptr);
}

// A block past PTRDIFF_MAX is a negative size: the engine's allocator refuses
// it without asking the system (the sanitizer's allocator stops the process
// at such a request).
TEST(SampledFunction, TheEngineIsNeverGivenANegativeSize) {
    fz_context* ctx = nsDvEngine::NewContext();
    ASSERT_NE(ctx, nullptr);
    const size_t negative = static_cast<size_t>(INT64_C(-5179869184));
    EXPECT_EQ(fz_malloc_no_throw(ctx, negative), nullptr);
    void* block = fz_malloc_no_throw(ctx, 64);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(fz_realloc_no_throw(ctx, block, negative), nullptr);
    fz_free(ctx, block);
    nsDvEngine::DropContext(ctx);
}

TEST(SampledFunction, ShortDataEndsOnlyItsOperator) {
    // "After the fault" is drawn at 72, 650 in 12 points: from the top of the
    // 792-point page, this box holds it.
    constexpr fz_rect kAfterBox = {72, 130, 200, 146};
    constexpr float kDpi = 36;
    struct Case {
        const char* fixture;
        bool textBefore;  // the page draws "Before the shading" ahead of the function
        bool textAfter;   // "After the fault" is kept
        bool leftOut;     // the function is damaged
        bool drawsAfter;  // the raster shows "After the fault"
    };
    const Case cases[] = {
        {"sampled_function_short_16bit.pdf", true, true, true, true},
        {"sampled_function_short_24bit.pdf", false, true, true, true},
        {"sampled_function_short_tint.pdf", false, true, true, true},
        {"sampled_function_whole_16bit.pdf", true, true, false, true},
        {"sampled_function_whole_tint.pdf", false, true, false, true},
        // An inline image in the damaged colour is left out: its bytes,
        // which spell a text's operators, are read past, never as content,
        // and the content after them goes on.
        {"sampled_function_short_inline.pdf", true, true, true, true},
        // A shape and then the text painted in the pattern: the text is
        // read, and only the pattern's paint is left out.
        {"sampled_function_short_pattern_fill.pdf", true, true, true, false},
        {"sampled_function_short_pattern_stroke.pdf", true, true, true, false},
        {"sampled_function_short_tiling.pdf", true, true, true, false},
        {"sampled_function_whole_pattern_fill.pdf", true, true, false, true},
        {"sampled_function_whole_pattern_stroke.pdf", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ForEachCaptureRead(c.fixture, [&c](const CMuInterface& mu, const CTextPage* page) {
            EXPECT_EQ(HasWord(page, L"Before"), c.textBefore);
            EXPECT_EQ(HasWord(page, L"After"), c.textAfter);
            EXPECT_EQ(HasWord(page, L"fault"), c.textAfter);
            EXPECT_FALSE(HasWord(page, L"Garbage"));
            EXPECT_EQ(mu.lastReadCutShort(), c.leftOut);
        });
        // A page-image read draws the page and says the same.
        EXPECT_EQ(PageImageReadCutShort(c.fixture), std::optional<bool>(c.leftOut));
        // The page raster (recognition, page images) draws the text too.
        std::unique_ptr<CImage> raster = PageRaster(c.fixture, kDpi);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(DarkWithin(*raster, kDpi, kAfterBox), c.drawsAfter);
    }
}

TEST(SampledFunction, TheEnginesOwnPageRunGoesOnPastTheFault) {
    fz_context* ctx = nsDvEngine::NewContext();
    ASSERT_NE(ctx, nullptr);
    for (const char* fixture : {"sampled_function_short_16bit.pdf", "sampled_function_short_24bit.pdf",
                                "sampled_function_short_tint.pdf", "sampled_function_short_pattern_fill.pdf",
                                "sampled_function_short_pattern_stroke.pdf"}) {
        SCOPED_TRACE(fixture);
        fz_document* doc = nullptr;
        ASSERT_EQ(nsDvEngine::OpenPdf(ctx, dvtest::Fixture(std::string("robustness/") + fixture).string(), "", &doc),
                  1);
        EXPECT_TRUE(EnginePageShows(ctx, doc, "After the fault"));
        fz_drop_document(ctx, doc);
    }
    nsDvEngine::DropContext(ctx);
}

TEST(SampledFunction, AnInlineImageThatFailsEndsOnlyTheFormThatHoldsIt) {
    // Boxes in points from the top of the 792-point page: "After the form"
    // at 72, 400 in 12 points and the black bar at 72, 300 (200 by 40),
    // drawn after the form; and where the picture's bytes, read as content,
    // would draw "Garbage" (72, 520).
    constexpr fz_rect kAfterBox = {72, 380, 200, 396};
    constexpr fz_rect kBarBox = {80, 456, 264, 488};
    constexpr fz_rect kGarbageBox = {72, 258, 200, 274};
    constexpr float kDpi = 36;
    struct Case {
        const char* fixture;
        bool inForm;   // a plain form holds the picture, and draws "Inside the form" before it
        bool damaged;  // the picture cannot be loaded
    };
    const Case cases[] = {
        {"inline_form_no_tint.pdf", true, true},   {"inline_form_short_tint.pdf", true, true},
        {"inline_form_too_wide.pdf", true, true},  {"inline_form_whole_tint.pdf", true, false},
        {"inline_mask_no_tint.pdf", false, true},  {"inline_mask_short_tint.pdf", false, true},
        {"inline_mask_whole_tint.pdf", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ForEachCaptureRead(c.fixture, [&c](const CMuInterface& mu, const CTextPage* page) {
            EXPECT_TRUE(HasWord(page, L"Before"));
            EXPECT_TRUE(HasWord(page, L"After"));
            EXPECT_EQ(HasWord(page, L"Inside"), c.inForm);
            EXPECT_FALSE(HasWord(page, L"Garbage"));
            EXPECT_EQ(mu.lastReadCutShort(), c.damaged);
        });
        EXPECT_EQ(PageImageReadCutShort(c.fixture), std::optional<bool>(c.damaged));
        std::unique_ptr<CImage> raster = PageRaster(c.fixture, kDpi);
        ASSERT_NE(raster, nullptr);
        EXPECT_TRUE(DarkWithin(*raster, kDpi, kAfterBox));
        EXPECT_TRUE(DarkWithin(*raster, kDpi, kBarBox));
        EXPECT_FALSE(DarkWithin(*raster, kDpi, kGarbageBox));
    }
    // The engine's own page run goes on past the form too.
    fz_context* ctx = nsDvEngine::NewContext();
    ASSERT_NE(ctx, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_TRUE(EngineShows(ctx, c.fixture, "After the form"));
        EXPECT_FALSE(EngineShows(ctx, c.fixture, "Garbage"));
    }
    nsDvEngine::DropContext(ctx);
}

TEST(SampledFunction, AShadingPatternThatFailsForItsOwnFaultPaintsNothingAndKeepsItsText) {
    // Boxes in points from the top of the 792-point page: "After the fault"
    // (72, 650) filled in the pattern, "Stroked in the pattern" (72, 620)
    // stroked in it, the shape filled in it (72, 300, 300 by 200), and
    // "Plain words close the page" (72, 560) in black.
    constexpr fz_rect kInPatternBox = {72, 130, 200, 146};
    constexpr fz_rect kStrokedBox = {72, 160, 230, 176};
    constexpr fz_rect kShapeBox = {76, 296, 368, 488};
    constexpr fz_rect kPlainBox = {72, 220, 250, 236};
    constexpr float kDpi = 36;
    struct Case {
        const char* fixture;
        bool pattern;  // the shading is a pattern's (else `sh` paints it, and only that operator is left out)
    };
    const Case cases[] = {
        {"shading_pattern_function_number.pdf", true}, {"shading_pattern_function_name.pdf", true},
        {"shading_pattern_function_dangling.pdf", true}, {"shading_pattern_function_empty.pdf", true},
        {"shading_pattern_function_count.pdf", true},  {"shading_pattern_colorspace.pdf", true},
        {"shading_pattern_shading_type.pdf", true},    {"shading_pattern_shading_number.pdf", true},
        {"shading_pattern_no_shading.pdf", true},      {"shading_bare_function_number.pdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ForEachCaptureRead(c.fixture, [&c](const CMuInterface& mu, const CTextPage* page) {
            for (const wchar_t* word : {L"Before", L"After", L"fault", L"Plain", L"close"})
                EXPECT_TRUE(HasWord(page, word)) << ToUtf8(word);
            EXPECT_EQ(HasWord(page, L"Stroked"), c.pattern);
            // The bare shading is left out with its operator, as any
            // shading the engine cannot load; the page is complete.
            EXPECT_EQ(mu.lastReadCutShort(), c.pattern);
        });
        EXPECT_EQ(PageImageReadCutShort(c.fixture), std::optional<bool>(c.pattern));
        // Only the paint is left out: what is painted in the pattern does
        // not show, the black words do.
        std::unique_ptr<CImage> raster = PageRaster(c.fixture, kDpi);
        ASSERT_NE(raster, nullptr);
        EXPECT_TRUE(DarkWithin(*raster, kDpi, kPlainBox));
        EXPECT_EQ(DarkWithin(*raster, kDpi, kInPatternBox), !c.pattern);
        EXPECT_FALSE(DarkWithin(*raster, kDpi, kStrokedBox));
        EXPECT_FALSE(DarkWithin(*raster, kDpi, kShapeBox));
    }
    // The engine's own page run reads the stroked words too.
    fz_context* ctx = nsDvEngine::NewContext();
    ASSERT_NE(ctx, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(EngineShows(ctx, c.fixture, "Stroked in the pattern"), c.pattern);
        EXPECT_TRUE(EngineShows(ctx, c.fixture, "Plain words close the page"));
    }
    nsDvEngine::DropContext(ctx);
}
