// Forms nested deeper than the engine can follow: the page keeps what it
// draws before and after them, and the read says it left something out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MuInterface/MuInterface.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0.5f * size * static_cast<float>(text.size());
    h = 1.2f * size;
    return size > 0;
}

// One page: "Before" at its top level, a chain of `levels` forms each drawing
// the next (the innermost draws "Deepest"), then "After" at its top level.
std::string FormChain(int levels) {
    constexpr int kFirstForm = 6;
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> "
        "/XObject << /X " + std::to_string(kFirstForm) + " 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        dvtest::PdfStream("BT /F1 20 Tf 72 700 Td (Before) Tj ET /X Do BT /F1 20 Tf 72 650 Td (After) Tj ET"),
    };
    for (int level = 1; level <= levels; ++level) {
        const bool innermost = level == levels;
        const std::string content =
            innermost ? "BT /F1 12 Tf 72 400 Td (Deepest) Tj ET" : "q 1 0 0 1 0 -1 cm /X Do Q";
        const std::string resources = innermost ? "<< /Font << /F1 4 0 R >> >>"
                                                : "<< /XObject << /X " + std::to_string(kFirstForm + level) +
                                                      " 0 R >> >>";
        objects.push_back(dvtest::PdfStream(
            content, "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources " + resources));
    }
    return dvtest::PdfFromObjects(objects);
}

}  // namespace

TEST(DeepForms, TheTopLevelIsKeptAndTheCutIsReported) {
    const struct {
        int levels;
        bool deepestKept;
    } cases[] = {
        {10, true},     // followed to the end
        {100, false},   // past what the engine can follow
        {1000, false},
    };
    dvtest::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        const auto path = dir / ("chain" + std::to_string(c.levels) + ".pdf");
        dvtest::WriteFile(path, FormChain(c.levels));
        CMuInterface mu;
        mu.SetGetStringWidthFunc(MockWidth);
        mu.setType(emTxt, emExactLayout);
        ASSERT_EQ(mu.Open(path.wstring(), "", ""), 1);
        CTextPage* p = mu.Read(1, false, false, false);
        ASSERT_NE(p, nullptr);
        std::set<std::wstring> texts;
        for (CTextBase* f : p->m_lstTextFlows)
            for (CTextBase* b : ((CTextLine*)f)->m_lstTextLines)
                for (CTextBase* l : ((CTextLine*)b)->m_lstTextLines)
                    for (CTextBase* w : ((CTextLine*)l)->m_lstTextWords) texts.insert(((CTextWord*)w)->m_strText);
        EXPECT_EQ(texts.count(L"Before"), 1u);
        EXPECT_EQ(texts.count(L"After"), 1u);
        EXPECT_EQ(texts.count(L"Deepest"), c.deepestKept ? 1u : 0u);
        EXPECT_EQ(mu.lastReadCutShort(), !c.deepestKept);
    }
}
