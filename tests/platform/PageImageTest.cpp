/*
 * Draws a patterned raster in memory, hands it to the page image writer through a borrowed view,
 * and reads the written file back to compare pixels, size, format and resolution. Further tests
 * pass invalid views, blocked paths and links, and count what is left in the folder afterwards.
 * The conversion tests start from TIFF files, some made by the writer and some put together byte
 * by byte here, so that strip layout and missing pixel data can be chosen. The tests that write
 * files each use a scratch folder of their own, so none relies on another having run.
 */
#include "platform/PageImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace nsPlatform;

namespace {

// A raster with a colour gradient, a few flat colours and padded rows, so
// that channel order, row stride and orientation mistakes all show.
struct CTestRaster {
    int width;
    int height;
    int channels;
    // Bytes from the start of one row to the start of the next, padding included: 40 pixels of 3
    // channels give 125, not 120.
    int stride;
    std::vector<unsigned char> bytes;

    // Width and height must both be at least 2, because the gradient divides by w - 1 and h - 1.
    // The five bytes after each row keep the value 0xEE, so code that takes rows as tightly packed
    // drifts by five bytes a row and picks up a colour that is in none of the bands. With 37 rows,
    // rows 0 to 11 are red, 12 to 23 gradient and 24 to 36 blue.
    CTestRaster(int w, int h, int ch) : width(w), height(h), channels(ch), stride(w * ch + 5) {
        bytes.assign(static_cast<size_t>(stride) * h, 0xEE);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * ch];
                if (y < h / 3) {           // red band: tells R from B
                    p[0] = 220; p[1] = 30; p[2] = 20;
                } else if (y < 2 * h / 3) {  // smooth gradient
                    p[0] = static_cast<unsigned char>(x * 255 / (w - 1));
                    p[1] = static_cast<unsigned char>(y * 255 / (h - 1));
                    p[2] = 128;
                } else {                   // blue band
                    p[0] = 10; p[1] = 40; p[2] = 230;
                }
                // Opacity alternates between columns, so a writer that used the fourth byte when
                // alpha is off would change every other pixel.
                if (ch == 4) p[3] = static_cast<unsigned char>(x % 2 ? 255 : 0);  // ignored unless alpha
            }
        }
    }

    // The view points into bytes and copies nothing, so the raster has to outlive it and bytes
    // must not be resized meanwhile. Tests alter fields of the returned view to make invalid ones
    // without touching the raster.
    CRasterView View(int dpi, bool alpha = false) const {
        CRasterView v;
        v.width = width;
        v.height = height;
        v.stride = stride;
        v.channels = channels;
        v.alpha = alpha;
        v.pixels = bytes.data();
        v.dpi = dpi;
        return v;
    }

    // Mean absolute difference per channel against tightly packed RGB.
    double MeanError(const std::vector<unsigned char>& rgb) const {
        // The two sides are indexed differently: p steps by stride and channels, q by width * 3
        // with no padding. A fourth channel is left out of the sum. rgb is not checked for length,
        // so it must hold width * height * 3 bytes.
        double sum = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels];
                const unsigned char* q = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
            }
        }
        // The differences are whole numbers, so identical pictures give exactly 0.0 and lossless
        // formats can be compared without a tolerance.
        return sum / (width * height * 3.0);
    }
};

// Lists one level only, folders and links included, in no fixed order. Callers therefore use the
// count or emptiness, which also reveals a temporary file left behind.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}


TEST(PageImage, NamesFollowTheJobsRunningNumber) {
    EXPECT_EQ(PageImageFileName(emPageImagePng, 1), "1.png");
    EXPECT_EQ(PageImageFileName(emPageImageJpeg, 2), "2.jpg");
    EXPECT_EQ(PageImageFileName(emPageImageGif, 3), "3.gif");
    EXPECT_EQ(PageImageFileName(emPageImageBmp, 10), "10.bmp");
    EXPECT_EQ(PageImageFileName(emPageImageTiff, 4), "4.tiff");
    // 0 and 6 name no format, and the answer is an empty name, not a number without an extension.
    EXPECT_EQ(PageImageFileName(0, 1), "");
    EXPECT_EQ(PageImageFileName(6, 1), "");
}

TEST(PageImage, EveryFormatRoundTrips) {
    // The error limits are averages over all channels on the 0 to 255 scale. JPEG is lossy and GIF
    // has at most 256 colours in a palette, so both get some room; the others must match exactly.
    struct {
        int format;
        int channels;
        double maxMeanError;  // 0: lossless
        bool storesDpi;
    } cases[] = {
        {emPageImagePng, 3, 0.0, true},  {emPageImagePng, 4, 0.0, true},   {emPageImageTiff, 3, 0.0, true},
        {emPageImageBmp, 4, 0.0, true},  {emPageImageJpeg, 3, 4.0, true},  {emPageImageJpeg, 4, 4.0, true},
        {emPageImageGif, 3, 8.0, false},
    };
    dvtest::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " channels " + std::to_string(c.channels));
        CTestRaster raster(61, 37, c.channels);
        // The channel count serves as the running number, which keeps the two PNG and the two JPEG
        // cases apart as 3.png, 4.png, 3.jpg and 4.jpg. The file count at the end depends on these
        // names being distinct.
        const fs::path path = dir / PageImageFileName(c.format, c.channels);
        std::string error;
        ASSERT_TRUE(WritePageImage(path.string(), raster.View(144), c.format, 80, &error)) << error;
        CImageInfo info;
        ASSERT_TRUE(ReadImageInfo(path.string(), info));
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.width, 61);
        EXPECT_EQ(info.height, 37);
        if (c.storesDpi) {
            // One dpi of slack is needed because some formats store whole pixels per metre: 144
            // dpi is 5669.29, kept as 5669, which comes back as slightly under 144.
            EXPECT_NEAR(info.xdpi, 144, 1);
            EXPECT_NEAR(info.ydpi, 144, 1);
        }
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;
        ASSERT_TRUE(ReadImageRgb(path.string(), w, h, rgb));
        // These must stop the test on failure, since MeanError indexes rgb by the raster's own
        // size.
        ASSERT_EQ(w, 61);
        ASSERT_EQ(h, 37);
        if (c.maxMeanError == 0.0) {
            EXPECT_EQ(raster.MeanError(rgb), 0.0);
        } else {
            EXPECT_LT(raster.MeanError(rgb), c.maxMeanError);
        }
        // Red stays red and blue stays blue: no channel swap, no flip.
        EXPECT_GT(rgb[0], 150);
        EXPECT_LT(rgb[2], 90);
        // Index of the last pixel's red byte: 61 * 37 * 3 is 6771 bytes, so 6768, with blue at
        // 6770. The source has 230 there and 220 for red in the first pixel; the limits of 150 and
        // 90 leave room for lossy formats.
        const size_t last = rgb.size() - 3;
        EXPECT_GT(rgb[last + 2], 150);
        EXPECT_LT(rgb[last], 90);
    }
    // Nothing but the pictures is left in the folder.
    EXPECT_EQ(FilesIn(dir.path()).size(), std::size(cases));
}

TEST(PageImage, AnotherReaderOpensEveryFormat) {
    // A missing PIL fails the test instead of skipping it.
    ASSERT_TRUE(dvtest::PythonModule("PIL"));
    dvtest::ScratchDir dir;
    CTestRaster raster(40, 30, 3);
    const struct {
        int format;
        const char* pilName;
    } cases[] = {{emPageImagePng, "PNG"}, {emPageImageJpeg, "JPEG"}, {emPageImageGif, "GIF"},
                 {emPageImageBmp, "BMP"}, {emPageImageTiff, "TIFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pilName);
        const fs::path path = dir / PageImageFileName(c.format, 1);
        ASSERT_TRUE(WritePageImage(path.string(), raster.View(96), c.format, 80));
        std::string out;
        // Image.open reads little more than the header, so load() is what makes PIL decode the
        // pixels. The script sits in double quotes for the shell and so uses single quotes inside.
        // The '-' stands in where no compression is reported, which keeps the output at four
        // words, such as "PNG 40 30 -".
        ASSERT_EQ(dvtest::RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                     "im = Image.open(sys.argv[1]); im.load(); "
                                     "print(im.format, im.size[0], im.size[1], im.info.get('compression', '-'))\" '" +
                                         path.string() + "'",
                                     &out),
                  0);
        std::istringstream in(out);
        std::string format, compression;
        int w = 0, h = 0;
        in >> format >> w >> h >> compression;
        EXPECT_EQ(format, c.pilName);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        if (c.format == emPageImageTiff) {
            EXPECT_EQ(compression, "raw");  // uncompressed
        }
    }
}

TEST(PageImage, JpegQualityFollowsTheOption) {
    dvtest::ScratchDir dir;
    CTestRaster raster(200, 120, 3);
    // Filled in the order of qualities, so the comparisons below require each higher quality to
    // give a strictly larger file from the same pixels.
    uintmax_t sizes[3] = {};
    const int qualities[3] = {50, 80, 100};
    for (int i = 0; i < 3; ++i) {
        const fs::path path = dir / ("q" + std::to_string(qualities[i]) + ".jpg");
        ASSERT_TRUE(WritePageImage(path.string(), raster.View(72), emPageImageJpeg, qualities[i]));
        sizes[i] = fs::file_size(path);
    }
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
    ASSERT_TRUE(dvtest::Installed("identify"));
    std::string out;
    // identify works the quality out from the JPEG's quantization tables, so this checks what the
    // encoder really used. File size alone would not show that 80 meant 80.
    ASSERT_EQ(dvtest::RunCommand("identify -format %Q '" + (dir / "q80.jpg").string() + "'", &out), 0);
    EXPECT_EQ(std::atoi(out.c_str()), 80);
    // Out-of-range qualities are clamped rather than refused.
    EXPECT_TRUE(WritePageImage((dir / "q0.jpg").string(), raster.View(72), emPageImageJpeg, 0));
    EXPECT_TRUE(WritePageImage((dir / "q500.jpg").string(), raster.View(72), emPageImageJpeg, 500));
}

TEST(PageImage, AlphaIsKeptOnlyWhereTheFormatHasIt) {
    dvtest::ScratchDir dir;
    CTestRaster raster(20, 12, 4);
    // Four samples are expected only when the view declares alpha and the format can hold it. The
    // same four-channel raster without the flag gives a three-sample PNG, and JPEG drops the
    // channel without failing.
    struct {
        int format;
        bool alpha;
        int spp;
    } cases[] = {{emPageImagePng, true, 4}, {emPageImagePng, false, 3}, {emPageImageJpeg, true, 3}};
    for (const auto& c : cases) {
        const fs::path path = dir / ("a" + std::to_string(c.alpha) + PageImageFileName(c.format, 1));
        ASSERT_TRUE(WritePageImage(path.string(), raster.View(0, c.alpha), c.format, 100));
        CImageInfo info;
        ASSERT_TRUE(ReadImageInfo(path.string(), info));
        EXPECT_EQ(info.samplesPerPixel, c.spp) << path;
    }
}

TEST(PageImage, FailuresLeaveNoFile) {
    dvtest::ScratchDir dir;
    CTestRaster raster(10, 10, 3);
    CRasterView shortStride = raster.View(72);
    // A row of 10 RGB pixels needs 30 bytes, so this is one byte too few.
    shortStride.stride = 29;
    CRasterView noPixels = raster.View(72);
    noPixels.pixels = nullptr;
    CRasterView twoChannels = raster.View(72);
    twoChannels.channels = 2;
    CRasterView empty = raster.View(72);
    empty.height = 0;
    CRasterView huge = raster.View(72);
    // The product is 4,000,000,000,000 pixels, beyond 32 bits, while the stride of 6,000,000 still
    // fits an int. The pointer still leads to a 10 by 10 buffer, so the refusal has to come before
    // any pixel is read.
    huge.width = huge.height = 2000000;
    huge.stride = huge.width * 3;
    struct {
        CRasterView view;
        int format;
        fs::path path;
        const char* why;
    } cases[] = {
        {raster.View(72), 0, dir / "x.png", "unknown format 0"},
        {raster.View(72), 6, dir / "x.png", "unknown format 6"},
        {shortStride, emPageImagePng, dir / "x.png", "stride shorter than a row"},
        {noPixels, emPageImagePng, dir / "x.png", "no pixels"},
        {twoChannels, emPageImagePng, dir / "x.png", "two channels"},
        {empty, emPageImagePng, dir / "x.png", "no rows"},
        {huge, emPageImagePng, dir / "x.png", "absurd size"},
        {raster.View(72), emPageImagePng, dir / "missing" / "x.png", "folder does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        EXPECT_FALSE(WritePageImage(c.path.string(), c.view, c.format, 80, &error));
        EXPECT_FALSE(error.empty());
    }
    // Checked once after all the cases, so a partial or temporary file from any of them would show
    // here.
    EXPECT_TRUE(FilesIn(dir.path()).empty());

    // A folder in the way is not replaced.
    fs::create_directory(dir / "1.png");
    EXPECT_FALSE(WritePageImage((dir / "1.png").string(), raster.View(72), emPageImagePng, 80));
    EXPECT_TRUE(fs::is_directory(dir / "1.png"));
    // The one entry is the folder itself; a second would be a leftover of the failed write.
    EXPECT_EQ(FilesIn(dir.path()).size(), 1u);
}

TEST(PageImage, AnUnwritableFolderFailsCleanly) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    dvtest::ScratchDir dir;
    fs::create_directory(dir / "ro");
    // Read and search permission without write: the folder can be entered and listed, but no file
    // can be created in it.
    chmod((dir / "ro").c_str(), 0500);
    CTestRaster raster(10, 10, 3);
    std::string error;
    EXPECT_FALSE(WritePageImage((dir / "ro" / "1.png").string(), raster.View(72), emPageImagePng, 80, &error));
    EXPECT_NE(error.find("1.png"), std::string::npos);
    // Deleting entries needs write permission on their folder, so it is given back before the test
    // ends. The checks above are EXPECTs, so this line is reached even when they fail.
    chmod((dir / "ro").c_str(), 0700);
    EXPECT_TRUE(FilesIn(dir / "ro").empty());
}

TEST(PageImage, AnExistingFileIsReplacedWholeAndALinkIsNotFollowed) {
    dvtest::ScratchDir dir;
    const fs::path path = dir / "1.png";
    dvtest::WriteFile(path, std::string(100000, 'x'));
    CTestRaster raster(8, 8, 3);
    ASSERT_TRUE(WritePageImage(path.string(), raster.View(72), emPageImagePng, 80));
    // The picture holds just 192 bytes of pixels. Writing over the start of the old file without
    // cutting it would leave the size at 100000.
    EXPECT_LT(fs::file_size(path), 100000u);
    CImageInfo info;
    EXPECT_TRUE(ReadImageInfo(path.string(), info));

    // A link placed at the name is replaced, its target left alone.
    const fs::path target = dir / "elsewhere.txt";
    dvtest::WriteFile(target, "keep me");
    fs::create_symlink(target, dir / "2.png");
    ASSERT_TRUE(WritePageImage((dir / "2.png").string(), raster.View(72), emPageImagePng, 80));
    EXPECT_EQ(dvtest::ReadFile(target), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir / "2.png"));
    // 1.png, elsewhere.txt and 2.png, with no temporary file beside them.
    EXPECT_EQ(FilesIn(dir.path()).size(), 3u);
}

TEST(PageImage, ConvertsARasterFileKeepingItsResolution) {
    dvtest::ScratchDir dir;
    CTestRaster raster(33, 21, 4);
    // The .tmp extension says nothing about the format, so the converter has to recognise the TIFF
    // by its content.
    const fs::path tiff = dir / "page.tmp";
    ASSERT_TRUE(WritePageImage(tiff.string(), raster.View(288), emPageImageTiff, 100));
    const int formats[] = {emPageImagePng, emPageImageJpeg, emPageImageGif, emPageImageBmp, emPageImageTiff};
    for (int format : formats) {
        SCOPED_TRACE(format);
        const fs::path out = dir / PageImageFileName(format, 1);
        std::string error;
        ASSERT_TRUE(ConvertImageFile(tiff.string(), out.string(), format, 80, &error)) << error;
        CImageInfo info;
        ASSERT_TRUE(ReadImageInfo(out.string(), info));
        EXPECT_EQ(info.format, format);
        EXPECT_EQ(info.width, 33);
        EXPECT_EQ(info.height, 21);
        // GIF has no field for dpi, so there is nothing to compare.
        if (format != emPageImageGif) {
            EXPECT_NEAR(info.xdpi, 288, 1);
        }
    }
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // Raster to TIFF to PNG is lossless at both steps, so the pixels must equal the source
    // exactly.
    ASSERT_TRUE(ReadImageRgb((dir / "1.png").string(), w, h, rgb));
    EXPECT_EQ(raster.MeanError(rgb), 0.0);

    // A missing or unreadable source writes nothing.
    dvtest::WriteFile(dir / "text.tmp", "not an image");
    EXPECT_FALSE(ConvertImageFile((dir / "none.tmp").string(), (dir / "9.png").string(), emPageImagePng, 80));
    EXPECT_FALSE(ConvertImageFile((dir / "text.tmp").string(), (dir / "9.png").string(), emPageImagePng, 80));
    EXPECT_FALSE(ConvertImageFile(tiff.string(), (dir / "9.png").string(), 7, 80));
    EXPECT_FALSE(fs::exists(dir / "9.png"));
    CImageInfo info;
    EXPECT_FALSE(ReadImageInfo((dir / "text.tmp").string(), info));
    EXPECT_FALSE(ReadImageInfo((dir / "none.tmp").string(), info));
}

// A little-endian uncompressed 8-bit RGB TIFF of tightly packed pixels, in
// strips of rowsPerStrip rows placed before the directory; dpi 0 stores no
// resolution. cutBytes drops that many bytes off the end of the pixel data.
void WriteRgbTiff(const fs::path& path, int w, int h, const std::vector<unsigned char>& rgb, int dpi,
                  int rowsPerStrip, size_t cutBytes = 0) {
    std::string f;
    // Both helpers append the low byte first by shifting, so the file is the same whatever the
    // host's byte order. 42 becomes 2A 00.
    auto u16 = [&](unsigned v) { f += char(v & 0xFF); f += char((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f += char((v >> (8 * i)) & 0xFF); };
    f = "II";
    u16(42);
    u32(0);  // directory offset, patched below
    std::vector<uint32_t> offsets, counts;
    const size_t row = size_t(w) * 3;
    // The last strip takes the rows that remain: 203 rows in strips of 4 make 50 full strips and
    // one of 3.
    for (int y = 0; y < h; y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, h - y);
        offsets.push_back(uint32_t(f.size()));
        counts.push_back(uint32_t(row * rows));
        f.append(reinterpret_cast<const char*>(rgb.data()) + row * y, row * rows);
    }
    // The counts recorded above stay at their full values, so after a cut the directory promises
    // more pixel data than was written.
    f.resize(f.size() - cutBytes);
    // TIFF wants its offsets on even addresses. A 7 by 5 picture ends at 8 + 105 = 113 and gets
    // one byte of padding.
    if (f.size() % 2) f += '\0';
    const uint32_t arrays = uint32_t(f.size());
    for (uint32_t o : offsets) u32(o);
    for (uint32_t c : counts) u32(c);
    const uint32_t bps = uint32_t(f.size());
    // Three 16-bit depths take six bytes, too many for an entry's four-byte value field, so the
    // entry holds their offset. The fourth value is padding.
    u16(8), u16(8), u16(8), u16(0);
    const uint32_t res = uint32_t(f.size());
    u32(uint32_t(dpi)), u32(1);
    const uint32_t ifd = uint32_t(f.size());
    // The directory's place is known only now, so the zero written at bytes 4 to 7 is overwritten
    // with it.
    for (int i = 0; i < 4; ++i) f[4 + i] = char((ifd >> (8 * i)) & 0xFF);
    const uint32_t n = uint32_t(offsets.size());
    struct E { unsigned tag, type; uint32_t count, value; };
    // An entry's last field holds the value itself if it fits in four bytes, otherwise an offset.
    // With one strip that is the strip's offset or count; with n strips it leads to the arrays,
    // where the counts follow 4 * n bytes of offsets.
    std::vector<E> es = {{256, 4, 1, uint32_t(w)}, {257, 4, 1, uint32_t(h)}, {258, 3, 3, bps}, {259, 3, 1, 1},
                         {262, 3, 1, 2}, {273, 4, n, n == 1 ? offsets[0] : arrays}, {277, 3, 1, 3},
                         {278, 4, 1, uint32_t(rowsPerStrip)}, {279, 4, n, n == 1 ? counts[0] : arrays + 4 * n}};
    // Entries must be in ascending tag order, so these two go in before 284. Both point to the
    // same fraction, dpi over 1.
    if (dpi > 0) {
        es.push_back({282, 5, 1, res});
        es.push_back({283, 5, 1, res});
    }
    es.push_back({284, 3, 1, 1});
    u16(unsigned(es.size()));
    for (const E& e : es) {
        u16(e.tag), u16(e.type), u32(e.count);
        // A single 16-bit value fills the first two bytes of the field, and zeros fill the rest.
        if (e.type == 3 && e.count == 1) u16(e.value), u16(0);
        else u32(e.value);
    }
    // A next-directory offset of zero ends the chain: the file holds one picture.
    u32(0);
    dvtest::WriteFile(path, f);
}

TEST(PageImage, APlainPageRasterConvertsLikeAnyOtherTiff) {
    // A single-strip raster (the renderer's hand-over) and the same pixels
    // in several strips must give the same files in every format, whatever
    // sizes came before (the reader keeps its buffer from page to page).
    dvtest::ScratchDir dir;
    // A large size comes first, then smaller ones, then a larger one again, so data kept from an
    // earlier page could show up in a later result. Five rows also give an uneven split into
    // strips of 4 and 1.
    struct Case {
        int w, h, dpi;
    } cases[] = {{301, 203, 300}, {33, 21, 72}, {7, 5, 0}, {120, 90, 96}};
    const int formats[] = {emPageImagePng, emPageImageJpeg, emPageImageGif, emPageImageBmp, emPageImageTiff};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CTestRaster raster(c.w, c.h, 3);
        std::vector<unsigned char> rgb;
        // Drops the padding after each row, as WriteRgbTiff expects packed pixels: at 301 wide,
        // 903 bytes are kept of each 908.
        for (int y = 0; y < c.h; ++y)
            rgb.insert(rgb.end(), raster.bytes.begin() + size_t(y) * raster.stride,
                       raster.bytes.begin() + size_t(y) * raster.stride + size_t(c.w) * 3);
        WriteRgbTiff(dir / "plain.tmp", c.w, c.h, rgb, c.dpi, c.h);
        // Strips of 4 rows give 51, 6, 2 and 23 strips for the four sizes, against one strip in
        // plain.tmp.
        WriteRgbTiff(dir / "strips.tmp", c.w, c.h, rgb, c.dpi, 4);
        for (int format : formats) {
            SCOPED_TRACE(format);
            const fs::path a = dir / ("a." + PageImageExtension(format));
            const fs::path b = dir / ("b." + PageImageExtension(format));
            std::string error;
            ASSERT_TRUE(ConvertImageFile((dir / "plain.tmp").string(), a.string(), format, 80, &error)) << error;
            ASSERT_TRUE(ConvertImageFile((dir / "strips.tmp").string(), b.string(), format, 80, &error)) << error;
            // Whole files are compared, so headers and stored resolution must agree as well as the
            // pixels.
            EXPECT_EQ(dvtest::ReadFile(a), dvtest::ReadFile(b));
            CImageInfo info;
            ASSERT_TRUE(ReadImageInfo(a.string(), info));
            EXPECT_EQ(info.width, c.w);
            EXPECT_EQ(info.height, c.h);
            if (format != emPageImageGif && format != emPageImageJpeg && c.dpi > 0) {
                EXPECT_EQ(info.xdpi, c.dpi);
            }
        }
        int w = 0, h = 0;
        std::vector<unsigned char> back;
        // The outputs are overwritten for each size, so this reads the PNG just made. It guards
        // against both conversions being wrong in the same way, which the comparison of a and b
        // would not notice.
        ASSERT_TRUE(ReadImageRgb((dir / "a.png").string(), w, h, back));
        EXPECT_EQ(raster.MeanError(back), 0.0);
    }

    // A raster whose pixel data is cut short writes nothing.
    CTestRaster raster(40, 30, 3);
    std::vector<unsigned char> rgb(size_t(40) * 30 * 3, 0x80);
    // The strip claims 3600 bytes from offset 8, up to 3608, but with 600 cut off the whole file,
    // directory included, is 3182 bytes long. The strip therefore runs past the end of the file.
    WriteRgbTiff(dir / "short.tmp", 40, 30, rgb, 72, 30, 600);
    EXPECT_FALSE(ConvertImageFile((dir / "short.tmp").string(), (dir / "s.png").string(), emPageImagePng, 80));
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

}  // namespace
