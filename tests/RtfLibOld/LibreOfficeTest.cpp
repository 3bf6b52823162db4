// The OCR-page writer's documents as LibreOffice shows them: words after a
// wide gap on their tab stops, and fills and pictures behind the words over
// them.
#include <gtest/gtest.h>

#include "OcrRtfTestPages.h"
#include "RtfLib/LibreOfficeCheck.h"
#include "RtfLibOld/RTFWriterOld.h"

using namespace ocrrtftest;
using nsRtfOld::CRTFWriterOld;
namespace fs = std::filesystem;

namespace {

// Rounding and a glyph's side bearing move a word by less; a default stop
// (every 36 pt) moves it by far more.
constexpr double kPlaceSlack = 3.0;
// The letters of a 10 pt word cover far more pixels than this at 72 dpi.
constexpr int kVisibleWordPixels = 8;

fs::path Printed(std::unique_ptr<CTextPage> page, const dvtest::ScratchDir& dir) {
    const fs::path out = dir / "ocr.rtf";
    CRTFWriterOld writer;
    writer.initConvert(1, emFlowLayout, out.wstring(), L"", L"", FakeWidth);
    writer.writePage(*page, 1);
    EXPECT_TRUE(writer.writeRTFFile(dir.path().wstring())) << writer.error();
    for (const char* reader : {"soffice", "pdftotext", "pdftoppm"}) EXPECT_TRUE(dvtest::Installed(reader));
    std::string log;
    const fs::path pdf = rtftest::ConvertWithLibreOffice(out, dir.path(), "pdf", "pdf", log);
    EXPECT_FALSE(pdf.empty()) << log;
    return pdf;
}

// One flow of one block, the page's width, holding the lines.
std::unique_ptr<CTextPage> LinesPage(std::vector<CTextBase*> lines) {
    auto page = Page();
    CTextLine* block = Container(CTextBase::emBlock, lines, CLayout(0, 0, 612, 700));
    page->m_lstTextFlows.push_back(Container(CTextBase::emFlow, {block}, CLayout(0, 0, 612, 700)));
    return page;
}

// A flow of two blocks side by side at 400 pt, "left" and "right": in a
// document with columns and a table LibreOffice sets every drawing object
// in front of the text, whatever it asks.
CTextLine* TwoColumns() {
    CTextLine* left = Container(CTextBase::emBlock, {Line({Word(L"left", 72, 400)})}, CLayout(72, 400, 200, 12));
    CTextLine* right = Container(CTextBase::emBlock, {Line({Word(L"right", 320, 400)})}, CLayout(320, 400, 200, 12));
    return Container(CTextBase::emFlow, {left, right}, CLayout(72, 400, 448, 12));
}

}  // namespace

TEST(OcrRtfLibreOffice, WordsAfterWideGapsLandOnTheirStops) {
    dvtest::ScratchDir dir;
    const fs::path pdf = Printed(
        LinesPage({Line({Word(L"Item", 90, 100), Word(L"Price", 300, 100), Word(L"Total", 420, 100)}),
                   Line({Word(L"Ferry", 90, 120), Word(L"12.50", 300, 120), Word(L"25.00", 420, 120)})}),
        dir);
    const auto words = rtftest::PrintedWords(pdf);
    const struct {
        const char* text;
        double x;
    } stops[] = {{"Item", 90}, {"Price", 300}, {"Total", 420}, {"Ferry", 90}, {"12.50", 300}, {"25.00", 420}};
    for (const auto& stop : stops) {
        const rtftest::PrintedWord* word = rtftest::FindPrinted(words, stop.text);
        ASSERT_NE(word, nullptr) << stop.text;
        EXPECT_NEAR(word->xMin, stop.x, kPlaceSlack) << stop.text;
    }
}

TEST(OcrRtfLibreOffice, FillsLieBehindTheWordsTheyMark) {
    dvtest::ScratchDir dir;
    // A flow in columns and a table follow: in such a document LibreOffice
    // sets every drawing object in front of the text, whatever it asks.
    auto page = LinesPage({Line({Word(L"shading", 100, 200), Word(L"style", 150, 200)})});
    page->m_lstTextFlows.push_back(TwoColumns());
    auto* table = new CLogicTable();
    table->m_layout = CLayout(72, 450, 200, 20);
    table->m_vecRowPos = {450, 470};
    table->m_vecColPos = {72, 272};
    auto* cell = new CLogicUnitCell();
    cell->m_startUnitCell = CBaseUnitCellNum(1, 1);
    cell->m_endUnitCell = CBaseUnitCellNum(1, 1);
    cell->m_pText = Container(CTextBase::emBlock, {Line({Word(L"cell", 80, 452)})}, CLayout(80, 452, 20, 12));
    table->m_vecLogicCells.push_back(cell);
    page->m_lstTextFlows.push_back(
        Container(CTextBase::emFlow, {Container(CTextBase::emBlock, {table}, CLayout(72, 450, 200, 20))},
                  CLayout(72, 450, 200, 20)));
    auto* fill = new CGraphicsLine();
    const float l = 90, t = 195, r = 200, b = 218;
    const CLayout area(l, t, r - l, b - t);
    const std::pair<CPoint, CPoint> sides[] = {{{l, t}, {r, t}}, {{r, t}, {r, b}}, {{r, b}, {l, b}}, {{l, b}, {l, t}}};
    for (const auto& [from, to] : sides) fill->m_vecLineObjects.push_back(new CLineObject(from, from, from, to, false));
    fill->m_layout = area;
    fill->m_bFill = true;
    fill->m_fillColor = CColor(254, 0, 254, 255);
    page->m_vecGraphicsLines.push_back(fill);
    const fs::path pdf = Printed(std::move(page), dir);
    const auto words = rtftest::PrintedWords(pdf);
    const rtftest::PageRaster raster = rtftest::RenderPage(pdf, dir.path());
    ASSERT_GT(raster.width, 0);
    rtftest::ExpectReadableOver(words, raster, {{"shading", area}, {"style", area}}, kVisibleWordPixels);
}

// A photo with captions set on it, and a table drawn over a shaded picture:
// LibreOffice draws both pictures behind the words, each on its box.
TEST(OcrRtfLibreOffice, PicturesLieBehindTheWordsOverThem) {
    dvtest::ScratchDir dir;
    auto page = LinesPage(
        {Line({Word(L"harbour", 90, 100)}), Line({Word(L"ferry", 90, 140)}), Line({Word(L"lighthouse", 90, 180)})});
    page->m_lstTextFlows.push_back(TwoColumns());
    CLogicTable* table = rtftest::BirdTable(CLayout(72, 450, 400, 40), [](const wchar_t* text, float x, float y) {
        return Container(CTextBase::emBlock, {Line({Word(text, x, y)})}, CLayout(x, y, 60, 12));
    });
    page->m_lstTextFlows.push_back(
        Container(CTextBase::emFlow, {Container(CTextBase::emBlock, {table}, CLayout(72, 450, 400, 40))},
                  CLayout(72, 450, 400, 40)));
    const CLayout photo(72, 90, 300, 120), shading(40, 390, 500, 110);
    page->m_lstImages.push_back(rtftest::RedPicture(photo));
    page->m_lstImages.push_back(rtftest::RedPicture(shading));
    const fs::path pdf = Printed(std::move(page), dir);
    const auto words = rtftest::PrintedWords(pdf);
    const rtftest::PageRaster raster = rtftest::RenderPage(pdf, dir.path());
    ASSERT_GT(raster.width, 0);
    std::vector<rtftest::WordOver> over = rtftest::BirdsOver(shading);
    over.insert(over.end(), {{"harbour", photo}, {"ferry", photo}, {"lighthouse", photo}, {"left", shading},
                             {"right", shading}});
    rtftest::ExpectReadableOver(words, raster, over, kVisibleWordPixels);
    for (const CLayout& picture : {photo, shading}) {
        SCOPED_TRACE(testing::Message() << "picture at " << picture.pos.x << ", " << picture.pos.y);
        rtftest::ExpectPaintedOn(raster, picture);
    }
}
