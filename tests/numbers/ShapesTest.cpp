// Which graphics become shapes, their path text and their styles.
#include <gtest/gtest.h>

#include <memory>

#include "numbers/NumbersGraphicsHelper.h"
#include "numbers/NumbersStyleSheetHelper.h"
#include "numbers/NumbersTestPages.h"

using namespace nsNumbersWriter;
using namespace numbers_test;
using nsPDFData::CColor;
using nsPDFData::CLayout;

// Points are expected relative to the top left corner of the box, and the text is compared whole,
// so spaces count too. In the first case the box starts at 9.5, 19.5, which turns 10, 20 into 0.5,
// 0.5 and x 110 into 100.5.
TEST(NumbersGraphics, PathText) {
    CNumbersGraphicsHelper helper;
    const CColor black(0, 0, 0, 255);
    Segment curve = Straight(0, 0, 10, 10);
    curve.curve = true;
    // The controls are moved off the end points so that a mix-up of the three points in the C
    // command would show.
    curve.control1 = {0, 5};
    curve.control2 = {5, 10};
    // Start equals end. Alone in a 5 by 5 box it is expected as the diagonal from 0 0 to 5 5;
    // beside another segment it keeps its own point, 7 - 2 = 5.
    Segment dot = Straight(7, 7, 7, 7);
    struct Case {
        const char* what;
        CLayout box;
        std::vector<Segment> path;
        const wchar_t* text;
    };
    // Two straights end with Z and a move to the start of the last segment, while the paths with a
    // curve have no Z. A curve after a straight adds just its C command, without a move to its own
    // start.
    const Case cases[] = {
        {"lone straight", CLayout(9.5f, 19.5f, 101, 1), {Straight(10, 20, 110, 20)}, L"M 0.5 0.5 L 100.5 0.5"},
        {"two straights", CLayout(0, 0, 10, 10), {Straight(0, 0, 10, 0), Straight(10, 0, 10, 10)},
         L"M 0 0 L 10 0  L 10 10 Z M 10 0"},
        {"straight then curve", CLayout(0, 0, 10, 10), {Straight(0, 0, 0, 0.5f), curve},
         L"M 0 0 L 0 0.5 C 0 5 5 10 10 10 "},
        {"lone curve", CLayout(0, 0, 10, 10), {curve}, L"M 0 0 C 0 5 5 10 10 10 "},
        {"lone degenerate", CLayout(2, 2, 5, 5), {dot}, L"M 0 0 L 5 5"},
        {"degenerate among others", CLayout(2, 2, 5, 5), {dot, Straight(7, 7, 2, 2)},
         L"M 5 5 L 5 5  L 0 0 Z M 5 5"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<nsPDFData::CGraphicsLine> g(MakeGraphic(1, c.box, c.path, black));
        EXPECT_EQ(helper.GetGraphicsPath(*g), c.text) << c.what;
    }
    std::unique_ptr<nsPDFData::CGraphicsLine> empty(MakeGraphic(1, CLayout(0, 0, 1, 1), {}, black));
    EXPECT_EQ(helper.GetGraphicsPath(*empty), L"");
    // An empty list must answer false here, although it holds no curve.
    EXPECT_FALSE(helper.IsGraphicsAllLineIsNoCurve(empty->m_vecLineObjects));
}

TEST(NumbersGraphics, WhichGraphicsBecomeShapes) {
    CNumbersGraphicsHelper helper;
    const CColor clear(0, 0, 0, 0);
    struct Case {
        const char* what;
        bool filled;
        CColor fill;
        CColor stroke;
        bool shape;
    };
    // Either a visible stroke or a visible fill is enough. White rules out a fill but not a
    // stroke, and a fill at 250 still makes a shape even though the style test below expects a
    // null fill for that colour.
    const Case cases[] = {
        {"unfilled, transparent strokes", false, CColor(10, 10, 10, 255), clear, false},
        {"white fill, transparent strokes", true, CColor(255, 255, 255, 255), clear, false},
        {"fill with blue at 250 is not near white", true, CColor(250, 250, 250, 255), clear, true},
        {"transparent fill", true, CColor(10, 10, 10, 0), clear, false},
        {"visible stroke", false, clear, CColor(255, 255, 255, 255), true},
    };
    for (const Case& c : cases) {
        // MakeGraphic takes the stroke before the fill, the reverse of their order in Case.
        std::unique_ptr<nsPDFData::CGraphicsLine> g(
            MakeGraphic(1, CLayout(0, 0, 1, 1), {Straight(0, 0, 1, 1)}, c.stroke, c.filled, c.fill));
        EXPECT_EQ(helper.IsShouldCreateGraphicObj(*g), c.shape) << c.what;
    }
}

namespace {

// Returns the first stretch from one marker to the next, both included: in xAyBz, from A to B
// gives AyB.
std::wstring Between(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    size_t a = text.find(from);
    // The placeholder makes a failed comparison name the marker that was not found.
    if (a == std::wstring::npos) return L"<missing " + from + L">";
    size_t b = text.find(to, a);
    // If the end marker is missing, the rest of the text is returned, so the comparison shows what
    // stood there.
    return text.substr(a, b == std::wstring::npos ? std::wstring::npos : b + to.size() - a);
}

}  // namespace

TEST(NumbersGraphics, StyleFillsAndStrokes) {
    const std::wstring noFill = L"<sf:fill><sf:null/></sf:fill>";
    // A stroke that is not painted still carries a colour, written as white type with w 0 instead
    // of rgb. The double space before the alpha is part of the expected text.
    const std::wstring noStrokeColour =
        L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\"/>";
    struct Case {
        const char* what;
        GraphicStyleInput in;
        std::wstring fill;       // the sf:fill property
        std::wstring patternType;
        std::wstring colour;     // the stroke's colour
        std::wstring cap;
        std::wstring width;
    };
    // Channels run from 0 to 255 and come out divided by 255: 128 gives 0.501961 and 179 gives
    // 0.701961. The shape number is left for the loop to set.
    auto input = [](float r, float g, float b, float fr, float fg, float fb, int dash, float width, bool filled,
                    bool stroked) {
        GraphicStyleInput in;
        in.strokeRed = r, in.strokeGreen = g, in.strokeBlue = b;
        in.fillRed = fr, in.fillGreen = fg, in.fillBlue = fb;
        in.dashKind = dash, in.strokeWidth = width, in.filled = filled, in.stroked = stroked;
        return in;
    };
    const std::wstring redFill =
        L"<sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  "
        L"sfa:a=\"1\"/></sf:fill>";
    // A stroke with 200 in all three channels counts as light and becomes empty, while 179, 255,
    // 255 stays solid because one channel is lower. The round cap follows dash kind 2 even when
    // nothing is stroked.
    const Case cases[] = {
        {"white fill", input(0, 0, 0, 255, 255, 255, 0, 1, true, true), noFill, L"solid",
         L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\"/>",
         L"butt", L"1"},
        {"near-white fill", input(0, 0, 0, 250, 250, 250, 0, 0.5f, true, true), noFill, L"solid",
         L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\"/>",
         L"butt", L"0.5"},
        {"light stroke", input(200, 200, 200, 255, 0, 0, 0, 1, true, true), redFill, L"empty", noStrokeColour,
         L"butt", L"1"},
        {"stroke just below light", input(179, 255, 255, 0, 0, 0, 0, 1, false, true), noFill, L"solid",
         L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.701961\" sfa:g=\"1\" sfa:b=\"1\"  "
         L"sfa:a=\"1\"/>",
         L"butt", L"1"},
        {"dash 2 without stroke keeps the round cap", input(0, 0, 0, 0, 0, 0, 2, 1, false, false), noFill,
         L"empty", noStrokeColour, L"round", L"1"},
        {"dash 1", input(0, 0, 128, 0, 0, 0, 1, 0.5f, false, true), noFill, L"pattern",
         L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0.501961\"  "
         L"sfa:a=\"1\"/>",
         L"butt", L"0.5"},
    };
    for (const Case& c : cases) {
        // A new helper for each case restarts the ids, which is why the checks can expect 225
        // every time.
        CNumbersStyleSheetHelepr s;
        std::wstring name;
        GraphicStyleInput in = c.in;
        in.shapeNumber = 4;
        const std::wstring style = s.GetGraphicsStyle(in, name);
        EXPECT_EQ(name, L"shape-style-4");
        EXPECT_NE(style.find(L"sf:parent-ident=\"graphic-shape-style-default\" sfa:ID=\"shape-style-4\""),
                  std::wstring::npos);
        EXPECT_EQ(Between(style, L"<sf:fill>", L"</sf:fill>"), c.fill) << c.what;
        // The marker includes the attribute so that the search passes over the plain sf:stroke
        // property element around it and returns the inner opening tag.
        EXPECT_EQ(Between(style, L"<sf:stroke sfa:ID", L">"),
                  L"<sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"" + c.width + L"\" sf:cap=\"" +
                      c.cap + L"\" sf:join=\"miter\">")
            << c.what;
        EXPECT_NE(style.find(L"sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"" + c.patternType + L"\""),
                  std::wstring::npos)
            << c.what;
        // Both closing tags are part of the search, which pins the colour as the last child of the
        // stroke.
        EXPECT_NE(style.find(c.colour + L"</sf:stroke></sf:stroke>"), std::wstring::npos) << c.what;
        // The properties stand in their order: wrap, opacity, line ends, fill, stroke.
        size_t at = 0;
        for (const wchar_t* property : {L"<sf:externalTextWrap>", L"<sf:opacity>", L"<sf:headLineEnd>",
                                        L"<sf:tailLineEnd>", L"<sf:fill>", L"<sf:stroke>"}) {
            const size_t found = style.find(property, at);
            EXPECT_NE(found, std::wstring::npos) << c.what << ": " << property << " out of order";
            // After a miss the position stays at the last property found, so the later ones are
            // still checked against it.
            at = found == std::wstring::npos ? at : found;
        }
        // One style uses one stroke id and one pattern id, so both counters stand just past 225.
        EXPECT_EQ(s.NextStrokeId(), 226);
        EXPECT_EQ(s.NextPatternId(), 226);
    }
    // This helper serves several styles and its ids move on, so the checks from here on look at
    // pattern, type and cap but not at ids.
    CNumbersStyleSheetHelepr s;
    std::wstring name;
    GraphicStyleInput dashed = input(0, 0, 0, 0, 0, 0, 1, 1, false, true);
    EXPECT_NE(s.GetGraphicsStyle(dashed, name).find(L"<sf:pattern><sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/>"),
              std::wstring::npos);
    // The long value is the float 0.001 widened to double. Dash kind 2 thus has a nearly zero mark
    // and a gap of 2, where kind 1 has 2 and 2.
    GraphicStyleInput dotted = input(0, 0, 0, 0, 0, 0, 2, 1, false, true);
    EXPECT_NE(s.GetGraphicsStyle(dotted, name).find(
                  L"<sf:pattern><sf:element sf:val=\"0.0010000000474974513\"/><sf:element sf:val=\"2\"/>"),
              std::wstring::npos);
    // Kinds 3 and 4 have no pattern of their own and are expected to fall back to a solid line
    // with a butt cap.
    for (int dash : {3, 4}) {
        GraphicStyleInput other = input(0, 0, 0, 0, 0, 0, dash, 1, false, true);
        const std::wstring style = s.GetGraphicsStyle(other, name);
        EXPECT_NE(style.find(L"sf:type=\"solid\""), std::wstring::npos) << dash;
        EXPECT_NE(style.find(L"sf:cap=\"butt\""), std::wstring::npos) << dash;
    }
}
