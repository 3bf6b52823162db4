#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "platform/PageImage.h"
#include "support/TestSupport.h"

// The extractor hands the first page's picture over as a TIFF; the package
// names the part thumbnail.jpeg and declares it image/jpeg, so what lands
// there must be a JPEG.
TEST(Thumbnail, StoredAsJpegWhateverThePictureWas) {
    dvtest::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "docProps");
    std::vector<unsigned char> px(40 * 30 * 3, 200);
    nsPlatform::CRasterView r;
    r.width = 40;
    r.height = 30;
    r.stride = 40 * 3;
    r.pixels = px.data();
    const std::string tiff = (dir / "cover.tmp").string();
    ASSERT_TRUE(nsPlatform::WritePageImage(tiff, r, 5, 100));

    ASSERT_TRUE(nsDocxWriter::CDocxWriter::storeThumbnail(FromUtf8(tiff), FromUtf8(dir.path().string())));
    const std::string bytes = dvtest::ReadFile(dir.path() / "docProps/thumbnail.jpeg");
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    nsPlatform::CImageInfo info;
    ASSERT_TRUE(nsPlatform::ReadImageInfo((dir.path() / "docProps/thumbnail.jpeg").string(), info));

    // A picture that cannot be read leaves the template's thumbnail alone.
    dvtest::WriteFile(dir.path() / "docProps/thumbnail.jpeg", "template");
    dvtest::WriteFile(dir.path() / "broken.tmp", "not an image");
    EXPECT_FALSE(nsDocxWriter::CDocxWriter::storeThumbnail(FromUtf8((dir / "broken.tmp").string()),
                                                           FromUtf8(dir.path().string())));
    EXPECT_EQ(dvtest::ReadFile(dir.path() / "docProps/thumbnail.jpeg"), "template");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "docProps/thumbnail.jpeg.new"));
}
