// Page images written by the command line, read back through Leptonica.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/PageImage.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The docuvane binary: in DV_BIN, else beside this test (both live in the
// build tree's bin folder).
fs::path Docuvane() {
    if (const char* bin = std::getenv("DV_BIN"); bin && *bin) return fs::path(bin) / "docuvane";
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "docuvane";
}

}  // namespace

TEST(ImageOutput, EveryFormatReadsBackAtThePageSize) {
    ASSERT_TRUE(fs::exists(Docuvane())) << Docuvane() << " is not built";
    struct Case {
        const char* to;
        const char* file;
        int format;
    };
    // Page 2 of the fixture is 300 x 400 points: 400 x 533 pixels at 96 dpi
    // (rounded either way), 600 x 800 at 144.
    for (const Case& c : {Case{"png", "1.png", nsPlatform::emPageImagePng},
                          Case{"jpeg", "1.jpg", nsPlatform::emPageImageJpeg},
                          Case{"gif", "1.gif", nsPlatform::emPageImageGif},
                          Case{"bmp", "1.bmp", nsPlatform::emPageImageBmp},
                          Case{"tiff", "1.tiff", nsPlatform::emPageImageTiff}}) {
        for (int dpi : {96, 144}) {
            dvtest::ScratchDir out;
            std::string cmd = "'" + Docuvane().string() + "' convert '" + dvtest::Fixture("jobs/pages3.pdf").string() +
                              "' --to " + c.to + " --dpi " + std::to_string(dpi) + " --pages 2 --quiet --out '" +
                              out.path().string() + "' > /dev/null";
            ASSERT_EQ(dvtest::RunCommand(cmd), 0) << cmd;
            nsPlatform::CImageInfo info;
            fs::path file = out / "pages3" / c.file;
            ASSERT_TRUE(nsPlatform::ReadImageInfo(file.string(), info)) << file;
            EXPECT_EQ(info.format, c.format) << c.to;
            int w = 300 * dpi / 72, h = 400 * dpi / 72;
            EXPECT_NEAR(info.width, w, 1) << c.to << " " << dpi;
            EXPECT_NEAR(info.height, h, 1) << c.to << " " << dpi;
            // Nothing else is left in the folder: the page raster is gone.
            EXPECT_EQ(std::distance(fs::directory_iterator(out / "pages3"), fs::directory_iterator()), 1);
        }
    }
}
