#pragma once
// An RTF document as LibreOffice shows it, for the slow tests of both RTF
// writers: printed to PDF (where pdftotext tells where each word landed and
// a page raster tells whether it can be seen), or saved as XHTML (which
// tells each word's link, font and size).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/RedJpeg.h"
#include "support/TestSupport.h"

namespace rtftest {

struct PrintedWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A page raster: 8-bit RGB, row after row.
struct PageRaster {
    int width = 0;
    int height = 0;
    std::string rgb;
    const unsigned char* at(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (static_cast<size_t>(y) * width + x);
    }
};

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Converts `document` with LibreOffice into `outDir` ("pdf", or
// "html:XHTML Writer File:UTF8"), with a profile of its own under the
// scratch folder so that runs beside each other do not share one. Returns
// the converted file, or an empty path with the reason in `log`.
inline std::filesystem::path ConvertWithLibreOffice(const std::filesystem::path& document,
                                                    const std::filesystem::path& scratch, const std::string& filter,
                                                    const std::string& extension, std::string& log) {
    const std::filesystem::path out = scratch / "lo";
    std::filesystem::create_directories(out);
    const std::string command = "soffice -env:UserInstallation=file://" + (scratch / "profile").string() +
                                " --headless --convert-to '" + filter + "' --outdir " + Quoted(out) + " " +
                                Quoted(document) + " 2>&1";
    dvtest::RunCommand("timeout 300 " + command, &log);
    const std::filesystem::path result = out / (document.stem().string() + "." + extension);
    return std::filesystem::exists(result) ? result : std::filesystem::path();
}

inline std::vector<PrintedWord> PrintedWords(const std::filesystem::path& pdf, int page = 1) {
    std::string xml;
    dvtest::RunCommand("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                           Quoted(pdf) + " -",
                       &xml);
    static const std::regex word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    std::vector<PrintedWord> out;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.push_back(PrintedWord{m[5].str(), std::atof(m[1].str().c_str()), std::atof(m[2].str().c_str()),
                                  std::atof(m[3].str().c_str()), std::atof(m[4].str().c_str())});
    }
    return out;
}

inline const PrintedWord* FindPrinted(const std::vector<PrintedWord>& words, const std::string& text) {
    for (const PrintedWord& word : words)
        if (word.text == text) return &word;
    return nullptr;
}

// The page at 72 dpi, one pixel per point.
inline PageRaster RenderPage(const std::filesystem::path& pdf, const std::filesystem::path& scratch, int page = 1) {
    const std::filesystem::path prefix = scratch / "raster";
    dvtest::RunCommand("pdftoppm -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                       " -singlefile " + Quoted(pdf) + " " + Quoted(prefix));
    const std::string bytes = dvtest::ReadFile(prefix.string() + ".ppm");
    PageRaster raster;
    // "P6\n<width> <height>\n255\n" and the pixels.
    size_t pos = 0;
    auto field = [&]() {
        while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
        size_t end = pos;
        while (end < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[end]))) ++end;
        std::string value = bytes.substr(pos, end - pos);
        pos = end;
        return value;
    };
    if (field() != "P6") return raster;
    const int width = std::atoi(field().c_str());
    const int height = std::atoi(field().c_str());
    field();
    ++pos;
    if (width <= 0 || height <= 0 || bytes.size() < pos + 3 * static_cast<size_t>(width) * height) return raster;
    raster.width = width;
    raster.height = height;
    raster.rgb = bytes.substr(pos, 3 * static_cast<size_t>(width) * height);
    return raster;
}

// A page coordinate as a pixel index held inside [0, limit]: a box that
// reaches off the page counts only its part on it.
inline int PixelIndex(double value, int limit) {
    if (!(value > 0)) return 0;
    return value >= limit ? limit : static_cast<int>(value);
}

// Pixels inside a printed word's box dark enough to be its letters.
inline int DarkPixels(const PageRaster& raster, const PrintedWord& word) {
    // Anti-aliased letter strokes of black text reach well below this.
    constexpr int kDarkChannel = 100;
    int count = 0;
    const int top = PixelIndex(word.yMin, raster.height), bottom = PixelIndex(word.yMax, raster.height);
    const int left = PixelIndex(word.xMin, raster.width), right = PixelIndex(word.xMax, raster.width);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const unsigned char* p = raster.at(x, y);
            if (p[0] < kDarkChannel && p[1] < kDarkChannel && p[2] < kDarkChannel) ++count;
        }
    return count;
}

// The smallest box around the pixels of `window` that `painted` takes for
// a picture's; empty (all zero) when there is none.
template <typename Painted>
PrintedWord PaintedBox(const PageRaster& raster, const PrintedWord& window, Painted painted) {
    PrintedWord box;
    bool found = false;
    const int top = PixelIndex(window.yMin, raster.height), bottom = PixelIndex(window.yMax, raster.height);
    const int left = PixelIndex(window.xMin, raster.width), right = PixelIndex(window.xMax, raster.width);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!painted(raster.at(x, y))) continue;
            if (!found) box = PrintedWord{"", double(x), double(y), double(x + 1), double(y + 1)};
            found = true;
            box.xMin = std::min(box.xMin, double(x));
            box.yMin = std::min(box.yMin, double(y));
            box.xMax = std::max(box.xMax, double(x + 1));
            box.yMax = std::max(box.yMax, double(y + 1));
        }
    return box;
}

// A picture of the red JPEG stretched over `box`.
inline nsPDFData::CImage* RedPicture(nsPDFData::CLayout box) {
    const std::string jpeg = RedJpeg();
    auto* image = new nsPDFData::CImage();
    image->m_layout = box;
    image->m_nDataLen = static_cast<long>(jpeg.size());
    image->m_pData = new unsigned char[jpeg.size()];
    std::memcpy(image->m_pData, jpeg.data(), jpeg.size());
    return image;
}

inline bool Inside(const PrintedWord& word, const nsPDFData::CLayout& box) {
    // pdftotext's box of a word may start a hair above its line's top.
    constexpr double kTopSlack = 1.0;
    return word.xMin >= box.pos.x && word.xMax <= box.pos.x + box.siz.sx && word.yMin >= box.pos.y - kTopSlack &&
           word.yMax <= box.pos.y + box.siz.sy;
}

// A word the page paints over an area (a fill or a picture).
struct WordOver {
    const char* text;
    nsPDFData::CLayout area;
};

// Each word is printed over its area, as LibreOffice lays the text out, and
// enough of its letters can be seen there.
inline void ExpectReadableOver(const std::vector<PrintedWord>& words, const PageRaster& raster,
                               const std::vector<WordOver>& over, int visiblePixels) {
    for (const WordOver& word : over) {
        const PrintedWord* printed = FindPrinted(words, word.text);
        if (!printed) {
            ADD_FAILURE() << word.text << " is not printed";
        } else if (!Inside(*printed, word.area)) {
            ADD_FAILURE() << word.text << " at " << printed->xMin << ", " << printed->yMin
                          << ": the area does not lie under it";
        } else {
            EXPECT_GE(DarkPixels(raster, *printed), visiblePixels) << word.text << " is hidden";
        }
    }
}

// A table of two rows of two cells over `box`, its rows 20 pt high, each
// cell holding one bird's name; `content` makes a cell's text at (x, y).
template <typename Content>
nsPDFData::CLogicTable* BirdTable(const nsPDFData::CLayout& box, Content content) {
    constexpr float kRow = 20, kInset = 2;
    const float column = box.siz.sx / 2;
    auto* table = new nsPDFData::CLogicTable();
    table->m_layout = box;
    table->m_vecRowPos = {box.pos.y, box.pos.y + kRow, box.pos.y + 2 * kRow};
    table->m_vecColPos = {box.pos.x, box.pos.x + column, box.pos.x + 2 * column};
    const wchar_t* birds[] = {L"puffin", L"gannet", L"razorbill", L"fulmar"};
    for (int index = 0; index < 4; ++index) {
        auto* cell = new nsPDFData::CLogicUnitCell();
        const int row = index / 2, col = index % 2;
        cell->m_startUnitCell = cell->m_endUnitCell = nsPDFData::CBaseUnitCellNum(1 + row, 1 + col);
        cell->m_pText = content(birds[index], table->m_vecColPos[col] + 4 * kInset,
                                table->m_vecRowPos[row] + kInset);
        table->m_vecLogicCells.push_back(cell);
    }
    return table;
}

// The bird names of BirdTable, over `area`.
inline std::vector<WordOver> BirdsOver(const nsPDFData::CLayout& area) {
    return {{"puffin", area}, {"gannet", area}, {"razorbill", area}, {"fulmar", area}};
}

// The red of the picture fills exactly its box on the printed page.
inline void ExpectPaintedOn(const PageRaster& raster, const nsPDFData::CLayout& box) {
    // Around the box, far enough to see a picture that grew or moved.
    constexpr double kLookAround = 8.0;
    // Pixels cut by an edge blend with their neighbours.
    constexpr double kEdgeSlack = 1.5;
    const PrintedWord window{"", box.pos.x - kLookAround, box.pos.y - kLookAround,
                             box.pos.x + box.siz.sx + kLookAround, box.pos.y + box.siz.sy + kLookAround};
    const PrintedWord painted = PaintedBox(raster, window, [](const unsigned char* p) {
        constexpr int kStrong = 200, kWeak = 80;
        return p[0] > kStrong && p[1] < kWeak && p[2] < kWeak;
    });
    EXPECT_NEAR(painted.xMin, box.pos.x, kEdgeSlack);
    EXPECT_NEAR(painted.yMin, box.pos.y, kEdgeSlack);
    EXPECT_NEAR(painted.xMax, box.pos.x + box.siz.sx, kEdgeSlack);
    EXPECT_NEAR(painted.yMax, box.pos.y + box.siz.sy, kEdgeSlack);
}

}  // namespace rtftest
