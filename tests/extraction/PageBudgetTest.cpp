// Pages that ask for drawing without end (fixtures of
// tools/fixtures/robustness_nested_masks.py): soft masks inside soft
// masks' forms, forms that draw forms twice, a Type 3 glyph that does so, a
// pattern of cells far smaller than a pixel. Each used to take memory or
// time without bound (or, 200 masks deep, to lose the rest of its page).
// Now what the page cannot afford is left out: the page's words are read,
// its page image is drawn, and the read says it left something out. A page
// whose drawing would take more than a page may (overfilled.pdf: 1,200,000
// squares between its two lines) stops drawing there and reads on, as one
// that paints more than a page may (overpainted.pdf) does.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringHelper.h"
#include "MuInterface/MuInterface.h"
#include "PageRaster.h"
#include "PageWords.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

// The words' lines of every page the script writes, in points from the
// page's top left: "Before ..." with its baseline at 92, "After ..." at 142.
constexpr fz_rect kBeforeLine = {72, 82, 170, 95};
constexpr fz_rect kAfterLine = {72, 132, 170, 145};
constexpr float kRasterDpi = 72;
#ifndef DV_SANITIZE_BUILD
// Address space this test's process may take: a page drawn without its
// budget ran to the machine's memory; with this its reads fail instead.
// (The sanitizers reserve far more address space for their own books.)
constexpr rlim_t kTestAddressSpace = rlim_t(4) << 30;
#endif

class HostilePages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifndef DV_SANITIZE_BUILD
        getrlimit(RLIMIT_AS, &s_addressSpace);
        const rlimit bound = {std::min(kTestAddressSpace, s_addressSpace.rlim_cur), s_addressSpace.rlim_max};
        setrlimit(RLIMIT_AS, &bound);
#endif
        s_dir = new dvtest::ScratchDir;
        const std::string script =
            (dvtest::FixturesDir() / ".." / ".." / "tools" / "fixtures" / "robustness_nested_masks.py").string();
        s_made = dvtest::RunCommand("/usr/bin/python3 '" + script + "' '" + s_dir->path().string() + "'") == 0;
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
#ifndef DV_SANITIZE_BUILD
        setrlimit(RLIMIT_AS, &s_addressSpace);
#endif
    }
    static std::wstring Path(const std::string& name) { return FromUtf8((*s_dir / name).string()); }

    static dvtest::ScratchDir* s_dir;
    static bool s_made;
#ifndef DV_SANITIZE_BUILD
    static rlimit s_addressSpace;
#endif
};

dvtest::ScratchDir* HostilePages::s_dir = nullptr;
bool HostilePages::s_made = false;
#ifndef DV_SANITIZE_BUILD
rlimit HostilePages::s_addressSpace = {RLIM_INFINITY, RLIM_INFINITY};
#endif

}  // namespace

struct HostileCase {
    const char* fixture;
    bool masks;  // the page's words are those of the masked pages (else of the drawing pages)
};

class WhatAPageCannotAfford : public HostilePages, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(WhatAPageCannotAfford, IsLeftOutAndTheWordsAreKept) {
    ASSERT_TRUE(s_made) << "the fixture script did not run";
    const HostileCase& c = GetParam();
    const std::vector<std::wstring> words = c.masks
                                                ? std::vector<std::wstring>{L"Before", L"After", L"the", L"masks",
                                                                            L"Masked", L"words"}
                                                : std::vector<std::wstring>{L"Before", L"After", L"the", L"drawing"};
    {
        // The page as a Word or a text output reads it.
        CMuInterface mu;
        mu.setType(emTxt, emExactLayout);
        ASSERT_EQ(mu.Open(Path(c.fixture), "", ""), 1);
        CTextPage* page = mu.Read(1, true, false, false);
        ASSERT_NE(page, nullptr);
        for (const std::wstring& word : words) EXPECT_TRUE(dvtest::HasWord(page, word)) << ToUtf8(word);
        // What the masks' forms paint only shapes the masks.
        EXPECT_FALSE(dvtest::HasWord(page, L"Inside"));
        EXPECT_TRUE(mu.lastReadCutShort());
        EXPECT_FALSE(mu.lastReadEndedEarly());
    }
    // The page as its page image and recognition draw it.
    CMuInterface images;
    images.setType(emImage, emExactLayout);
    ASSERT_EQ(images.Open(Path(c.fixture), "", ""), 1);
    ASSERT_NE(images.Read(1, false, false, false), nullptr);
    EXPECT_TRUE(images.lastReadCutShort());
    EXPECT_FALSE(images.lastReadEndedEarly());
    CMuInterface drawn;
    ASSERT_EQ(drawn.Open(Path(c.fixture), "", ""), 1);
    std::unique_ptr<CImage> raster(drawn.getPageRaster(1, kRasterDpi));
    ASSERT_NE(raster, nullptr);
    EXPECT_TRUE(dvtest::DarkWithin(*raster, kRasterDpi, kBeforeLine));
    EXPECT_TRUE(dvtest::DarkWithin(*raster, kRasterDpi, kAfterLine));
}

INSTANTIATE_TEST_SUITE_P(HostilePages, WhatAPageCannotAfford,
                         ::testing::Values(HostileCase{"nested_masks_30.pdf", true},
                                           HostileCase{"nested_masks_doubling_12.pdf", true},
                                           HostileCase{"nested_masks_200.pdf", true},
                                           HostileCase{"forms_doubling_30.pdf", false},
                                           HostileCase{"type3_forms_30.pdf", false},
                                           HostileCase{"pattern_tiny_cells.pdf", false}),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             const std::string name = info.param.fixture;
                             return name.substr(0, name.find('.'));
                         });

// A page whose drawing is spent before its soft masks runs nothing of their
// forms: the words a mask's form paints are not read, the page's are.
TEST_F(HostilePages, APagePastItsDrawingReadsNothingOfItsMasksForms) {
    ASSERT_TRUE(s_made) << "the fixture script did not run";
    nsDvEngine::sPageLimits limits;
    limits.drawingCalls = 1;
    for (EFileType type : {emTxt, emDocx}) {
        SCOPED_TRACE(type == emTxt ? "txt" : "docx");
        CMuInterface mu;
        mu.setType(type, emExactLayout);
        mu.setPageLimits(limits);
        ASSERT_EQ(mu.Open(Path("nested_masks_30.pdf"), "", ""), 1);
        CTextPage* page = mu.Read(1, true, false, false);
        ASSERT_NE(page, nullptr);
        for (const wchar_t* word : {L"Before", L"After", L"Masked", L"words"})
            EXPECT_TRUE(dvtest::HasWord(page, word)) << ToUtf8(word);
        EXPECT_FALSE(dvtest::HasWord(page, L"Inside"));
        EXPECT_TRUE(mu.lastReadCutShort());
        EXPECT_FALSE(mu.lastReadEndedEarly());
    }
}

// Soft masks nested as real documents nest them are drawn whole.
TEST_F(HostilePages, MasksAsDocumentsNestThemAreNotLeftOut) {
    for (EFileType type : {emDocx, emImage}) {
        CMuInterface mu;
        mu.setType(type, emExactLayout);
        ASSERT_EQ(mu.Open(FromUtf8(dvtest::Fixture("robustness/soft_mask_nested.pdf").string()), "", ""), 1);
        ASSERT_NE(mu.Read(1, true, false, false), nullptr);
        EXPECT_FALSE(mu.lastReadCutShort());
    }
}

// A page past its painting leaves its last shapes out and keeps its words.
TEST_F(HostilePages, APagePastItsPaintingKeepsItsWords) {
    ASSERT_TRUE(s_made) << "the fixture script did not run";
    CMuInterface mu;
    mu.setType(emTxt, emExactLayout);
    ASSERT_EQ(mu.Open(Path("overpainted.pdf"), "", ""), 1);
    CTextPage* page = mu.Read(1, true, false, false);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(dvtest::HasWord(page, L"Before"));
    EXPECT_TRUE(dvtest::HasWord(page, L"After"));
    EXPECT_TRUE(mu.lastReadCutShort());
    EXPECT_FALSE(mu.lastReadEndedEarly());
}

// A page whose drawing would hold more than a page may stops drawing where
// it stands, and reads on: both its lines are read, and drawn on its image,
// and the read says it left something out, not that it lost words. A reader
// given a smaller drawing stops drawing sooner, its words kept all the same.
TEST_F(HostilePages, APagePastItsDrawingsMemoryKeepsItsWords) {
    ASSERT_TRUE(s_made) << "the fixture script did not run";
    // The forms drawing forms record some 180 MB before their count spends
    // them: past a drawing of 16 MB.
    constexpr size_t kSmallDrawing = 16u << 20;
    const struct {
        const char* fixture;
        size_t drawing;  // 0: the full limits
    } cases[] = {
        {"overfilled.pdf", 0},
        {"forms_doubling_30.pdf", 0},
        {"forms_doubling_30.pdf", kSmallDrawing},
    };
    for (const auto& c : cases) {
        for (EFileType type : {emTxt, emImage}) {
            SCOPED_TRACE(std::string(c.fixture) + " drawing " + std::to_string(c.drawing) + " type " +
                         std::to_string(type));
            CMuInterface mu;
            mu.setType(type, emExactLayout);
            nsDvEngine::sPageLimits limits;
            if (c.drawing > 0) limits.drawingBytes = c.drawing;
            mu.setPageLimits(limits);
            ASSERT_EQ(mu.Open(Path(c.fixture), "", ""), 1);
            CTextPage* page = mu.Read(1, true, false, false);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(mu.lastReadCutShort());
            EXPECT_FALSE(mu.lastReadEndedEarly());
            if (type == emImage) continue;
            EXPECT_TRUE(dvtest::HasWord(page, L"Before"));
            EXPECT_TRUE(dvtest::HasWord(page, L"After"));
        }
    }
    CMuInterface drawn;
    ASSERT_EQ(drawn.Open(Path("overfilled.pdf"), "", ""), 1);
    std::unique_ptr<CImage> raster(drawn.getPageRaster(1, kRasterDpi));
    ASSERT_NE(raster, nullptr);
    EXPECT_TRUE(dvtest::DarkWithin(*raster, kRasterDpi, kBeforeLine));
    EXPECT_TRUE(dvtest::DarkWithin(*raster, kRasterDpi, kAfterLine));
}
