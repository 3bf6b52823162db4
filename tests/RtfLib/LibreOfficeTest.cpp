// The RTF writer's documents as LibreOffice shows them: tabbed words on
// their stops, fills and pictures behind the words over them, and the words
// after an underline that ends inside a link still linked, in their font
// and size.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "LibreOfficeCheck.h"
#include "RtfLib/RTFWriter.h"
#include "RtfTestPages.h"

using namespace rtftest;
using nsRtf::CRTFWriter;
namespace fs = std::filesystem;

namespace {

// Where LibreOffice puts a word may differ from its stop by rounding and
// by the glyph's own side bearing, never by a default stop (36 pt).
constexpr double kPlaceSlack = 3.0;
// The letters of a 12 pt word cover far more pixels than this at 72 dpi.
constexpr int kVisibleWordPixels = 10;

fs::path WriteDocument(const CTextPage& page, const dvtest::ScratchDir& dir) {
    const fs::path out = dir / "doc.rtf";
    CRTFWriter writer;
    writer.initConvert(1, emFlowLayout, out.wstring(), L"", L"", nullptr);
    writer.writePage(page, 1);
    EXPECT_TRUE(writer.writeRTFFile(dir.path().wstring())) << writer.error();
    return out;
}

fs::path Printed(const CTextPage& page, const dvtest::ScratchDir& dir) {
    for (const char* reader : {"soffice", "pdftotext", "pdftoppm"}) EXPECT_TRUE(dvtest::Installed(reader));
    std::string log;
    const fs::path pdf = ConvertWithLibreOffice(WriteDocument(page, dir), dir.path(), "pdf", "pdf", log);
    EXPECT_FALSE(pdf.empty()) << log;
    return pdf;
}

CTextWord* Placed(const std::wstring& text, float x, float y, float size = 12.0f) {
    CTextWord* w = Word(text, size, L"Liberation Sans");
    w->m_layout = CLayout(x, y, 0.5f * size * static_cast<float>(text.size()), size);
    return w;
}

CTextWord* TabbedTo(CTextWord* word, float stop) {
    word->m_fTabPos = stop;
    word->m_iSpaceCount = -1;
    return word;
}

// A filled rectangle as the page model brings it: four straight segments.
CGraphicsLine* FilledBox(CLayout box, CColor fill) {
    const float l = box.pos.x, t = box.pos.y, r = l + box.siz.sx, b = t + box.siz.sy;
    CGraphicsLine* g = Graphic({Straight({l, t}, {r, t}), Straight({r, t}, {r, b}), Straight({r, b}, {l, b}),
                                Straight({l, b}, {l, t})},
                               box, true);
    g->m_fillColor = fill;
    for (CLineObject* seg : g->m_vecLineObjects) seg->m_bStroke = false;
    return g;
}

// A section of one word, set off from the one before by `before` points.
CTextLine* Spaced(const std::wstring& text, float before, float indent = 72) {
    CTextLine* section = Section({Line({Placed(text, indent, 0)})});
    section->m_fSpaceBefore = before;
    section->m_fLeftIndent = indent;
    return section;
}

}  // namespace

TEST(RtfLibreOffice, TabbedWordsLandOnTheirStops) {
    dvtest::ScratchDir dir;
    auto page = Page();
    CTextLine* first = Line({TabbedTo(Placed(L"Name", 0, 100), 300), TabbedTo(Placed(L"Value", 300, 100), 450),
                             Placed(L"Total", 450, 100)});
    CTextLine* second = Line({TabbedTo(Placed(L"Alpha", 0, 114), 300), Placed(L"Beta", 300, 114)});
    page->m_lstTextFlows.push_back(Flow({Block({Section({first}), Section({second})})}));
    const auto words = PrintedWords(Printed(*page, dir));
    const struct {
        const char* text;
        double x;
    } stops[] = {{"Value", 300}, {"Total", 450}, {"Beta", 300}};
    for (const auto& stop : stops) {
        const PrintedWord* word = FindPrinted(words, stop.text);
        ASSERT_NE(word, nullptr) << stop.text;
        EXPECT_NEAR(word->xMin, stop.x, kPlaceSlack) << stop.text;
    }
}

// A fill the PDF paints under a word, in the text or under a text box:
// LibreOffice must draw it behind the word, which stays readable.
TEST(RtfLibreOffice, FillsLieBehindTheWordsTheyMark) {
    dvtest::ScratchDir dir;
    auto page = Page();
    // The flow's first paragraph stands at the page's top left. A flow in
    // columns and a table follow: in such a document LibreOffice sets every
    // drawing object in front of the text, whatever it asks.
    page->m_lstTextFlows.push_back(
        Flow({Block({Section({Line({Placed(L"shading", 72, 100), Placed(L"style", 130, 100)})})})}));
    CTextLine* left = Block({Section({Line({Placed(L"left", 72, 400)})})}, CLayout(72, 400, 200, 14));
    CTextLine* right = Block({Section({Line({Placed(L"right", 320, 400)})})}, CLayout(320, 400, 200, 14));
    page->m_lstTextFlows.push_back(Flow({left, right}));
    auto* table = new CLogicTable();
    table->m_layout = CLayout(72, 450, 200, 20);
    table->m_vecRowPos = {450, 470};
    table->m_vecColPos = {72, 272};
    auto* cell = new CLogicUnitCell();
    cell->m_startUnitCell = CBaseUnitCellNum(1, 1);
    cell->m_endUnitCell = CBaseUnitCellNum(1, 1);
    cell->m_pText = Block({Section({Line({Placed(L"cell", 80, 452)})})});
    table->m_vecLogicCells.push_back(cell);
    page->m_lstTextFlows.push_back(Flow({Block({Section({table})})}));
    const CLayout magenta(0, 0, 200, 30), yellow(290, 290, 120, 30);
    page->m_vecGraphicsLines.push_back(FilledBox(magenta, CColor(254, 0, 254, 255)));
    page->m_vecGraphicsLines.push_back(FilledBox(yellow, CColor(255, 255, 0, 255)));
    auto* box = new CTextBox();
    box->m_layout = CLayout(300, 300, 100, 14);
    box->m_pText = Block({Section({Line({Placed(L"boxed", 300, 300)})})}, CLayout(300, 300, 100, 14));
    page->m_vecTextBoxes.push_back(box);
    const fs::path pdf = Printed(*page, dir);
    const auto words = PrintedWords(pdf);
    const PageRaster raster = RenderPage(pdf, dir.path());
    ASSERT_GT(raster.width, 0);
    ExpectReadableOver(words, raster, {{"shading", magenta}, {"style", magenta}, {"boxed", yellow}},
                       kVisibleWordPixels);
}

// Pictures the PDF paints under words: a photo with captions set on it, and
// a table drawn over a shaded picture (the frame and row shading of a
// table often come as one picture). LibreOffice must draw them behind the
// words, which stay readable, each picture on its box.
TEST(RtfLibreOffice, PicturesLieBehindTheWordsOverThem) {
    dvtest::ScratchDir dir;
    auto page = Page();
    page->m_lstTextFlows.push_back(
        Flow({Block({Spaced(L"harbour", 100), Spaced(L"ferry", 26), Spaced(L"lighthouse", 26)})}));
    // A flow in columns and a table, as in the fills' check.
    CTextLine* left = Block({Spaced(L"left", 80)}, CLayout(72, 280, 200, 14));
    CTextLine* right = Block({Spaced(L"right", 0, 20)}, CLayout(320, 280, 200, 14));
    page->m_lstTextFlows.push_back(Flow({left, right}));
    CLogicTable* table = BirdTable(CLayout(72, 300, 400, 40), [](const wchar_t* text, float x, float y) {
        return Block({Section({Line({Placed(text, x, y)})})});
    });
    page->m_lstTextFlows.push_back(Flow({Block({Section({table})})}));
    const CLayout photo(60, 80, 300, 140), shading(40, 250, 500, 110);
    page->m_lstImages.push_back(RedPicture(photo));
    page->m_lstImages.push_back(RedPicture(shading));
    const fs::path pdf = Printed(*page, dir);
    const auto words = PrintedWords(pdf);
    const PageRaster raster = RenderPage(pdf, dir.path());
    ASSERT_GT(raster.width, 0);
    std::vector<WordOver> over = BirdsOver(shading);
    over.insert(over.end(), {{"harbour", photo}, {"ferry", photo}, {"lighthouse", photo}, {"left", shading},
                             {"right", shading}});
    ExpectReadableOver(words, raster, over, kVisibleWordPixels);
    for (const CLayout& picture : {photo, shading}) {
        SCOPED_TRACE(testing::Message() << "picture at " << picture.pos.x << ", " << picture.pos.y);
        ExpectPaintedOn(raster, picture);
    }
}

// LibreOffice's XHTML of the document: each word's link and the style of its span.
TEST(RtfLibreOffice, WordsAfterAnUnderlineEndingInALinkKeepLinkFontAndSize) {
    dvtest::ScratchDir dir;
    auto word = [](const wchar_t* text, bool underline, bool link, float size, const wchar_t* font) {
        CTextWord* w = Word(text, size, font);
        w->m_font.m_bUnderline = underline;
        w->m_font.m_iUnderlineType = 1;
        if (link) {
            w->m_link.m_iLinkType = 1;
            w->m_link.m_strLinkTarget = L"http://a.org/x y";
        }
        return w;
    };
    auto page = Page();
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line(
        {word(L"alpha", true, false, 12, L"Liberation Sans"), word(L"bravo", true, true, 12, L"Liberation Sans"),
         word(L"charlie", false, true, 14, L"Liberation Serif"), word(L"delta", false, true, 14, L"Liberation Serif"),
         word(L"echo", false, false, 14, L"Liberation Serif")})})})}));
    ASSERT_TRUE(dvtest::Installed("soffice"));
    std::string log;
    const fs::path html =
        ConvertWithLibreOffice(WriteDocument(*page, dir), dir.path(), "html:XHTML Writer File:UTF8", "html", log);
    ASSERT_FALSE(html.empty()) << log;
    const std::string xhtml = dvtest::ReadFile(html);
    // What LibreOffice shows for a word: the link around it, the style of its span.
    auto shown = [&](const std::string& text) {
        size_t at = std::string::npos;
        for (size_t from = xhtml.find(text); from != std::string::npos; from = xhtml.find(text, from + 1))
            if (from > 0 && (xhtml[from - 1] == '>' || xhtml[from - 1] == ' ')) {
                at = from;
                break;
            }
        EXPECT_NE(at, std::string::npos) << text << " missing";
        if (at == std::string::npos) return std::pair<std::string, std::string>{};
        const size_t open = xhtml.rfind("<a ", at), close = xhtml.rfind("</a>", at);
        std::string link;
        if (open != std::string::npos && (close == std::string::npos || close < open)) {
            std::smatch m;
            const std::string tag = xhtml.substr(open, xhtml.find('>', open) - open);
            if (std::regex_search(tag, m, std::regex("href=\"([^\"]*)\""))) link = m[1];
        }
        std::string style;
        const size_t span = xhtml.rfind("<span class=\"", at);
        if (span != std::string::npos) {
            const std::string name = xhtml.substr(span + 13, xhtml.find('"', span + 13) - span - 13);
            std::smatch m;
            if (std::regex_search(xhtml, m, std::regex("\\." + name + " \\{([^}]*)\\}"))) style = m[1];
        }
        return std::pair<std::string, std::string>{link, style};
    };
    for (const char* text : {"charlie", "delta"}) {
        const auto [link, style] = shown(text);
        EXPECT_EQ(link, "http://a.org/x%20y") << text;
        EXPECT_NE(style.find("Liberation Serif"), std::string::npos) << text << ": " << style;
        EXPECT_NE(style.find("font-size:14pt"), std::string::npos) << text << ": " << style;
        EXPECT_EQ(style.find("underline"), std::string::npos) << text << ": " << style;
    }
    EXPECT_EQ(shown("bravo").first, "http://a.org/x%20y");
    EXPECT_NE(shown("bravo").second.find("underline"), std::string::npos);
    EXPECT_EQ(shown("echo").first, "");
}
