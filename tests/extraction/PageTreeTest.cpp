// Page-tree kids that are no page dictionary (fixtures:
// tools/fixtures/robustness_unreadable_pages.py): every road that reads,
// draws or measures a page takes such a page for one it cannot read, as it
// takes a page the tree cannot lead to, instead of an empty page of the
// engine's default size; the pages around it read as before. Trees that are
// odd but readable keep every page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Common/StringHelper.h"
#include "MuInterface/MuInterface.h"
#include "PageWords.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
using dvtest::HasWord;

namespace {

std::wstring Robustness(const std::string& name) {
    return FromUtf8(dvtest::Fixture("robustness/" + name).string());
}

// A page's width over its height, as a road measures it in points or pixels,
// matches the page's box within the rounding of a pixel edge.
constexpr float kRatioTolerance = 0.01f;

bool HasBox(const CTextPage* page) { return page->m_layout.siz.sx > 0 && page->m_layout.siz.sy > 0; }

// The resource folder the test run names, where the OCR road finds its data.
std::string Resources() {
    const char* resources = std::getenv("DOCUVANE_RESOURCES");
    return resources ? resources : "";
}

// One road to a page: whether it gives the 1-based page of the open
// extractor, and that page's size in points where it measures one.
struct Road {
    const char* name;
    EFileType type;
    bool ocr;
    std::function<bool(CMuInterface&, int, CSize&)> reaches;
};

// What a road's read returned: a page with a box (the page renderer hands a
// page it cannot open back without one).
bool ReadReaches(CMuInterface& mu, int page, CSize& size) {
    const CTextPage* read = mu.Read(page, true, false, false);
    if (!read || !HasBox(read)) return false;
    size = read->m_layout.siz;
    return true;
}

const Road kRoads[] = {
    {"text capture (Word)", emDocx, false, ReadReaches},
    {"text capture (plain text)", emTxt, false, ReadReaches},
    {"page image", emImage, false, ReadReaches},
    {"recognition", emTxt, true, ReadReaches},
    {"page size", emDocx, false,
     [](CMuInterface& mu, int page, CSize& size) {
         size = mu.getPageSize(page);
         return size.sx > 0 && size.sy > 0;
     }},
    {"page raster", emDocx, false,
     [](CMuInterface& mu, int page, CSize& size) {
         std::unique_ptr<CImage> raster(mu.getPageRaster(page, 72));
         if (raster) size = CSize(raster->m_nPixelWidth, raster->m_nPixelHeight);
         return raster != nullptr;
     }},
    {"area editor", emDocx, false,
     [](CMuInterface& mu, int page, CSize& size) {
         CTextPage* read = mu.RecognizeTable(page, false, false);
         if (read) size = read->m_layout.siz;
         CMuInterface::releaseTextPage(read);
         return read != nullptr;
     }},
};

// An extractor set up for the road, with the fixture open; null when it
// does not open with `pages` pages.
std::unique_ptr<CMuInterface> OpenFor(const Road& road, const std::string& fixture, long pages,
                                      const dvtest::ScratchDir& dir) {
    auto mu = std::make_unique<CMuInterface>();
    mu->setType(road.type, emFlowLayout);
    mu->SetTempFilePath(FromUtf8(dir.path().string() + "/"));
    if (road.ocr) {
        mu->SetDataPath(FromUtf8(Resources()));
        mu->setUseOCR(true);
        mu->setOCRLanguage("eng");
    }
    if (mu->Open(Robustness(fixture), "", "") != pages) return nullptr;
    return mu;
}

}  // namespace

TEST(PageTree, AKidThatIsNoPageIsUnreadableOnEveryRoad) {
    ASSERT_TRUE(std::filesystem::exists(Resources() + "/tessdata/eng.traineddata"))
        << "no recognition data under " << Resources() << "/tessdata";
    const char* fixtures[] = {
        "missing_kid_dangling.pdf", "missing_kid_number.pdf", "missing_kid_array.pdf",
        "missing_kid_stream.pdf",
        "tree_loop_page2.pdf",  // the tree's own loop: how an unreadable page reads already
    };
    // The real pages of the missing-kid documents are 400 x 700 points.
    const bool smallPages[] = {true, true, true, true, false};
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        for (size_t f = 0; f < std::size(fixtures); ++f) {
            SCOPED_TRACE(fixtures[f]);
            dvtest::ScratchDir dir;
            std::unique_ptr<CMuInterface> mu = OpenFor(road, fixtures[f], 3, dir);
            ASSERT_TRUE(mu);
            CSize size;
            EXPECT_FALSE(road.reaches(*mu, 2, size)) << "page 2 reached at " << size.sx << " x " << size.sy;
            // Recognising a page takes a while: the readable pages are read
            // on the other roads.
            if (road.ocr) continue;
            for (int page : {1, 3}) {
                ASSERT_TRUE(road.reaches(*mu, page, size)) << "page " << page;
                if (smallPages[f]) {
                    EXPECT_NEAR(size.sx / size.sy, 400.0f / 700.0f, kRatioTolerance);
                }
            }
        }
    }
}

// A document none of whose kids is a page has no page to read on any road.
TEST(PageTree, ADocumentOfMissingKidsHasNoPage) {
    for (const Road& road : kRoads) {
        if (road.ocr) continue;
        SCOPED_TRACE(road.name);
        dvtest::ScratchDir dir;
        std::unique_ptr<CMuInterface> mu = OpenFor(road, "missing_kids_all.pdf", 3, dir);
        ASSERT_TRUE(mu);
        for (int page = 1; page <= 3; ++page) {
            CSize size;
            EXPECT_FALSE(road.reaches(*mu, page, size)) << "page " << page;
        }
    }
}

// Pages without /Type, written into the kids array itself, inheriting their
// box from their node, or carrying kids of their own are pages to other
// readers, and are read with their words.
TEST(PageTree, OddButReadablePagesKeepTheirWords) {
    const wchar_t* words[] = {L"Untyped", L"Direct", L"Inheriting", L"kids"};
    for (EFileType type : {emDocx, emTxt}) {
        SCOPED_TRACE(type);
        CMuInterface mu;
        mu.setType(type, emExactLayout);
        ASSERT_EQ(mu.Open(Robustness("odd_page_tree.pdf"), "", ""), 4);
        for (int page = 1; page <= 4; ++page) {
            const CTextPage* read = mu.Read(page, true, false, false);
            ASSERT_NE(read, nullptr) << "page " << page;
            EXPECT_TRUE(HasWord(read, words[page - 1])) << "page " << page;
        }
        // The inheriting page takes its node's box.
        EXPECT_FLOAT_EQ(mu.getPageSize(3).sx, 500.0f);
    }
}
