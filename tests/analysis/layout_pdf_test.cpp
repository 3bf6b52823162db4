// Reading order of small generated PDFs read through the extractor for Word
// output: two columns drawn column by column read column-wise.
#include <gtest/gtest.h>

#include <sstream>

#include "analysis/layout/LayoutFilters.h"
#include "extraction/MuInterface/MuInterface.h"
#include "platform/TextMetrics.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

// Coordinates are PDF points with the origin at the bottom left, so y 700 lies above y 680. The
// text goes unescaped between parentheses in the content stream, so it must hold no backslash or
// unbalanced parenthesis.
struct TextRun {
    float x, y;
    std::string text;
};

// A one-page PDF (Letter) that shows the runs with Helvetica 11 in the given order.
std::string MakePdf(const std::vector<TextRun>& runs)
{
    std::ostringstream content;
    for (const TextRun& r : runs)
        content << "BT /F1 11 Tf " << r.x << " " << r.y << " Td (" << r.text << ") Tj ET\n";
    std::string stream = content.str();
    // The references inside the objects take the first entry as object 1, so the order of this
    // list must not change: 3 0 R is the page and 5 0 R the content stream.
    std::vector<std::string> objs = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream",
    };
    return dvtest::PdfFromObjects(objs);
}

// Flattens a node to text by recursion: a line gives its words joined by spaces, and any other
// CTextLine gives its children joined by bars. A null pointer or a node of another class gives an
// empty string.
std::wstring LineText(CTextBase* n)
{
    std::wstring s;
    CTextLine* l = dynamic_cast<CTextLine*>(n);
    if (!l)
        return s;
    if (l->m_type != CTextBase::emLine) {
        for (CTextBase* c : l->m_lstTextLines) {
            // A separator is added once there is text before it, so empty children at the start
            // leave no bar.
            if (!s.empty())
                s += L" | ";
            s += LineText(c);
        }
        return s;
    }
    for (CTextBase* b : l->m_lstTextWords) {
        if (!s.empty())
            s += L' ';
        s += static_cast<CTextWord*>(b)->m_strText;
    }
    return s;
}

}  // namespace

TEST(layout_pdf, TwoColumnsReadColumnWiseOnlyWhenDrawnSo)
{
    // With both left runs drawn before the right ones, the page becomes one flow of two blocks.
    // Drawn row by row, the same four runs at the same places give two flows, so the drawing order
    // alone decides.
    struct Case {
        bool columnWise;
        size_t flows;
    } cases[] = {{true, 1}, {false, 2}};
    for (const Case& c : cases) {
        // Rows 20 points apart, so that each row is a band of its own.
        TextRun l1{72, 700, "Left column first"}, l2{72, 680, "Left column second"};
        TextRun r1{330, 700, "Right column first"}, r2{330, 680, "Right column second"};
        std::vector<TextRun> runs = c.columnWise ? std::vector<TextRun>{l1, l2, r1, r2} : std::vector<TextRun>{l1, r1, l2, r2};
        dvtest::ScratchDir dir;
        std::filesystem::path path = dir / "columns.pdf";
        dvtest::WriteFile(path, MakePdf(runs));

        CMuInterface mi;
        mi.setType(emDocx, emFlowLayout);
        mi.SetGetStringWidthFunc(&GetWidthOfString);
        mi.SetGetFontCanTakeString(&GetFontCanTakeString);
        // Open returns the number of pages, and the generated file has one.
        ASSERT_EQ(mi.Open(path.wstring(), "", ""), 1);
        CTextPage* page = mi.Read(1, true, false, false);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(CheckLayoutInvariants(page).empty());
        // Tables may stand among the flows, so entries are filtered by type before the cast.
        std::vector<CTextLine*> flows;
        for (CTextBase* f : page->m_lstTextFlows)
            if (f->m_type == CTextBase::emFlow)
                flows.push_back(static_cast<CTextLine*>(f));
        ASSERT_EQ(flows.size(), c.flows) << c.columnWise;
        if (c.columnWise) {
            std::vector<CTextLine*> blocks;
            for (CTextBase* b : flows[0]->m_lstTextLines)
                if (b->m_type == CTextBase::emBlock)
                    blocks.push_back(static_cast<CTextLine*>(b));
            // Must hold before blocks[0] and blocks[1] are read, hence an ASSERT.
            ASSERT_EQ(blocks.size(), 2u);
            std::wstring left = LineText(blocks[0]), right = LineText(blocks[1]);
            EXPECT_NE(left.find(L"Left column first"), std::wstring::npos) << std::string(left.begin(), left.end());
            // Inside the left block the upper row must come before the lower one, and the next
            // check makes sure that no text of the right column slipped in.
            EXPECT_LT(left.find(L"first"), left.find(L"second"));
            EXPECT_EQ(left.find(L"Right"), std::wstring::npos);
            EXPECT_NE(right.find(L"Right column second"), std::wstring::npos);
        }
        // Comes after the last use of page, which was read through this object.
        mi.Close();
    }
}
