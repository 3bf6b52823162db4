// The style and size a word gets from the page: italic as the page shows
// it, and a size the page can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "MuInterface/MuInterface.h"
#include "engine/FontLoading.h"
#include "support/TestSupport.h"
#include "extraction/PageWords.h"

using namespace nsPDFData;

namespace {

bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0.5f * size * static_cast<float>(text.size());
    h = 1.2f * size;
    return size > 0;
}

std::vector<CTextWord*> Words(CTextPage* p) { return dvtest::PageWords(p); }

CTextPage* ReadFirstPage(CMuInterface& mu, const std::string& path) {
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emExactLayout);
    if (mu.Open(std::wstring(path.begin(), path.end()), "", "") < 1) return nullptr;
    return mu.Read(1, false, false, false);
}

}  // namespace

// Fonts whose header and descriptor say italic while their glyphs stand
// upright are upright; real italics, and upright text the page slants, stay
// italic. The names say neither (tools/fixtures/extraction_italic_claims.py).
TEST(TextStyle, TheGlyphsDecideItalicOverHeaderAndDescriptor) {
    CMuInterface mu;
    CTextPage* p = ReadFirstPage(mu, dvtest::Fixture("extraction/italic_claims.pdf").string());
    ASSERT_NE(p, nullptr);
    // Lines from the top, 40 points apart.
    const struct {
        const char* what;
        bool italic;
    } lines[] = {
        {"upright sans marked italic", false}, {"italic sans", true},  {"upright serif marked italic", false},
        {"italic serif", true},                {"upright sans", false}, {"upright sans slanted by the page", true},
    };
    constexpr float kFirstLineTop = 70.0f, kLinePitch = 40.0f;
    std::map<int, int> wordsPerLine;
    for (CTextWord* w : Words(p)) {
        if (w->m_layout.siz.sx <= 0) continue;  // a piece the compression split off carries no box
        const int line = static_cast<int>(std::lround((w->m_layout.pos.y - kFirstLineTop) / kLinePitch));
        ASSERT_GE(line, 0);
        ASSERT_LT(line, 6);
        SCOPED_TRACE(lines[line].what);
        EXPECT_EQ(w->m_font.m_bItalic, lines[line].italic);
        ++wordsPerLine[line];
    }
    EXPECT_EQ(wordsPerLine.size(), 6u);
}

TEST(TextStyle, ATextMatrixSlantsWhenItsUprightAxisLeansForward) {
    const struct {
        const char* what;
        fz_matrix m;
        bool slanted;
    } cases[] = {
        {"upright", {10, 0, 0, 10, 0, 0}, false},
        {"upright, page space flipped", {10, 0, 0, -10, 0, 0}, false},
        {"turned a quarter", {0, 10, -10, 0, 0, 0}, false},
        {"squeezed", {5, 0, 0, 10, 0, 0}, false},
        {"12 degrees forward", {10, 0, 2.1256f, 10, 0, 0}, true},
        {"12 degrees forward, page space flipped", {10, 0, 2.1256f, -10, 0, 0}, true},
        {"12 degrees forward, turned a quarter", {0, 10, -10, 2.1256f, 0, 0}, true},
        {"2 degrees, a rounding", {10, 0, 0.35f, 10, 0, 0}, false},
        {"leaning back", {10, 0, -2.1256f, 10, 0, 0}, false},
        {"degenerate", {0, 0, 0, 0, 0, 0}, false},
        {"not a number", {NAN, 0, 1, 1, 0, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(nsDvEngine::DrawnSlanted(c.m), c.slanted) << c.what;
}

// An operand past 32 bits comes back from the engine wrapped (5000000000 as
// 705032704): the size is bounded where the text is read, and ordinary
// sizes are left as they are.
TEST(TextStyle, TheSizeIsBoundedByTheLargestPage) {
    dvtest::ScratchDir dir;
    const std::string content =
        "BT /F1 12 Tf 72 700 Td (Normal) Tj ET\n"
        "BT /F1 5000000000 Tf 72 600 Td (Huge) Tj ET\n";
    const std::string pdf = dvtest::PdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        dvtest::PdfStream(content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    });
    dvtest::WriteFile(dir / "huge.pdf", pdf);

    CMuInterface mu;
    CTextPage* p = ReadFirstPage(mu, (dir / "huge.pdf").string());
    ASSERT_NE(p, nullptr);
    // The largest page side a PDF can describe, 200 inches.
    constexpr float kLargestPageSide = 14400.0f;
    std::map<std::wstring, float> sizes;
    for (CTextWord* w : Words(p)) sizes[w->m_strText] = w->m_font.m_fSize;
    ASSERT_EQ(sizes.count(L"Normal"), 1u);
    EXPECT_FLOAT_EQ(sizes[L"Normal"], 12.0f);
    ASSERT_EQ(sizes.count(L"Huge"), 1u);
    EXPECT_FLOAT_EQ(sizes[L"Huge"], kLargestPageSide);

    // A page whose unit is 75,000 points is that much larger, and so is its
    // 12-point text: the bound grows with the page.
    CMuInterface large;
    CTextPage* q = ReadFirstPage(large, dvtest::Fixture("robustness/user_unit.pdf").string());
    ASSERT_NE(q, nullptr);
    std::vector<CTextWord*> words = Words(q);
    ASSERT_FALSE(words.empty());
    constexpr float kUserUnit = 75000.0f, kDrawnSize = 12.0f;
    for (CTextWord* w : words) EXPECT_FLOAT_EQ(w->m_font.m_fSize, kUserUnit * kDrawnSize);
}
