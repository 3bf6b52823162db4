// Page model: defaults, colour equality, copies of line trees, areas and
// tables, and ownership on destruction. Run under the sanitizer build, the
// destruction tests also prove that nothing is freed twice or leaked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <type_traits>

#include "Common/BaseData/PDFData.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
namespace fs = std::filesystem;

namespace {

// A word that tracks which instances are alive, so that tests can tell
// exactly which words a destruction freed.
struct TrackedWord : CTextWord {
    // Kept as base addresses: a freed word is never touched, only looked up.
    static std::set<const void*>& Alive()
    {
        // A function-local static is built on first use, so the set exists before the first word
        // registers itself, and no separate definition outside the struct is needed.
        static std::set<const void*> alive;
        return alive;
    }
    explicit TrackedWord(const std::wstring& text)
    {
        m_strText = text;
        // The address is stored as a CTextBase pointer because the line lists hold words under
        // that type; a lookup with a pointer from a list then matches whatever the object layout
        // is.
        Alive().insert(static_cast<const CTextBase*>(this));
    }
    // Runs even when a word is deleted through CTextBase, whose destructor is virtual. A freed
    // address may be handed out again to a later word, so tests check liveness before they create
    // further tracked words.
    ~TrackedWord() override { Alive().erase(static_cast<const CTextBase*>(this)); }
    static bool IsAlive(const CTextBase* w) { return Alive().count(w) != 0; }
};

// Returns a line the caller owns, holding count words named prefix0, prefix1 and so on. Passing a
// vector also records the addresses; it is appended to, not cleared, so several calls can collect
// into one list. Pass null when a test does not follow the words.
CTextLine* MakeLine(std::vector<CTextBase*>* words, int count, const std::wstring& prefix)
{
    CTextLine* line = new CTextLine(CTextBase::emLine);
    for (int i = 0; i < count; ++i) {
        TrackedWord* w = new TrackedWord(prefix + std::to_wstring(i));
        line->m_lstTextWords.push_back(w);
        if (words)
            words->push_back(w);
    }
    return line;
}

// flow -> block -> (line, line), the shape the content builder leaves.
CTextLine* MakeFlow(std::vector<CTextBase*>* words)
{
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    // Each flow adds five words to the list: a0 and a1 in the first line, b0 to b2 in the second.
    block->m_lstTextLines.push_back(MakeLine(words, 2, L"a"));
    block->m_lstTextLines.push_back(MakeLine(words, 3, L"b"));
    block->m_vecWhiteSpaces.push_back(new CLayout(1, 2, 3, 4));
    flow->m_lstTextLines.push_back(block);
    return flow;
}

// The two middle points are control points, which a straight segment leaves at zero. The result is
// a raw heap object, so the caller must put it in a container that frees it or delete it.
CLineObject* Straight(float x1, float y1, float x2, float y2)
{
    return new CLineObject(CPoint(x1, y1), CPoint(), CPoint(), CPoint(x2, y2), false);
}

// Builds a 2 by 2 table, owned by the caller. The edges 20, 40, 60 and 10, 110, 210 agree with a
// layout at (10, 20) that is 200 wide and 40 high. Cell numbers start at 1 and the cells are
// stored row by row, so index 3 is row 2, column 2.
CLogicTable* MakeTable()
{
    CLogicTable* table = new CLogicTable();
    table->m_layout = CLayout(10, 20, 200, 40);
    table->m_vecRowPos = {20, 40, 60};
    table->m_vecColPos = {10, 110, 210};
    // Set to something other than 0 so that the table copy test can tell that this height is not
    // carried over.
    table->m_fBottomBorderHeight = 1.5f;
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 2; ++c) {
            CLogicUnitCell* cell = new CLogicUnitCell();
            cell->m_startUnitCell = CBaseUnitCellNum(r, c);
            cell->m_endUnitCell = CBaseUnitCellNum(r, c);
            cell->m_attributes.m_leftColor = CColor(1, 2, 3, 255);
            cell->m_attributes.m_fLeftWidth = 0.5f;
            cell->m_attributes.m_iTopStyle = 2;
            cell->m_attributes.m_fillColor = CColor(200, 200, 200, 255);
            CTextLine* text = new CTextLine(CTextBase::emBlock);
            // The null argument means these words are not recorded: tests that check their word
            // list say nothing about table cells, whose release is left to the sanitizer build.
            text->m_lstTextLines.push_back(MakeLine(nullptr, 1, L"cell"));
            cell->m_pText = text;
            table->m_vecLogicCells.push_back(cell);
        }
    }
    return table;
}

// An area with two horizontal and two vertical ruling lines; its top rule is
// the second horizontal line.
CGrid* MakeArea()
{
    CGrid* area = new CGrid();
    area->m_layout = CLayout(10, 20, 200, 40);
    area->m_pageNum = 3;
    area->m_gridType = 1;
    area->m_bFromTable = true;
    CLineObject* h1 = Straight(10, 60, 210, 60);
    CLineObject* h2 = Straight(10, 20, 210, 20);
    CLineObject* v1 = Straight(10, 20, 10, 60);
    CLineObject* v2 = Straight(210, 20, 210, 60);
    area->m_lstHoriLines = {h1, h2};
    area->m_lstVertLines = {v1, v2};
    // The four border pointers refer to lines already in the lists. Top is the second entry and
    // bottom the first, so a copy that assigned borders by list position instead of by identity
    // would be noticed.
    area->m_pTopLine = h2;
    area->m_pBottomLine = h1;
    area->m_pLeftLine = v1;
    area->m_pRightLine = v2;
    return area;
}

// Finds an element by address, not by value, so two lines with equal coordinates stay distinct.
// Returns the zero-based position, or -1 when the pointer is not in the list.
template <class T>
int IndexOf(const std::list<T*>& l, const T* p)
{
    int i = 0;
    for (const T* e : l) {
        if (e == p)
            return i;
        ++i;
    }
    return -1;
}

}  // namespace

// ------------------------------------------------------------------ defaults

TEST(PageModelDefaults, ValueTypes)
{
    CPoint p;
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_TRUE(CPoint(1.5f, 2) == CPoint(1.5f, 2));
    // Points compare without the tolerance that colours have: a difference of 0.0001 already makes
    // them unequal.
    EXPECT_FALSE(CPoint(1.5f, 2) == CPoint(1.5f, 2.0001f));

    CLayout l;
    EXPECT_EQ(l.pos.x, 0.0f);
    EXPECT_EQ(l.siz.sy, 0.0f);

    CMatrix m;
    EXPECT_EQ(m.a, 1.0f);
    EXPECT_EQ(m.b, 0.0f);
    EXPECT_EQ(m.c, 0.0f);
    EXPECT_EQ(m.d, 1.0f);
    // The members e and f start at 1, like a and d, while b and c start at 0. Code that needs e
    // and f to be 0 must set them itself.
    EXPECT_EQ(m.e, 1.0f);
    EXPECT_EQ(m.f, 1.0f);

    CColor c;
    EXPECT_EQ(c.r, 0.0);
    EXPECT_EQ(c.g, 0.0);
    EXPECT_EQ(c.b, 0.0);
    EXPECT_EQ(c.a, 1.0);

    CHyperLink link;
    EXPECT_EQ(link.m_iLinkType, -1);
    EXPECT_TRUE(link.m_strLinkTarget.empty());
    EXPECT_EQ(link.m_nLinkPage, 0u);

    CFont f;
    EXPECT_TRUE(f.m_strName.empty() && f.m_strFullName.empty() && f.m_strFamilyName.empty() &&
                f.m_strPostScriptName.empty());
    EXPECT_EQ(f.m_fSize, 0.0f);
    EXPECT_FALSE(f.m_bBold || f.m_bItalic || f.m_bUnderline || f.m_bStrike);
    EXPECT_EQ(f.m_iUnderlineType, 0);
    EXPECT_EQ(f.m_iStrikeType, 0);
    // A plain CColor starts with a at 1, so the font has to set its underline colour's a to 0 on
    // its own.
    EXPECT_EQ(f.m_underlineColor.a, 0.0);
}

TEST(PageModelDefaults, Word)
{
    CTextWord w;
    EXPECT_EQ(w.m_type, CTextBase::emWord);
    EXPECT_TRUE(w.m_strText.empty());
    EXPECT_TRUE(w.m_vecCharLayouts.empty());
    EXPECT_EQ(w.m_link.m_iLinkType, -1);
    EXPECT_EQ(w.m_color.a, 1.0);
    EXPECT_EQ(w.m_iSeqNum, 0);
    EXPECT_FALSE(w.m_bHighlight);
    EXPECT_EQ(w.m_highlightColor.a, 0.0);
    EXPECT_EQ(w.m_fCharSpacing, 0.0f);
    EXPECT_EQ(w.m_fSpaceSpacing, 0.0f);
    // Both scales start at 100 and the space count at 1, so a word whose memory was merely zeroed
    // would not pass.
    EXPECT_EQ(w.m_iCharScale, 100);
    EXPECT_EQ(w.m_iSpaceScale, 100);
    EXPECT_EQ(w.m_iSpaceCount, 1);
    EXPECT_EQ(w.m_fTabPos, 0.0f);
}

TEST(PageModelDefaults, LineConstructors)
{
    // The first two rows end with the same line type but not the same m_bSameFont: the constructor
    // without an argument leaves it false, the one taking a type sets it true. The type value in
    // the first row is not used.
    struct Case {
        bool typed;
        int type;
        int wantType;
        bool wantSameFont;
    } cases[] = {
        {false, 0, CTextBase::emLine, false},
        {true, CTextBase::emLine, CTextBase::emLine, true},
        {true, CTextBase::emSection, CTextBase::emSection, true},
        {true, CTextBase::emBlock, CTextBase::emBlock, true},
        {true, CTextBase::emFlow, CTextBase::emFlow, true},
    };
    for (const Case& c : cases) {
        CTextLine* line = c.typed ? new CTextLine(c.type) : new CTextLine();
        SCOPED_TRACE(c.wantType);
        EXPECT_EQ(line->m_type, c.wantType);
        EXPECT_EQ(line->m_bSameFont, c.wantSameFont);
        // The largest font size starts at -1, which no real size equals, so 0 must not be taken
        // for the untouched state.
        EXPECT_EQ(line->m_fMaxFontSize, -1.0f);
        EXPECT_EQ(line->m_iSeqNum, 0);
        EXPECT_EQ(line->m_lineMode, 0);
        EXPECT_FALSE(line->m_bEmptyLine || line->m_bNeedCompress || line->m_bListItem);
        EXPECT_TRUE(line->m_lstTextWords.empty() && line->m_lstTextLines.empty() &&
                    line->m_vecWhiteSpaces.empty());
        delete line;
    }
}

TEST(PageModelDefaults, PageAndRecords)
{
    CTextPage page;
    EXPECT_EQ(page.m_type, CTextBase::emPage);
    EXPECT_EQ(page.m_iPageSeq, 1);
    EXPECT_EQ(page.m_iPageNum, 0);
    EXPECT_EQ(page.m_matrix.e, 1.0f);
    EXPECT_EQ(page.m_textLayout.siz.sx, 0.0f);
    EXPECT_FALSE(page.m_bLinesReady);
    EXPECT_EQ(page.m_pfnGetStringWidth, nullptr);
    EXPECT_TRUE(page.m_strImagePath.empty());
    // getSeqNum returns the current number and then advances it: the calls give 1 and 2 and leave
    // 3 stored for the next one.
    EXPECT_EQ(page.getSeqNum(), 1);
    EXPECT_EQ(page.getSeqNum(), 2);
    EXPECT_EQ(page.m_iPageSeq, 3);

    CGraphicsLine g;
    EXPECT_TRUE(g.m_bFill);
    EXPECT_FALSE(g.m_bClip);
    EXPECT_FALSE(g.m_bTableLine);
    EXPECT_TRUE(g.m_bVisible);
    EXPECT_EQ(g.m_fillColor.a, 1.0);
    EXPECT_EQ(g.m_matrix.f, 1.0f);
    EXPECT_EQ(g.m_link.m_iLinkType, -1);

    CImage img;
    EXPECT_EQ(img.m_pData, nullptr);
    EXPECT_EQ(img.m_nDataLen, 0);
    EXPECT_EQ(img.m_bEffect, 0);
    EXPECT_EQ(img.m_matrix.e, 1.0f);
    EXPECT_TRUE(img.m_strFilePath.empty());

    CTextBox box;
    EXPECT_EQ(box.m_pText, nullptr);
    EXPECT_EQ(box.m_iAngle, 0);

    CLogicUnitCell cell;
    EXPECT_EQ(cell.m_pText, nullptr);
    // The cell attributes override the colour default of a = 1. If they did not, every new cell
    // would start out with a fill and borders.
    EXPECT_EQ(cell.m_attributes.m_fillColor.a, 0.0);  // no fill
    EXPECT_EQ(cell.m_attributes.m_topColor.a, 0.0);   // no border
    EXPECT_EQ(cell.m_attributes.m_fTopWidth, 0.0f);

    CLogicTable table;
    EXPECT_EQ(table.m_type, CTextBase::emTable);

    CycleLink cl;
    EXPECT_EQ(cl.m_nMarkNum, 0);
    EXPECT_FALSE(cl.m_bUsed);

    CharacterInfo ci;
    EXPECT_TRUE(ci.m_strFontName.empty());
    EXPECT_EQ(ci.m_textColor.a, 1.0);
    // Here the highlight colour keeps a at 1, whereas a new CTextWord starts its highlight colour
    // with a at 0; the two defaults cannot be exchanged.
    EXPECT_EQ(ci.m_highlightColor.a, 1.0);
    EXPECT_EQ(ci.m_iStrikeType, 0);
}

TEST(PageModelDefaults, SegmentBounds)
{
    // A horizontal straight segment spans its two points with height 0; the
    // same points as a curve leave the bounds zero.
    CLineObject straight(CPoint(10, 50), CPoint(), CPoint(), CPoint(90, 50), false);
    EXPECT_EQ(straight.m_layout.pos.x, 10.0f);
    EXPECT_EQ(straight.m_layout.pos.y, 50.0f);
    EXPECT_EQ(straight.m_layout.siz.sx, 80.0f);
    EXPECT_EQ(straight.m_layout.siz.sy, 0.0f);
    // The bounds are stored twice, in the segment's own layout and in its table-line record, and a
    // straight segment must fill both.
    EXPECT_EQ(straight.m_tableLine.m_ruleLayout.siz.sx, 80.0f);
    EXPECT_TRUE(straight.m_bStroke);
    EXPECT_FALSE(straight.m_bCurve);

    // Drawn from right to left and from larger to smaller y: the bounds still start at the smaller
    // coordinates (10, 50) and have positive sizes, 90 - 10 = 80 and 70 - 50 = 20. The end points
    // themselves are not swapped.
    CLineObject reversed(CPoint(90, 70), CPoint(), CPoint(), CPoint(10, 50), false);
    EXPECT_EQ(reversed.m_layout.pos.x, 10.0f);
    EXPECT_EQ(reversed.m_layout.pos.y, 50.0f);
    EXPECT_EQ(reversed.m_layout.siz.sx, 80.0f);
    EXPECT_EQ(reversed.m_layout.siz.sy, 20.0f);
    EXPECT_EQ(reversed.m_ptStart, CPoint(90, 70));
    EXPECT_EQ(reversed.m_ptEnd, CPoint(10, 50));

    CLineObject curve(CPoint(10, 50), CPoint(20, 0), CPoint(80, 0), CPoint(90, 50), true);
    EXPECT_TRUE(curve.m_bCurve);
    EXPECT_EQ(curve.m_ptControl1, CPoint(20, 0));
    EXPECT_EQ(curve.m_ptControl2, CPoint(80, 0));
    EXPECT_EQ(curve.m_layout.siz.sx, 0.0f);
    EXPECT_EQ(curve.m_layout.pos.x, 0.0f);
    // The table-line bounds stay zero for a curve as well, so neither layout can be used to place
    // one.
    EXPECT_EQ(curve.m_tableLine.m_ruleLayout.siz.sx, 0.0f);
}

TEST(PageModelDefaults, DrawingOrderNumbersDoNotWrap)
{
    // These checks fail the build rather than the run, so narrowing one of the fields cannot go
    // unnoticed even if the values below are changed.
    static_assert(sizeof(CGraphicsLine::m_iSeqNum) == 8, "graphic numbers are 64-bit");
    static_assert(sizeof(CImage::m_iSeqNum) == 8, "picture numbers are 64-bit");
    static_assert(sizeof(CLineObject::m_iGraphicSeqNum) == 8, "segment owners' numbers are 64-bit");
    CGraphicsLine g;
    CImage img;
    g.m_iSeqNum = 70000;
    // Cut to 32 bits, this number would become 1 and sort before 70000, which itself does not fit
    // in 16 bits. The LL suffix is needed because shifting a 32-bit int by 33 is undefined.
    img.m_iSeqNum = (1LL << 33) + 1;
    EXPECT_LT(g.m_iSeqNum, img.m_iSeqNum);
    EXPECT_EQ(img.m_iSeqNum, 8589934593LL);
}

TEST(PageModelDefaults, OwningRecordsCannotBeCopiedShallowly)
{
    // These types hold raw pointers they delete, so a memberwise copy would free the same objects
    // twice. Copies are made through constructors that take a pointer to the source, which the
    // type traits do not count as copy constructors.
    static_assert(!std::is_copy_constructible_v<CTextLine>);
    static_assert(!std::is_copy_assignable_v<CTextLine>);
    static_assert(!std::is_copy_constructible_v<CTextLineCopy>);
    static_assert(!std::is_copy_constructible_v<CLogicTable>);
    static_assert(!std::is_copy_constructible_v<CTextPage>);
    static_assert(!std::is_copy_assignable_v<CTextPage>);
    static_assert(!std::is_copy_constructible_v<CGraphicsLine>);
    static_assert(!std::is_copy_constructible_v<CImage>);
    static_assert(!std::is_copy_constructible_v<CTextBox>);
    static_assert(!std::is_copy_constructible_v<CGrid>);
    static_assert(!std::is_copy_constructible_v<CLogicUnitCell>);
    // Words and font records keep their data in value members, so the ordinary copy is enough and
    // must remain available.
    static_assert(std::is_copy_constructible_v<CTextWord>);
    static_assert(std::is_copy_assignable_v<CTextWord>);
    static_assert(std::is_copy_constructible_v<sFontInfo>);
    // Lines and pages hold their children as CTextBase pointers; deleting a derived object through
    // that type is only defined with a virtual destructor.
    static_assert(std::has_virtual_destructor_v<CTextBase>);
    SUCCEED();
}

// ------------------------------------------------------------------ colours

TEST(ColorEquality, ToleranceIsStrictlyBelowOneE10PerComponent)
{
    // The cases at the limit start from 0, where the difference equals delta exactly; with a
    // larger base, rounding could push it to either side of 1e-10. The negative deltas would pass
    // as equal if the comparison forgot to take the absolute value.
    struct Case {
        CColor base;
        int component;  // 0 r, 1 g, 2 b, 3 a
        double delta;
        bool equal;
    } cases[] = {
        {CColor(0, 0, 0, 0), 0, 0.0, true},       {CColor(0, 0, 0, 0), 0, 1e-11, true},
        {CColor(0, 0, 0, 0), 1, 9e-11, true},      {CColor(0, 0, 0, 0), 2, -1e-11, true},
        {CColor(0, 0, 0, 0), 3, 1e-11, true},      {CColor(0, 0, 0, 0), 0, 1e-10, false},
        {CColor(0, 0, 0, 0), 1, 1e-10, false},     {CColor(0, 0, 0, 0), 2, -1e-10, false},
        {CColor(0, 0, 0, 0), 3, 1e-10, false},     {CColor(12, 128, 255, 255), 0, 1e-11, true},
        {CColor(12, 128, 255, 255), 2, 2e-10, false}, {CColor(12, 128, 255, 255), 3, -1.0, false},
        {CColor(0.2, 0.4, 0.6, 1.0), 1, 5e-11, true},
    };
    for (const Case& c : cases) {
        CColor other = c.base;
        // The pointers refer to the members of other, so component picks which one changes while
        // the remaining three stay equal to the base.
        double* comp[] = {&other.r, &other.g, &other.b, &other.a};
        *comp[c.component] += c.delta;
        SCOPED_TRACE(testing::Message() << "component " << c.component << " delta " << c.delta);
        EXPECT_EQ(c.base == other, c.equal);
        // Checked in both directions, because a comparison based on a signed difference could
        // depend on which operand comes first.
        EXPECT_EQ(other == c.base, c.equal);
        EXPECT_EQ(c.base != other, !c.equal);
    }
}

TEST(ColorEquality, CopyAndAssignCopyAllFour)
{
    CColor a(1, 2, 3, 4);
    CColor b(a);
    CColor c;
    // c was built with its own defaults, so this goes through assignment, while b above goes
    // through the copy constructor.
    c = a;
    for (const CColor* x : {&b, &c}) {
        EXPECT_EQ(x->r, 1.0);
        EXPECT_EQ(x->g, 2.0);
        EXPECT_EQ(x->b, 3.0);
        EXPECT_EQ(x->a, 4.0);
    }
}

TEST(CharacterInfoEquality, EveryFieldCounts)
{
    CharacterInfo base;
    base.m_strFontName = L"Arial";
    base.m_fFontSize = 12;
    // Each entry changes exactly one field away from the base, so a failure's index names the
    // field that equality ignores: index 4, for example, is m_bStrike. A field added to
    // CharacterInfo needs an entry here to be covered. The new value must differ from the default,
    // which is why the highlight's a goes to 0.
    std::vector<std::function<void(CharacterInfo&)>> changes = {
        [](CharacterInfo& c) { c.m_strFontName = L"Arial Bold"; },
        [](CharacterInfo& c) { c.m_fFontSize = 12.5f; },
        [](CharacterInfo& c) { c.m_bBold = true; },
        [](CharacterInfo& c) { c.m_bItalic = true; },
        [](CharacterInfo& c) { c.m_bStrike = true; },
        [](CharacterInfo& c) { c.m_bUnderline = true; },
        [](CharacterInfo& c) { c.m_underlineColor.r = 1; },
        [](CharacterInfo& c) { c.m_textColor.g = 0.5; },
        [](CharacterInfo& c) { c.m_iUnderlineType = 2; },
        [](CharacterInfo& c) { c.m_iStrikeType = 1; },
        [](CharacterInfo& c) { c.m_highlightColor.a = 0; },
    };
    CharacterInfo same = base;
    EXPECT_TRUE(same == base);
    same.m_textColor.r += 1e-12;  // colours compare within the colour tolerance
    EXPECT_TRUE(same == base);
    for (size_t i = 0; i < changes.size(); ++i) {
        // Starting from a fresh copy each time keeps the changes from piling up; otherwise one
        // detected difference would hide all later ones.
        CharacterInfo other = base;
        changes[i](other);
        EXPECT_FALSE(other == base) << "change " << i;
    }
}

TEST(ConvertDataSingleton, MadeOnFirstUseAndReleased)
{
    // The instance is shared by the whole test process, so one left behind by another test is
    // dropped first; the default checks below depend on that.
    ConvertData::Release();
    ConvertData* d = ConvertData::GetInstance();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_wordOption, 0);
    EXPECT_EQ(d->m_pfnGetStringWidth, nullptr);
    d->m_wordOption = emFlowLayout;
    EXPECT_EQ(ConvertData::GetInstance(), d);
    // The option written through d is visible through a second call, which confirms there is one
    // shared object; emFlowLayout has the value 1.
    EXPECT_EQ(ConvertData::GetInstance()->m_wordOption, 1);
    ConvertData::Release();
    // After Release the pointer d must not be used any more. The option reads 0 again because
    // GetInstance has made a new object.
    EXPECT_EQ(ConvertData::GetInstance()->m_wordOption, 0);
    ConvertData::Release();
    ConvertData::Release();  // releasing twice is harmless
}

// ------------------------------------------------------------------ words

TEST(WordCopy, CopyAndAssignAreDeep)
{
    CTextWord w;
    w.m_strText = L"Hello";
    w.m_vecCharLayouts.assign(5, CLayout(1, 2, 3, 4));
    w.m_font.m_strName = L"Arial";
    w.m_link.m_iLinkType = 1;
    w.m_link.m_strLinkTarget = L"https://example.org/";
    w.m_layout = CLayout(5, 6, 7, 8);
    CTextWord copy(w);
    CTextWord assigned;
    assigned = w;
    // The source changes only after both copies were made. A copy that shared the text, the
    // character layouts or the font name would now show the changed or cleared values.
    w.m_strText = L"changed";
    w.m_vecCharLayouts.clear();
    w.m_font.m_strName.clear();
    for (const CTextWord* x : {&copy, &assigned}) {
        EXPECT_EQ(x->m_type, CTextBase::emWord);
        EXPECT_EQ(x->m_strText, L"Hello");
        EXPECT_EQ(x->m_vecCharLayouts.size(), 5u);
        EXPECT_EQ(x->m_font.m_strName, L"Arial");
        EXPECT_EQ(x->m_link.m_strLinkTarget, L"https://example.org/");
        EXPECT_EQ(x->m_layout.siz.sy, 8.0f);
    }
}

// ------------------------------------------------------------------ CTextLineCopy

TEST(TextLineCopy, CopiesTheListedFieldsAndKeepsDefaultsForTheRest)
{
    // The source fields get values other than the defaults, so that each check below can tell a
    // copied field from one left at its default.
    CTextLine src(CTextBase::emBlock);
    src.m_layout = CLayout(1, 2, 3, 4);
    src.m_iSeqNum = 42;
    src.m_bEmptyLine = true;
    src.m_bNeedCompress = true;
    src.m_bSameFont = false;
    src.m_fSectionRight = 7;
    src.m_fMaxFontSize = 11;
    src.m_bListItem = true;
    src.m_paraLayout = CLayout(9, 9, 9, 9);
    src.m_fBaseline = 5;
    src.m_fSpaceBefore = 6;
    src.m_fSpaceAfter = 6;
    src.m_fLeftIndent = 1;
    src.m_fRightIndent = 1;
    src.m_fFirstIndent = 1;
    src.m_lineMode = emLineExact;
    src.m_fLineSpace = 14;
    src.m_vecWhiteSpaces.push_back(new CLayout(0, 0, 1, 1));

    CTextLineCopy copy(&src);
    EXPECT_EQ(copy.m_type, CTextBase::emBlock);
    EXPECT_EQ(copy.m_layout.siz.sy, 4.0f);
    EXPECT_EQ(copy.m_iSeqNum, 42);
    EXPECT_TRUE(copy.m_bEmptyLine);
    EXPECT_TRUE(copy.m_bNeedCompress);
    // The source has false here. The flag is not taken over; the copy shows true, the same value
    // the constructor with a type argument sets.
    EXPECT_TRUE(copy.m_bSameFont);
    EXPECT_EQ(copy.m_fSectionRight, 7.0f);
    EXPECT_EQ(copy.m_fMaxFontSize, 11.0f);
    EXPECT_TRUE(copy.m_bListItem);
    EXPECT_EQ(copy.m_paraLayout.pos.x, 9.0f);
    // From here on the paragraph measures are checked: baseline, spacing, indents and line spacing
    // are not copied, so whoever works on a copy has to compute or set them again.
    EXPECT_EQ(copy.m_fBaseline, 0.0f);
    EXPECT_EQ(copy.m_fSpaceBefore, 0.0f);
    EXPECT_EQ(copy.m_fSpaceAfter, 0.0f);
    EXPECT_EQ(copy.m_fLeftIndent, 0.0f);
    EXPECT_EQ(copy.m_fRightIndent, 0.0f);
    EXPECT_EQ(copy.m_fFirstIndent, 0.0f);
    EXPECT_EQ(copy.m_lineMode, 0);
    EXPECT_EQ(copy.m_fLineSpace, 0.0f);
    EXPECT_TRUE(copy.m_vecWhiteSpaces.empty());
    // A new copy does not own its words; ownership has to be switched on explicitly through this
    // flag.
    EXPECT_FALSE(copy.m_bOwnWords);
}

TEST(TextLineCopy, ChildrenByKind)
{
    struct Case {
        int kind;
        bool wantChildren;
    } cases[] = {
        {CTextBase::emSection, false},
        {CTextBase::emTable, false},
        {CTextBase::emBlock, true},
        {CTextBase::emFlow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CTextLine src(c.kind);
        // Every kind gets one child line, so an empty result for sections and tables comes from
        // the copy and not from an empty source.
        src.m_lstTextLines.push_back(MakeLine(nullptr, 2, L"w"));
        CTextLineCopy copy(&src);
        EXPECT_EQ(copy.m_type, c.kind);
        EXPECT_EQ(copy.m_lstTextLines.size(), c.wantChildren ? 1u : 0u);
        EXPECT_TRUE(copy.m_lstTextWords.empty());
        if (c.wantChildren) {
            // The child must itself be a CTextLineCopy. A plain CTextLine would free the shared
            // words on destruction, and the source would then free them again.
            auto* child = dynamic_cast<CTextLineCopy*>(copy.m_lstTextLines.front());
            ASSERT_NE(child, nullptr);
            EXPECT_NE(child, src.m_lstTextLines.front());
            // The words are the source's own objects, not copies.
            EXPECT_EQ(child->m_lstTextWords,
                      static_cast<CTextLine*>(src.m_lstTextLines.front())->m_lstTextWords);
        }
    }
}

TEST(TextLineCopy, LineCopyWithoutOwnershipLeavesTheWords)
{
    std::vector<CTextBase*> words;
    CTextLine* src = MakeLine(&words, 3, L"x");
    CTextLineCopy* copy = new CTextLineCopy(src);
    EXPECT_EQ(copy->m_lstTextWords.size(), 3u);
    // Must free the copied line but none of its words, since the flag was never set.
    delete copy;
    for (CTextBase* w : words)
        EXPECT_TRUE(TrackedWord::IsAlive(w));
    // Reads through the source after the copy is gone, so the sanitizer build would also report a
    // word whose memory had been released.
    EXPECT_EQ(static_cast<CTextWord*>(src->m_lstTextWords.front())->m_strText, L"x0");
    delete src;
    for (CTextBase* w : words)
        EXPECT_FALSE(TrackedWord::IsAlive(w));
}

TEST(TextLineCopy, FlagOnTopCopyOfFlowFreesEveryCopiedLinesWords)
{
    std::vector<CTextBase*> words;
    CTextLine* flow = MakeFlow(&words);
    CTextLineCopy* copy = new CTextLineCopy(flow);
    // The recognizer takes the words over: the source lines let go of them.
    for (CTextBase* b : static_cast<CTextLine*>(flow->m_lstTextLines.front())->m_lstTextLines)
        static_cast<CTextLine*>(b)->m_lstTextWords.clear();
    // With the word lists emptied, this frees the flow, its block and its lines only. Had the
    // lists kept their entries, the words would be freed here and a second time by the copy below.
    delete flow;
    for (CTextBase* w : words)
        EXPECT_TRUE(TrackedWord::IsAlive(w));

    // Set on the topmost copy only, although the words hang two levels lower, in the lines of the
    // block. Destruction has to pass the flag down for all five words to go.
    copy->m_bOwnWords = true;
    delete copy;
    for (CTextBase* w : words)
        EXPECT_FALSE(TrackedWord::IsAlive(w));
}

TEST(TextLineCopy, FlowCopyWithoutFlagKeepsAllWords)
{
    std::vector<CTextBase*> words;
    CTextLine* flow = MakeFlow(&words);
    {
        // The inner scope ends the copy's life before the flow is deleted, so the words can be
        // checked between the two steps.
        CTextLineCopy copy(flow);
        ASSERT_EQ(copy.m_lstTextLines.size(), 1u);
        auto* block = static_cast<CTextLine*>(copy.m_lstTextLines.front());
        EXPECT_EQ(block->m_type, CTextBase::emBlock);
        ASSERT_EQ(block->m_lstTextLines.size(), 2u);
        EXPECT_EQ(static_cast<CTextLine*>(block->m_lstTextLines.back())->m_lstTextWords.size(), 3u);
    }
    for (CTextBase* w : words)
        EXPECT_TRUE(TrackedWord::IsAlive(w));
    delete flow;
    for (CTextBase* w : words)
        EXPECT_FALSE(TrackedWord::IsAlive(w));
}

// ------------------------------------------------------------------ segments, tables, areas

TEST(SegmentCopy, CopiesFieldsButNotDeleteRanges)
{
    CLineObject other(CPoint(0, 0), CPoint(), CPoint(), CPoint(50, 0), false);
    // A local object that is only referred to from the merged-lines list. A segment destructor
    // that deleted the entries of that list would try to free stack memory.
    CLineObject piece(CPoint(0, 0), CPoint(), CPoint(), CPoint(10, 0), false);
    other.m_strokeColor = CColor(10, 20, 30, 255);
    other.m_fWidth = 2;
    // A new segment starts with m_bStroke true, so false is the value that shows the flag is
    // copied.
    other.m_bStroke = false;
    other.m_bTableLine = true;
    other.m_iDashType = 3;
    other.m_iGraphicSeqNum = 5000000000LL;
    other.m_tableLine.m_bHorizontal = true;
    other.m_tableLine.m_bMerged = true;
    other.m_tableLine.m_vecMergedLines.push_back(&piece);
    other.m_lstDeleteRanges.push_back({1.0f, 2.0f});

    CLineObject copy(&other);
    EXPECT_EQ(copy.m_ptEnd, CPoint(50, 0));
    EXPECT_EQ(copy.m_strokeColor, CColor(10, 20, 30, 255));
    EXPECT_EQ(copy.m_fWidth, 2.0f);
    EXPECT_FALSE(copy.m_bStroke);
    EXPECT_TRUE(copy.m_bTableLine);
    EXPECT_EQ(copy.m_iDashType, 3);
    EXPECT_EQ(copy.m_iGraphicSeqNum, 5000000000LL);
    EXPECT_TRUE(copy.m_tableLine.m_bHorizontal && copy.m_tableLine.m_bMerged);
    ASSERT_EQ(copy.m_tableLine.m_vecMergedLines.size(), 1u);
    // The merged list is copied as pointers: source and copy refer to the same piece, which
    // therefore has to outlive any use of either list.
    EXPECT_EQ(copy.m_tableLine.m_vecMergedLines[0], &piece);
    EXPECT_EQ(copy.m_layout.siz.sx, 50.0f);
    EXPECT_TRUE(copy.m_lstDeleteRanges.empty());
}

TEST(LogicTableCopy, CellsAreCopiedWithoutText)
{
    CLogicTable* src = MakeTable();
    // A number other than 0, so that the check for 0 below shows that the copy does not inherit
    // the source's sequence number.
    src->m_iSeqNum = 0xffff;
    CLogicTable* copy = new CLogicTable(src);
    EXPECT_EQ(copy->m_type, CTextBase::emTable);
    EXPECT_EQ(copy->m_layout.siz.sx, 200.0f);
    EXPECT_EQ(copy->m_vecRowPos, src->m_vecRowPos);
    EXPECT_EQ(copy->m_vecColPos, src->m_vecColPos);
    // The source holds 1.5 here; a caller that needs the bottom border height has to set it on the
    // copy.
    EXPECT_EQ(copy->m_fBottomBorderHeight, 0.0f);
    EXPECT_EQ(copy->m_iSeqNum, 0);
    ASSERT_EQ(copy->m_vecLogicCells.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const CLogicUnitCell* a = src->m_vecLogicCells[i];
        const CLogicUnitCell* b = copy->m_vecLogicCells[i];
        EXPECT_NE(a, b);
        // The source cells all have text. The copy leaves it out, so the two tables never own the
        // same text object.
        EXPECT_EQ(b->m_pText, nullptr);
        EXPECT_EQ(b->m_startUnitCell.m_iRowNum, a->m_startUnitCell.m_iRowNum);
        EXPECT_EQ(b->m_endUnitCell.m_iColNum, a->m_endUnitCell.m_iColNum);
        EXPECT_EQ(b->m_attributes.m_leftColor, CColor(1, 2, 3, 255));
        EXPECT_EQ(b->m_attributes.m_fLeftWidth, 0.5f);
        EXPECT_EQ(b->m_attributes.m_iTopStyle, 2);
        EXPECT_EQ(b->m_attributes.m_fillColor, CColor(200, 200, 200, 255));
    }
    delete src;  // the copy must not depend on the source
    // Index 3 is the cell at row 2, column 2. Reading it once the source is gone shows that the
    // cells are separate objects.
    EXPECT_EQ(copy->m_vecLogicCells[3]->m_endUnitCell.m_iRowNum, 2);
    delete copy;
}

TEST(AreaCopy, BorderPointersFollowTheCopiedLines)
{
    CGrid* src = MakeArea();
    CLineObject realLine(CPoint(0, 0), CPoint(), CPoint(), CPoint(5, 0), false);
    // This list only refers to its lines: realLine lives on the stack and must not be freed with
    // the area. The copies are expected to leave the list empty.
    src->m_lstRealHoriLines.push_back(&realLine);
    src->m_pLogicTable = MakeTable();

    struct Case {
        bool withPage;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withPage);
        // The two constructors differ in two ways. With a page number the copy takes that number
        // and also copies the table without its text; without one it keeps page 3 and has no
        // table.
        CGrid* copy = c.withPage ? new CGrid(src, 9) : new CGrid(src);
        EXPECT_EQ(copy->m_pageNum, c.withPage ? 9 : 3);
        EXPECT_EQ(copy->m_gridType, 1);
        EXPECT_TRUE(copy->m_bFromTable);
        EXPECT_EQ(copy->m_layout.siz.sx, 200.0f);
        ASSERT_EQ(copy->m_lstHoriLines.size(), 2u);
        ASSERT_EQ(copy->m_lstVertLines.size(), 2u);
        EXPECT_TRUE(copy->m_lstRealHoriLines.empty());
        EXPECT_TRUE(copy->m_lstRealVertLines.empty());
        // Top rule: the copy of the second horizontal line, not the source's.
        EXPECT_EQ(IndexOf(copy->m_lstHoriLines, copy->m_pTopLine), 1);
        // The positions mirror the source, where bottom is the first horizontal line, so the
        // pointers were translated to the copied lines one by one.
        EXPECT_EQ(IndexOf(copy->m_lstHoriLines, copy->m_pBottomLine), 0);
        EXPECT_EQ(IndexOf(copy->m_lstVertLines, copy->m_pLeftLine), 0);
        EXPECT_EQ(IndexOf(copy->m_lstVertLines, copy->m_pRightLine), 1);
        // A pointer still aimed at the source's line would dangle as soon as the source is
        // deleted.
        EXPECT_NE(copy->m_pTopLine, src->m_pTopLine);
        EXPECT_EQ(copy->m_pTopLine->m_ptStart, CPoint(10, 20));
        if (c.withPage) {
            ASSERT_NE(copy->m_pLogicTable, nullptr);
            EXPECT_NE(copy->m_pLogicTable, src->m_pLogicTable);
            ASSERT_EQ(copy->m_pLogicTable->m_vecLogicCells.size(), 4u);
            EXPECT_EQ(copy->m_pLogicTable->m_vecLogicCells[0]->m_pText, nullptr);
        } else {
            EXPECT_EQ(copy->m_pLogicTable, nullptr);
        }
        // The area frees its own lines and, in the second case, its own table; the source is used
        // again in the next round and after the loop.
        delete copy;
    }
    // The source is untouched by deleting its copies.
    EXPECT_EQ(src->m_pTopLine->m_ptStart, CPoint(10, 20));
    delete src;
}

TEST(AreaCopy, NoHorizontalLinesMeansNoRulingLines)
{
    CGrid* src = new CGrid();
    src->m_gridType = 1;
    CLineObject* v = Straight(10, 20, 10, 60);
    // The source has a vertical line and a left border. Both are missing from the copy, because
    // ruling lines are copied only when the area has at least one horizontal line.
    src->m_lstVertLines.push_back(v);
    src->m_pLeftLine = v;
    CGrid copy(src);
    EXPECT_TRUE(copy.m_lstHoriLines.empty());
    EXPECT_TRUE(copy.m_lstVertLines.empty());
    EXPECT_EQ(copy.m_pLeftLine, nullptr);
    EXPECT_EQ(copy.m_pTopLine, nullptr);
    EXPECT_EQ(copy.m_pRightLine, nullptr);
    EXPECT_EQ(copy.m_pBottomLine, nullptr);
    delete src;
}

TEST(AreaCopy, BorderPointerOutsideTheListsBecomesNull)
{
    CGrid* src = MakeArea();
    CLineObject stray(CPoint(0, 0), CPoint(), CPoint(), CPoint(1, 0), false);
    src->m_pRightLine = &stray;  // not one of the area's own lines
    CGrid copy(src);
    // The copy finds each border by looking its pointer up in the source's lists. An address found
    // in neither has no copied counterpart, so it becomes null instead of pointing into the
    // source.
    EXPECT_EQ(copy.m_pRightLine, nullptr);
    EXPECT_NE(copy.m_pTopLine, nullptr);
    // Drops the reference to the stack object before the area is deleted. The line that was the
    // right border is still in the vertical list and is freed from there.
    src->m_pRightLine = nullptr;
    delete src;
}

// ------------------------------------------------------------------ the page

namespace {

// Fills every container of a page, shares rules, areas and links the way
// the extractor and the analysis stages do, and returns what the page does
// not own so that the test can check it survives.
struct External {
    CGrid* userTableArea = nullptr;
    CGrid* imageArea = nullptr;
    CycleLink* link = nullptr;
    // Addresses only, used for liveness checks; the words belong to the page and are not deleted
    // by this struct.
    std::vector<CTextBase*> words;
    // Frees what the page merely listed. The page must be gone or finished with these objects by
    // then; tests declare the External first and delete the page before the end of the scope.
    // Deleting a null member does nothing, so a partly filled struct is fine.
    ~External()
    {
        delete userTableArea;
        delete imageArea;
        delete link;
    }
};

void Populate(CTextPage& page, External& ext)
{
    page.m_layout = CLayout(0, 0, 612, 792);
    // The two flows record five words each, and the vertical text box below adds two, so a
    // populated page leaves twelve addresses in ext.words.
    page.m_lstTextFlows.push_back(MakeFlow(&ext.words));
    page.m_lstTextFlows.push_back(MakeFlow(&ext.words));
    CTextLine* blank = new CTextLine(CTextBase::emSection);
    blank->m_bEmptyLine = true;
    blank->m_lineMode = emLineExact;
    page.m_lstTextFlows.push_back(blank);

    // A table that moved into the flows: its own flow and block.
    CTextLine* tableFlow = new CTextLine(CTextBase::emFlow);
    CTextLine* tableBlock = new CTextLine(CTextBase::emBlock);
    CLogicTable* moved = MakeTable();
    moved->m_iSeqNum = 0xffff;
    // The table sits among the block's lines as a CTextBase, so the page must free it through the
    // virtual destructor like any other line.
    tableBlock->m_lstTextLines.push_back(moved);
    tableFlow->m_lstTextLines.push_back(tableBlock);
    page.m_lstTextFlows.push_back(tableFlow);

    for (int i = 0; i < 3; ++i) {
        CGraphicsLine* g = new CGraphicsLine();
        g->m_iSeqNum = (1LL << 32) + i;
        g->m_vecLineObjects.push_back(Straight(0, 100.0f + i, 300, 100.0f + i));
        g->m_vecLineObjects.push_back(Straight(0, 100.0f + i, 0, 200));
        // The page lists refer to segments that the graphics line already holds. Exactly one of
        // the two may delete them, otherwise destroying the page frees each segment twice.
        page.m_lstHoriLines.push_back(g->m_vecLineObjects[0]);
        page.m_lstVertLines.push_back(g->m_vecLineObjects[1]);
        page.m_vecGraphicsLines.push_back(g);
    }
    page.m_bLinesReady = true;

    CImage* img = new CImage();
    img->m_nDataLen = 1000;
    // Allocated as an array, so it has to be released with delete[]. The trailing parentheses fill
    // the bytes with zeros.
    img->m_pData = new unsigned char[1000]();
    page.m_lstImages.push_back(img);
    page.m_lstImages.push_back(new CImage());  // a picture without bytes

    CTextBox* vertical = new CTextBox();
    vertical->m_iAngle = 90;
    vertical->m_pText = MakeLine(&ext.words, 2, L"v");
    page.m_vecTextBoxes.push_back(vertical);
    CTextBox* tableBox = new CTextBox();
    // A box can hold a table as well as a text line, so its content is freed through the common
    // base type.
    tableBox->m_pText = MakeTable();
    page.m_vecTextBoxes.push_back(tableBox);
    page.m_vecTextBoxes.push_back(new CTextBox());  // empty box

    auto* glyphs = new std::map<wchar_t, CSize>();
    (*glyphs)[L'a'] = CSize(5, 10);
    page.m_mapGlyphSizes[L"Arial"] = glyphs;
    // An entry without glyphs still has a heap-allocated map behind it that must be freed.
    page.m_mapGlyphSizes[L"Empty"] = new std::map<wchar_t, CSize>();

    ext.userTableArea = MakeArea();
    ext.userTableArea->m_pLogicTable = MakeTable();
    page.m_vecTableGrids.push_back(ext.userTableArea);
    ext.imageArea = new CGrid();
    ext.imageArea->m_gridType = 2;
    page.m_vecImageGrids.push_back(ext.imageArea);
    ext.link = new CycleLink();
    ext.link->m_iLinkType = 3;
    page.m_lstLinks.push_back(ext.link);

    // A recognizer-made area owned by the page, listed among the tables, and
    // one whose table already moved into the flows (its pointer nulled).
    CGrid* found = MakeArea();
    found->m_pLogicTable = MakeTable();
    page.m_vecOwnedGrids.push_back(found);
    // Listed in both vectors but owned only through m_vecOwnedGrids. Freeing by the table list
    // would delete this area twice and would also take ext.userTableArea, which the page does not
    // own.
    page.m_vecTableGrids.push_back(found);
    CGrid* emptied = MakeArea();
    page.m_vecOwnedGrids.push_back(emptied);

    page.m_vecFontInfos.push_back(sFontInfo(L"Arial", L"Arial", L"ArialMT", L"ArialMT"));
}

}  // namespace

TEST(PageLifecycle, FullyPopulatedPageDestroysCleanly)
{
    External ext;
    {
        CTextPage* page = new CTextPage();
        Populate(*page, ext);
        EXPECT_EQ(page->m_vecFontInfos[0].m_strFamilyName, L"ArialMT");
        delete page;
    }
    // Every word of the flows and boxes is gone; what the page only listed is intact.
    for (CTextBase* w : ext.words)
        EXPECT_FALSE(TrackedWord::IsAlive(w));
    // These reads happen after the page is deleted, so an area, table or link wrongly freed with
    // it would be reported by the sanitizer build even if the old values were still in memory.
    EXPECT_EQ(ext.userTableArea->m_lstHoriLines.size(), 2u);
    EXPECT_EQ(ext.userTableArea->m_pTopLine->m_ptStart, CPoint(10, 20));
    ASSERT_NE(ext.userTableArea->m_pLogicTable, nullptr);
    EXPECT_EQ(ext.userTableArea->m_pLogicTable->m_vecLogicCells.size(), 4u);
    EXPECT_EQ(ext.imageArea->m_gridType, 2);
    EXPECT_EQ(ext.link->m_iLinkType, 3);
}

TEST(PageLifecycle, ImageFileIsDeletedWithThePage)
{
    dvtest::ScratchDir dir;
    // The page holds UTF-32 paths; the file system sees their UTF-8 form.
    struct Case {
        // Both members spell the same name: the bytes c3 a9 and e4 b8 ad are the UTF-8 forms of
        // U+00E9 and U+4E2D. The file is created through the first and deleted through the second,
        // so the conversion must produce the exact bytes.
        std::string utf8;
        std::wstring wide;
    } cases[] = {{"raster.tmp", L"raster.tmp"},
                 {"bild \xc3\xa9\xe4\xb8\xad.tiff", L"bild \u00e9\u4e2d.tiff"}};
    const std::wstring folder = dir.path().wstring();  // an ASCII temporary folder
    for (const Case& c : cases) {
        fs::path file = dir / c.utf8;
        dvtest::WriteFile(file, "data");
        // A neighbour in the same folder whose name ends with the image's name; it must survive,
        // which shows that only the exact path is deleted.
        fs::path other = dir / ("keep-" + c.utf8);
        dvtest::WriteFile(other, "data");
        ASSERT_TRUE(fs::exists(file));
        auto* page = new CTextPage();
        page->m_strImagePath = folder + L"/" + c.wide;
        delete page;
        EXPECT_FALSE(fs::exists(file)) << c.utf8;
        EXPECT_TRUE(fs::exists(other));
    }
}

TEST(PageLifecycle, MissingImageFileAndEmptyPathAreHarmless)
{
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "keep", "x");
    auto* page = new CTextPage();
    // The path lies in an existing folder but no file was ever created there, so the deletion
    // fails and the destructor has to ignore that.
    page->m_strImagePath = (dir / "never-written.tmp").wstring();
    delete page;
    auto* empty = new CTextPage();
    delete empty;
    EXPECT_TRUE(fs::exists(dir / "keep"));
    // Exactly one entry, the keep file, is left: neither page removed anything else or created a
    // file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PageLifecycle, TextBoxAndCellFreeTheirContent)
{
    std::vector<CTextBase*> words;
    {
        // Both owners live on the stack, so leaving the scope runs their destructors. The box
        // holds a three-level flow with five words, the cell a single line with two, and all seven
        // must go.
        CTextBox box;
        box.m_pText = MakeFlow(&words);
        CLogicUnitCell cell;
        cell.m_pText = MakeLine(&words, 2, L"c");
    }
    for (CTextBase* w : words)
        EXPECT_FALSE(TrackedWord::IsAlive(w));
}

TEST(PageLifecycle, OwnedAreaWhoseTableMovedIsNotFreedTwice)
{
    // The filter that moved the table into the flows or a box forgot to let
    // go of it in the area: the page still frees it exactly once.
    auto* page = new CTextPage();
    CGrid* inFlows = MakeArea();
    inFlows->m_pLogicTable = MakeTable();
    CGrid* inBox = MakeArea();
    inBox->m_pLogicTable = MakeTable();
    page->m_vecOwnedGrids = {inFlows, inBox};

    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    // The table can now be reached by two routes, through the owned area and through this flow.
    // The page has to notice the shared pointer and delete it by one of them only.
    block->m_lstTextLines.push_back(inFlows->m_pLogicTable);
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);

    CTextBox* box = new CTextBox();
    CTextLine* boxBlock = new CTextLine(CTextBase::emBlock);
    CTextLine* section = new CTextLine(CTextBase::emSection);
    section->m_lstTextLines.push_back(inBox->m_pLogicTable);
    // In the box the table lies one level deeper, under a block and a section, so looking only at
    // a box's direct lines would miss it.
    boxBlock->m_lstTextLines.push_back(section);
    box->m_pText = boxBlock;
    page->m_vecTextBoxes.push_back(box);
    delete page;  // the sanitizer build fails here on a double free
    // There is nothing left to inspect after the deletion; the result of the test is whether the
    // destructor ran through without an error.
    SUCCEED();
}

TEST(PageLifecycle, CopiesOfAPopulatedPageOutliveIt)
{
    External ext;
    auto* page = new CTextPage();
    Populate(*page, ext);

    // Line-tree copies share the words: they go before the page does.
    std::vector<CTextLineCopy*> flowCopies;
    // The cast relies on Populate adding only CTextLine objects as flows; among them are an empty
    // section and the flow that carries a table.
    for (CTextBase* flow : page->m_lstTextFlows)
        flowCopies.push_back(new CTextLineCopy(static_cast<CTextLine*>(flow)));
    // The copies are deleted while the page still exists. Their words must survive, because the
    // page is still the one that frees them.
    for (CTextLineCopy* c : flowCopies)
        delete c;
    for (CTextBase* w : ext.words)
        EXPECT_TRUE(TrackedWord::IsAlive(w));

    // Area and table copies own everything they hold and outlive the page.
    std::vector<CGrid*> areaCopies;
    // Two areas are listed here, the user's and the one the page owns. Both have a table, so both
    // copies must have one after the page is gone.
    for (CGrid* area : page->m_vecTableGrids)
        areaCopies.push_back(new CGrid(area, 5));
    std::vector<CLogicTable*> tableCopies;
    // The null test must come before the type test, because one box is empty. Of the other two
    // only the table box passes, the vertical one holding a plain line, hence the single table
    // copy expected below.
    for (CTextBox* box : page->m_vecTextBoxes)
        if (box->m_pText && box->m_pText->m_type == CTextBase::emTable)
            tableCopies.push_back(new CLogicTable(static_cast<CLogicTable*>(box->m_pText)));
    delete page;

    ASSERT_EQ(areaCopies.size(), 2u);
    for (CGrid* copy : areaCopies) {
        EXPECT_EQ(copy->m_pageNum, 5);
        EXPECT_EQ(copy->m_pTopLine->m_ptStart, CPoint(10, 20));
        ASSERT_NE(copy->m_pLogicTable, nullptr);
        EXPECT_EQ(copy->m_pLogicTable->m_vecLogicCells.size(), 4u);
        // The copy releases its lines and its table itself; these are separate from the originals,
        // one set of which has already gone with the page.
        delete copy;
    }
    ASSERT_EQ(tableCopies.size(), 1u);
    // Three column edges, as in MakeTable: the copy kept its own list after the box and its table
    // were destroyed.
    EXPECT_EQ(tableCopies[0]->m_vecColPos.size(), 3u);
    delete tableCopies[0];
}
