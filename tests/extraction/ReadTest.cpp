// Reading pages into the page model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "MuInterface/MuInterface.h"
#include "builder/ContentBuilder.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }
std::wstring Fx(const std::string& name) { return W(dvtest::Fixture("extraction/" + name).string()); }

// Deterministic metrics: half the size per character, a quarter per space.
bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0;
    for (wchar_t c : text) w += c == L' ' ? 0.25f * size : 0.5f * size;
    h = 1.2f * size;
    return size > 0;
}

std::vector<CTextWord*> words(CTextPage* p) {
    std::vector<CTextWord*> out;
    for (CTextBase* f : p->m_lstTextFlows)
        for (CTextBase* b : ((CTextLine*)f)->m_lstTextLines)
            for (CTextBase* l : ((CTextLine*)b)->m_lstTextLines)
                for (CTextBase* w : ((CTextLine*)l)->m_lstTextWords) out.push_back((CTextWord*)w);
    return out;
}

}  // namespace

TEST(Read, HelloWorldGivesOneLineOfTwoWords) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("letter.pdf"), "", ""), 1);
    CTextPage* p = mu.Read(1, true, false, false);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_layout.siz.sx, 612);
    EXPECT_FLOAT_EQ(p->m_layout.siz.sy, 792);
    EXPECT_EQ(p->m_pfnGetStringWidth, &MockWidth);
    ASSERT_EQ(p->m_lstTextFlows.size(), 1u);
    auto ws = words(p);
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[0]->m_strText, L"Hello");
    EXPECT_EQ(ws[1]->m_strText, L"world");
    EXPECT_FLOAT_EQ(ws[0]->m_font.m_fSize, 12);
    EXPECT_EQ(ws[0]->m_font.m_strPostScriptName, L"ArialMT");
    if (mu.fontMatcher()) {
        EXPECT_EQ(ws[0]->m_font.m_strName, L"Arial");
        EXPECT_EQ(ws[0]->m_font.m_strFullName, L"Arial");
        EXPECT_EQ(ws[0]->m_font.m_strFamilyName, L"ArialMT");
    }
    // Baseline 700 pt from the bottom: the words sit near y = 92 from the top.
    EXPECT_NEAR(ws[0]->m_layout.pos.x, 72, 0.5);
    EXPECT_GT(ws[0]->m_layout.pos.y, 78);
    EXPECT_LT(ws[0]->m_layout.pos.y + ws[0]->m_layout.siz.sy, 96);
    EXPECT_EQ(ws[0]->m_vecCharLayouts.size(), 5u);
    EXPECT_EQ(ws[0]->m_link.m_iLinkType, -1);
    EXPECT_EQ(p->m_textLayout.siz.sx, 0);
    // Page 1 of a Word job carries the thumbnail.
    EXPECT_FALSE(p->m_strImagePath.empty());
}

TEST(Read, MissingPageAndReleaseOff) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    mu.setCanReleasePage(false);
    ASSERT_EQ(mu.Open(Fx("two_pages.pdf"), "", ""), 2);
    CTextPage* p1 = mu.Read(1, false, false, false);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(mu.Read(7, false, false, false), nullptr);  // no such page
    CTextPage* p2 = mu.Read(2, false, false, false);
    ASSERT_NE(p2, nullptr);
    ASSERT_EQ(mu.keptPages().size(), 1u);
    EXPECT_EQ(mu.keptPages().front(), p1);
    auto ws = words(p1);
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[1]->m_strText, L"one");
    mu.Close();
    EXPECT_TRUE(mu.keptPages().empty());
}

TEST(Read, FakeBoldComesOutOnceInBold) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    ASSERT_EQ(mu.Open(Fx("text_cases.pdf"), "", ""), 3);
    CTextPage* p = mu.Read(3, false, false, false);
    ASSERT_NE(p, nullptr);
    auto ws = words(p);
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0]->m_strText, L"Bold");
    EXPECT_TRUE(ws[0]->m_font.m_bBold);
}

TEST(ContentBuilder, SizesAnglesAndMergeRules) {
    struct {
        float in, out;
    } sizes[] = {{11.25f, 11}, {11.5f, 11.5f}, {11.75f, 11.5f}, {11.85f, 12}, {12, 12}};
    for (auto c : sizes) EXPECT_FLOAT_EQ(nsDvBuilder::RoundFontSize(c.in), c.out) << c.in;

    auto angleOf = [](double deg) {
        double r = deg * 3.14159265358979 / 180;
        // The builder's matrix for text turned counter-clockwise by deg.
        CMatrix m((float)std::cos(r), (float)-std::sin(r), (float)std::sin(r), (float)std::cos(r), 0, 0);
        int a = 0;
        nsDvBuilder::getMatrixRotateValue(m, a);
        return a;
    };
    EXPECT_EQ(angleOf(0), 0);
    int a90 = angleOf(90);
    EXPECT_TRUE(std::abs(a90 - 90) < 10 || std::abs(a90 - 270) <= 9) << a90;  // vertical
    CMatrix flat(0, 0, 0, 1, 0, 0);  // horizontal scaling 0
    int a = 7;
    nsDvBuilder::getMatrixRotateValue(flat, a);
    EXPECT_EQ(a, 0);

    CTextWord p, w;
    p.m_layout = CLayout(0, 0, 50, 10);
    p.m_font.m_fSize = 10;
    w.m_layout = CLayout(54, 0, 30, 10);  // gap 4 < 2 spaces (5)
    EXPECT_TRUE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    w.m_layout.pos.x = 60;  // gap 10: equal to the size, but not under two spaces
    EXPECT_FALSE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    w.m_layout = CLayout(52, 0, 30, 17.5f);
    EXPECT_TRUE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    w.m_layout.siz.sy = 18.5f;
    EXPECT_FALSE(nsDvBuilder::needMergeWords(&p, &w, MockWidth));
    w.m_layout = CLayout(52, 0, 30, 10);
    EXPECT_FALSE(nsDvBuilder::needMergeWords(&p, &w, nullptr));  // nothing to measure with
}

TEST(ContentBuilder, ThickStrokeBecomesAFilledRectangle) {
    CGraphicsLine g;
    CLineObject* s = new CLineObject();
    s->m_ptStart = CPoint(10, 100);
    s->m_ptEnd = CPoint(200, 100);
    s->m_fWidth = 10;
    s->m_strokeColor = CColor(255, 0, 0, 255);
    g.m_vecLineObjects.push_back(s);
    nsDvBuilder::CreateFilledRectangleForSolidLine(&g);
    ASSERT_EQ(g.m_vecLineObjects.size(), 4u);
    EXPECT_FLOAT_EQ(g.m_vecLineObjects[0]->m_ptStart.y, 95);
    EXPECT_FLOAT_EQ(g.m_vecLineObjects[2]->m_ptStart.y, 105);
    for (CLineObject* l : g.m_vecLineObjects) {
        EXPECT_FALSE(l->m_bStroke);
        EXPECT_DOUBLE_EQ(l->m_strokeColor.r, 255);
    }
}

TEST(ContentBuilder, AreaTests) {
    EXPECT_TRUE(nsDvBuilder::ContainLargeRect(CLayout(0, 0, 100, 100), CLayout(10, 10, 20, 20)));
    EXPECT_TRUE(nsDvBuilder::ContainLargeRect(CLayout(0, 0, 100, 100), CLayout(-0.5f, 10, 20, 20)));
    EXPECT_FALSE(nsDvBuilder::ContainLargeRect(CLayout(0, 0, 100, 100), CLayout(-2, 10, 20, 20)));
    EXPECT_TRUE(nsDvBuilder::ContainPartRect(CLayout(0, 0, 100, 100), CLayout(93, 93, 50, 50)));   // 7 x 7
    EXPECT_FALSE(nsDvBuilder::ContainPartRect(CLayout(0, 0, 100, 100), CLayout(95, 95, 50, 50)));  // 5 x 5
    EXPECT_TRUE(nsDvBuilder::ContainPartRect(CLayout(0, 0, 100, 100), CLayout(95, 95, 6, 6)));     // most of it
}
