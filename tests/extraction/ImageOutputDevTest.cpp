// Page pictures handed to the job runner: the TIFF holds exactly the page
// the renderer drew, from page to page and size to size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <leptonica/allheaders.h>

#include "MuInterface/ImageOutputDev.h"
#include "support/TestSupport.h"

namespace {

std::wstring W(const std::filesystem::path& p) {
    std::string s = p.string();
    return std::wstring(s.begin(), s.end());
}

// Number of pixels whose colour differs between the TIFF and the raster, or
// -1 when the sizes, the stated resolution or the file's kind are wrong.
long CountDifferences(const std::wstring& tiff, const nsPDFData::CImage& raster, int dpi) {
    std::string p(tiff.begin(), tiff.end());
    l_int32 format = IFF_UNKNOWN;
    if (findFileFormat(p.c_str(), &format) != 0 || format != IFF_TIFF) return -1;  // uncompressed TIFF
    PIX* pix = pixRead(p.c_str());
    if (!pix) return -1;
    const int w = pixGetWidth(pix), h = pixGetHeight(pix);
    long diff = -1;
    if (pixGetDepth(pix) == 32 && pixGetSpp(pix) == 3 && pixGetXRes(pix) == dpi && pixGetYRes(pix) == dpi &&
        w == (int)raster.m_nPixelWidth && h == (int)raster.m_nPixelHeight) {
        diff = 0;
        const unsigned char* src = raster.m_pData;
        for (int y = 0; y < h; ++y) {
            const l_uint32* line = pixGetData(pix) + (size_t)y * pixGetWpl(pix);
            for (int x = 0; x < w; ++x, src += 3) {
                const l_uint32 v = line[x];
                if ((int)((v >> L_RED_SHIFT) & 0xFF) != src[0] || (int)((v >> L_GREEN_SHIFT) & 0xFF) != src[1] ||
                    (int)((v >> L_BLUE_SHIFT) & 0xFF) != src[2])
                    ++diff;
            }
        }
    }
    pixDestroy(&pix);
    return diff;
}

}  // namespace

TEST(PagePicture, TiffHoldsThePageAsDrawnAtEverySize) {
    dvtest::ScratchDir dir;
    // Large, small, the thumbnail and large again: the renderer draws every
    // page into a buffer it keeps, so leftovers of an earlier page or a
    // wrong row length would show here.
    struct Case {
        const char* file;
        int page, value;
        bool cover;
        int ink;  // at least this many non-white pixels on the page
    } cases[] = {
        {"two_pages.pdf", 1, 300, false, 50}, {"two_pages.pdf", 2, 100, false, 10},
        {"two_pages.pdf", 1, 75, true, 10},   {"two_pages.pdf", 2, 417, false, 50},
        {"rotate90.pdf", 1, 137, false, 0},   {"letter.pdf", 1, 100, false, 0},
    };
    for (const char* file : {"two_pages.pdf", "rotate90.pdf", "letter.pdf"}) {
        CXpdfImageOutputDev dev(W(dvtest::Fixture(std::string("extraction/") + file)), "");
        dev.SetTempFilePath(W(dir.path()) + L"/");
        for (const Case& c : cases) {
            if (std::string(c.file) != file) continue;
            SCOPED_TRACE(std::string(file) + " page " + std::to_string(c.page) + " value " + std::to_string(c.value));
            int w = 0, h = 0;
            std::wstring path = c.cover ? dev.GetCoverImage(c.page, w, h) : dev.Read(c.page, c.value, w, h, nullptr);
            ASSERT_FALSE(path.empty());
            int rw = 0, rh = 0;
            nsPDFData::CImage* raster = dev.GetImage(c.page, rw, rh, c.cover ? 75.0f : (float)c.value);
            ASSERT_NE(raster, nullptr);
            EXPECT_EQ(w, rw);
            EXPECT_EQ(h, rh);
            // The value is a resolution times 100/72; the TIFF states the whole
            // resolution it stands for (value 300: 216 dpi).
            const int dpi = ((c.cover ? 75 : c.value) * 72 + 99) / 100;
            EXPECT_EQ(CountDifferences(path, *raster, dpi), 0);
            long ink = 0;
            for (long i = 0; i < (long)rw * rh * 3; ++i) ink += raster->m_pData[i] != 255;
            EXPECT_GE(ink, c.ink);
            delete raster;
            std::filesystem::remove(std::string(path.begin(), path.end()));
        }
        // A page that is not there gives no file and no size.
        int w = 1, h = 1;
        EXPECT_TRUE(dev.Read(99, 100, w, h, nullptr).empty());
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
