// An inline image that cannot be loaded, in a page's own content or in a
// form's (fixtures: tools/fixtures/robustness_failing_inline_images.py): the
// picture is left out and the content after it goes on, with its words and
// the good picture it draws; the picture's bytes, which spell operators
// drawing "Garbage", are never read as content, even where they begin with
// an EI; the read says it left something out. The page with an honest
// picture reads whole, without a word of that.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <mupdf/fitz.h>

#include "Common/StringHelper.h"
#include "MuInterface/MuInterface.h"
#include "PageRaster.h"
#include "PageWords.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
using dvtest::DarkWithin;
using dvtest::HasWord;

namespace {

const char* const kCauses[] = {"no_tint",       "short_tint",    "dangling_tint", "devicen_tint",
                               "flate_no_tint", "unknown_space", "zero_width",    "too_high",
                               "depth",         "predictor",     "fax_columns",   "icc_components"};

std::wstring Fixture(const std::string& cause, const char* where) {
    return FromUtf8(dvtest::Fixture("robustness/inline_failing_" + cause + "_" + where + ".pdf").string());
}

// Boxes in points from the top of the 792-point page: the failing picture
// (72, 560, 48 by 10), the good one drawn after it (72, 300, 100 by 20),
// and the words the failing picture's bytes would draw, read as content
// (72, 520 in 12 points).
constexpr fz_rect kFailingBox = {72, 222, 120, 232};
constexpr fz_rect kGoodBox = {76, 474, 168, 490};
constexpr fz_rect kGarbageBox = {72, 260, 200, 274};
constexpr float kDpi = 36;
// Slack of an image's box against the picture's, in points.
constexpr float kBoxSlack = 3;

// The page model holds one picture, at the good picture's place: none
// where the failing one stood.
void ExpectOnlyTheGoodPicture(const CTextPage* page) {
    int good = 0;
    for (const CImage* image : page->m_lstImages) {
        ASSERT_NE(image, nullptr);
        const CLayout& box = image->m_layout;
        const bool atGood = std::abs(box.pos.x - 72) < kBoxSlack && std::abs(box.pos.y - 472) < kBoxSlack;
        EXPECT_TRUE(atGood) << "a picture at " << box.pos.x << ", " << box.pos.y;
        good += atGood;
    }
    EXPECT_EQ(good, 1);
}

void ExpectReadWhole(const std::string& cause, const char* where, bool leftOut) {
    const bool inForm = std::string(where) == "form";
    for (EFileType type : {emDocx, emTxt}) {
        SCOPED_TRACE(type == emDocx ? "docx" : "txt");
        CMuInterface mu;
        mu.setType(type, emExactLayout);
        ASSERT_EQ(mu.Open(Fixture(cause, where), "", ""), 1);
        const CTextPage* page = mu.Read(1, true, false, false);
        ASSERT_NE(page, nullptr);
        for (const wchar_t* word : {L"Before", L"After", L"picture", L"Closing", L"words"})
            EXPECT_TRUE(HasWord(page, word)) << ToUtf8(word);
        EXPECT_EQ(HasWord(page, L"Inside"), inForm);
        EXPECT_FALSE(HasWord(page, L"Garbage"));
        EXPECT_EQ(mu.lastReadCutShort(), leftOut);
        if (type != emDocx) continue;
        if (leftOut) {
            ExpectOnlyTheGoodPicture(page);
        } else {
            EXPECT_EQ(page->m_lstImages.size(), 2u);
        }
    }
    CMuInterface mu;
    ASSERT_EQ(mu.Open(Fixture(cause, where), "", ""), 1);
    std::unique_ptr<CImage> raster(mu.getPageRaster(1, kDpi));
    ASSERT_NE(raster, nullptr);
    EXPECT_TRUE(DarkWithin(*raster, kDpi, kGoodBox));
    EXPECT_FALSE(DarkWithin(*raster, kDpi, kGarbageBox));
    // The honest picture's samples are black through its tint transform.
    EXPECT_EQ(DarkWithin(*raster, kDpi, kFailingBox), !leftOut);
}

}  // namespace

TEST(FailingInlineImage, TheContentAfterItIsRead) {
    for (const char* cause : kCauses)
        for (const char* where : {"page", "form"}) {
            SCOPED_TRACE(std::string(cause) + " in the " + where);
            ExpectReadWhole(cause, where, true);
        }
}

TEST(FailingInlineImage, AnHonestPictureReadsAsEver) {
    for (const char* where : {"page", "form"}) {
        SCOPED_TRACE(where);
        ExpectReadWhole("none", where, false);
    }
}
