// Painting through a soft mask whose form paints a page-sized grey
// rectangle (fixtures: tools/fixtures/robustness_soft_masks.py). What the
// mask's form draws only sets how much of the masked painting shows: none
// of it is on the page, so it neither covers the words drawn before it nor
// adds words or shapes of its own, while the masked painting is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/StringHelper.h"
#include "MuInterface/MuInterface.h"
#include "PageWords.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

std::vector<std::wstring> WordsOf(CTextPage* page) {
    std::vector<std::wstring> out;
    for (const CTextWord* w : dvtest::PageWords(page)) out.push_back(w->m_strText);
    return out;
}

bool Has(const std::vector<std::wstring>& words, const std::wstring& word) {
    for (const std::wstring& w : words)
        if (w == word) return true;
    return false;
}

}  // namespace

TEST(SoftMask, WhatTheMaskDrawsIsNotOnThePage) {
    // The blue square the mask shows through: 60 points at 300, 400 from the
    // page's bottom left, so 332 from the top of the 792-point page.
    constexpr float kSquareX = 300, kSquareTop = 332, kSquareSide = 60;
    constexpr float kPlacementSlack = 2;
    struct Case {
        const char* fixture;
        bool square;       // the masked painting is the square (else the word "Masked")
    };
    const Case cases[] = {
        {"soft_mask_luminosity.pdf", true},
        {"soft_mask_alpha.pdf", true},
        {"soft_mask_words.pdf", false},
        {"soft_mask_nested.pdf", true},
    };
    for (const Case& c : cases) {
        for (EFileType type : {emDocx, emTxt}) {
            SCOPED_TRACE(std::string(c.fixture) + (type == emDocx ? " docx" : " txt"));
            CMuInterface mu;
            mu.setType(type, emExactLayout);
            ASSERT_EQ(mu.Open(FromUtf8(dvtest::Fixture(std::string("robustness/") + c.fixture).string()), "", ""), 1);
            CTextPage* page = mu.Read(1, true, false, false);
            ASSERT_NE(page, nullptr);
            const std::vector<std::wstring> words = WordsOf(page);
            for (const wchar_t* word : {L"Before", L"After", L"the", L"mask"}) EXPECT_TRUE(Has(words, word)) << ToUtf8(word);
            // The words a mask's form draws only shape the mask.
            EXPECT_FALSE(Has(words, L"Inside"));
            EXPECT_EQ(Has(words, L"Masked"), !c.square);
            EXPECT_TRUE(page->m_lstImages.empty());
            if (type == emTxt) continue;
            // Only the masked square is drawn, in its place; nothing of the
            // grey page the mask's form paints.
            ASSERT_EQ(page->m_vecGraphicsLines.size(), c.square ? 1u : 0u);
            if (!c.square) continue;
            const CLayout& box = page->m_vecGraphicsLines[0]->m_layout;
            EXPECT_NEAR(box.pos.x, kSquareX, kPlacementSlack);
            EXPECT_NEAR(box.pos.y, kSquareTop, kPlacementSlack);
            EXPECT_NEAR(box.siz.sx, kSquareSide, kPlacementSlack);
            EXPECT_NEAR(box.siz.sy, kSquareSide, kPlacementSlack);
        }
    }
}
