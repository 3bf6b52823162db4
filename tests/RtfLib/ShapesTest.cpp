// Vector graphics, pictures and frames.
#include <gtest/gtest.h>

#include <cwctype>

#include "RtfLib/RTFGraphics.h"
#include "RtfTestPages.h"

using namespace rtftest;
using nsRtf::FrameTextFlow;
using nsRtf::RtfFlavor;
using nsRtf::RTFGraphics;
using nsRtf::RTFImage;

namespace {

// Takes ownership of g: the graphic is deleted on return, so a test must not use its pointer
// afterwards. Each call makes its own counter, which is why the expected texts start at
// \shplid1000 however many graphics were written before.
std::wstring Shapes(CGraphicsLine* g, RtfFlavor flavor = RtfFlavor::current()) {
    std::unique_ptr<CGraphicsLine> owned(g);
    auto numbers = Counting();
    return RTFGraphics(flavor).GetPageGraphicsElements({g}, numbers);
}

// Returns what stands between the first `from` at or after `start` and the next `to`. A missing
// `from` gives an empty text, the same as two markers side by side. A missing `to` gives the rest
// of the text, since substr clamps the huge count that npos leaves.
std::wstring Between(const std::wstring& text, const std::wstring& from, const std::wstring& to, size_t start = 0) {
    const size_t a = text.find(from, start);
    if (a == std::wstring::npos) return {};
    const size_t b = text.find(to, a + from.size());
    return text.substr(a + from.size(), b - a - from.size());
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// Edges are written at 20 twips to the point: left 10 becomes 200, right 10 + 100 becomes 2200.
// The points in pVerticies count from the layout's corner instead, so the segment's end at x 110
// is (110 - 10) * 20 = 2000.
TEST(RtfShapes, OneStraightSegmentIsOneShape) {
    CGraphicsLine* g = Graphic({Straight({10, 20}, {110, 20})}, CLayout(10, 20, 100, 0), false);
    // Comes out as lineWidth 6350, at 12700 EMU to the point, while the geometry around it is in
    // twips.
    g->m_vecLineObjects[0]->m_fWidth = 0.5f;
    g->m_vecLineObjects[0]->m_iDashType = 3;
    g->m_vecLineObjects[0]->m_strokeColor = CColor(0, 0, 255, 255);
    const std::wstring v = Shapes(g);
    // The whole text is compared, so a change in order, blanks or line breaks fails here too. In
    // both lists a count precedes the items: 8;2 is followed by two points, 2;5 by five segment
    // codes.
    EXPECT_EQ(v,
              L"\n{\\shp {\\*\\shpinst\n\\shpleft200\\shptop400\\shpright2200\\shpbottom400"
              L"\n\\shpfhdr0\\shpwr3\\shpwrk0\\shpfblwtxt1\\shplid1000\\shpz0\n\\shpbxpage\\shpbypage"
              L"\n{\\sp{\\sn geoRight}{\\sv 2000}}\n{\\sp{\\sn geoBottom}{\\sv 0}}"
              L"\n{\\sp{\\sn lineWidth}{\\sv 6350}}\n{\\sp{\\sn lineDashing}{\\sv 3}}"
              L"\n{\\sp{\\sn shapeType}{\\sv 0}}\n{\\sp{\\sn rotation}{\\sv 0}}\n{\\sp{\\sn shapePath}{\\sv 4}}"
              L"\n{\\sp{\\sn fFillOK}{\\sv 1}}\n{\\sp{\\sn fFilled}{\\sv 0}}\n{\\sp{\\sn fLine}{\\sv 1}}"
              L"\n{\\sp{\\sn lineType}{\\sv 0}}\n{\\sp{\\sn lineColor}{\\sv 16711680}}"
              L"\n{\\sp{\\sn fArrowheadsOK}{\\sv 1}}\n{\\sp{\\sn fBehindDocument}{\\sv 1}}"
              L"\n{\\sp{\\sn pVerticies}{\\sv 8;2;(0,0);(2000,0);}}"
              L"\n{\\sp{\\sn pSegmentInfo}{\\sv 2;5;16384;45824;1;45824;32768}}}}");
}

// What a shape's instruction holds besides control words, its properties
// and its text box: a reader takes any text character there, a blank too,
// as a reason to set the shape in front of the text.
std::wstring InstructionText(const std::wstring& rtf) {
    // Walks each instruction group from its opening brace to the matching closing one. A text with
    // no such group also returns empty, so a caller has to check separately that a shape is there.
    std::wstring out;
    for (size_t at = rtf.find(L"{\\*\\shpinst"); at != std::wstring::npos; at = rtf.find(L"{\\*\\shpinst", at + 1)) {
        int depth = 0;
        for (size_t pos = at; pos < rtf.size(); ++pos) {
            const wchar_t c = rtf[pos];
            if (c == L'{') {
                // The group's own brace makes the depth 1. Properties and the text box take it to
                // 2 and beyond, where characters are left out of the result.
                ++depth;
            } else if (c == L'}') {
                if (--depth == 0) break;
            } else if (c == L'\\') {
                // Stepping over the character after the backslash also keeps an escaped brace, \{
                // or \}, from changing the depth.
                ++pos;  // the word's first letter; the rest are letters and digits
                while (pos + 1 < rtf.size() && std::iswalnum(rtf[pos + 1])) ++pos;
                // One blank ends a control word and belongs to it. With two blanks after \shpz0
                // the second would be returned as text.
                if (pos + 1 < rtf.size() && rtf[pos + 1] == L' ') ++pos;  // the delimiter
            } else if (depth == 1 && c != L'\n' && c != L'\r') {
                out += c;
            }
        }
    }
    return out;
}

TEST(RtfShapes, InstructionsHoldNoTextSoShapesStayBehindIt) {
    CGraphicsLine* filled =
        Graphic({Straight({0, 0}, {100, 0}), Straight({100, 0}, {50, 80}), Straight({50, 80}, {0, 0})},
                CLayout(0, 0, 100, 80), true);
    CGraphicsLine* open = Graphic({Straight({0, 0}, {100, 0}), Curve({100, 0}, {120, 10}, {120, 20}, {100, 30})},
                                  CLayout(0, 0, 120, 30), false);
    auto numbers = Counting();
    const std::wstring frame =
        RTFGraphics().GetImageFrameStr(0, 0, 50, 20, L"\\pard text\\par", FrameTextFlow{true, 90}, 3, numbers);
    for (const std::wstring& v : {Shapes(filled), Shapes(open), frame}) {
        // Shows that a shape was written; the empty result checked next could otherwise come from
        // a text without instruction groups.
        EXPECT_NE(v.find(L"\\shpfblwtxt1"), std::wstring::npos);
        EXPECT_EQ(InstructionText(v), L"") << Narrow(v);
    }
}

TEST(RtfShapes, ClosedTriangleIsOneClosedShapeOf57Points) {
    // Three segments that end where they began. In such an outline each straight segment is
    // sampled at 19 points, 3 * 19 = 57, whereas an open one keeps just its two ends.
    const std::wstring v =
        Shapes(Graphic({Straight({0, 0}, {100, 0}), Straight({100, 0}, {50, 80}), Straight({50, 80}, {0, 0})},
                       CLayout(0, 0, 100, 80), false));
    EXPECT_EQ(Count(v, L"{\\shp "), 1u);
    std::wstring codes = L"2;116;16384;";
    // 57 points have 56 steps between them, each a pair of codes. With the first code and the last
    // three that makes 1 + 56 * 2 + 3 = 116, the count at the front.
    for (int i = 0; i < 56; ++i) codes += L"45824;1;";
    codes += L"45824;24577;32768";
    EXPECT_EQ(Between(v, L"{\\sn pSegmentInfo}{\\sv ", L"}}"), codes);
    EXPECT_EQ(Between(v, L"{\\sn pVerticies}{\\sv ", L";("), L"8;57");
    EXPECT_EQ(Count(Between(v, L"{\\sn pVerticies}{\\sv ", L"}}"), L"("), 57u);
    EXPECT_EQ(Count(v, L"fillColor"), 0u);
    EXPECT_EQ(Count(v, L"(2000,0)"), 0u);  // no sample on the corner at (100, 0)
}

namespace {

// Two hex digits make one byte: 0aff gives 0x0A and 0xFF. A single digit left at the end is
// dropped, and stoi throws where a pair holds no number.
std::string Bytes(const std::wstring& hex) {
    std::string out;
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        out += static_cast<char>(std::stoi(std::string(hex.begin() + at, hex.begin() + at + 2), nullptr, 16));
    return out;
}

// Reads four bytes, lowest first: FF 80 00 00 gives 0x80FF. Without the cast a byte of 0x80 or
// more could count as negative. The index is not checked, so the caller must know that at + 3 lies
// inside the bytes.
unsigned Le32(const std::string& bytes, size_t at) {
    unsigned value = 0;
    for (int k = 3; k >= 0; --k) value = value * 256 + static_cast<unsigned char>(bytes[at + k]);
    return value;
}

}  // namespace

// A fill is a picture of its path, behind the text: a reader may set a
// drawing object in front of the text whatever it asks, never a picture.
TEST(RtfShapes, FillsArePicturesOfTheirPathBehindTheText) {
    // The box is 100 by 80 pt: 2000 by 1600 twips as the goal size, and 3527 by 2822 hundredths of
    // a millimetre (100 * 2540 / 72 = 3527.8, cut down).
    CGraphicsLine* g = Graphic({Straight({10, 20}, {110, 20}), Straight({110, 20}, {60, 100}),
                                Curve({60, 100}, {40, 90}, {20, 60}, {10, 20})},
                               CLayout(10, 20, 100, 80), true);
    g->m_fillColor = CColor(255, 128, 0, 255);
    for (CLineObject* seg : g->m_vecLineObjects) seg->m_bStroke = false;
    const std::wstring v = Shapes(g);
    // rfind with position 0 can match at the very start alone, so this tests how the text begins
    // and leaves the metafile's digits to the checks below.
    EXPECT_EQ(v.rfind(L"\n{\\shp{\\*\\shpinst\\shpleft200\\shptop400\\shpright2200\\shpbottom2000"
                      L"\n\\shpfhdr0\\shpwr3\\shpwrk0\\shpfblwtxt1\\shplid1000\\shpz0\n\\shpbxpage\\shpbypage"
                      L"\n{\\sp{\\sn shapeType}{\\sv 75}}\n{\\sp{\\sn fLine}{\\sv 0}}"
                      L"\n{\\sp{\\sn fBehindDocument}{\\sv 1}}"
                      L"\n{\\sp{\\sn pib}{\\sv {\\pict\\picscalex100\\picscaley100\\picw3527\\pich2822"
                      L"\\picwgoal2000\\pichgoal1600\\emfblip\n",
                      0),
              0u)
        << Narrow(v);
    // The five braces close \pict, \sv, \sp, \shpinst and \shp, in that order.
    EXPECT_EQ(v.substr(v.size() - 5), L"}}}}}");
    EXPECT_EQ(InstructionText(v), L"");
    const std::string emf = Bytes(Between(v, L"\\emfblip\n", L"}"));
    ASSERT_GT(emf.size(), 108u);
    EXPECT_EQ(Le32(emf, 0), 1u);                   // the header record
    EXPECT_EQ(emf.substr(40, 4), std::string(" EMF"));
    EXPECT_EQ(Le32(emf, 48), emf.size());          // its byte count
    EXPECT_EQ(emf.substr(emf.size() - 20, 4), std::string("\x0e\0\0\0", 4));  // the end record last
    // The brush is the fill's colour, 0x00BBGGRR.
    const size_t brush = emf.find(std::string("\x27\0\0\0", 4), 108);
    ASSERT_NE(brush, std::string::npos);
    // In a brush record the colour follows type, size, handle and style, four bytes each, hence +
    // 16.
    EXPECT_EQ(Le32(emf, brush + 16), 0x000080FFu);
    // One polygon: each segment's start, the curve's samples, the last end.
    const size_t polygon = emf.find(std::string("\x03\0\0\0", 4), 108);
    ASSERT_NE(polygon, std::string::npos);
    // A polygon record holds its type, its size and a 16-byte bounding box, then the count at 24
    // and the points from 28 on, eight bytes each with x before y.
    EXPECT_EQ(Le32(emf, polygon + 24), 3u + 19u + 1u);
    EXPECT_EQ(Le32(emf, polygon + 28 + 8), 2000u);          // (100, 0) pt from the corner: a corner, not cut
    EXPECT_EQ(Le32(emf, polygon + 28 + 16 + 4), 1600u);     // (50, 80) pt
}

// Out and back along one line encloses nothing. No picture comes out; the fill is passed on as
// fFilled 1 in a single drawing object.
TEST(RtfShapes, FillsWithoutAreaStayDrawingObjects) {
    const std::wstring v = Shapes(Graphic({Straight({0, 0}, {100, 0}), Straight({100, 0}, {0, 0})},
                                          CLayout(0, 0, 100, 0), true));
    EXPECT_EQ(Count(v, L"emfblip"), 0u);
    EXPECT_EQ(Count(v, L"{\\shp "), 1u);
    EXPECT_NE(v.find(L"{\\sn fFilled}{\\sv 1}"), std::wstring::npos);
}

TEST(RtfShapes, RoutingOfOpenAndFilledPaths) {
    struct Case {
        const char* name;
        std::vector<CLineObject*> segs;
        bool fill;
        // Counts drawing objects alone, so a fill written as a picture has 0 here.
        size_t shapes;
        std::vector<std::wstring> counts;  // "8;N" of each shape in order
        bool closed;
    };
    std::vector<Case> cases;
    // A fill with an area is a picture of its path.
    cases.push_back(
        {"two filled segments", {Straight({0, 0}, {10, 0}), Straight({10, 0}, {10, 10})}, true, 0, {}, false});
    cases.push_back({"open three",
                     {Straight({0, 0}, {10, 0}), Straight({10, 0}, {10, 10}), Straight({10, 10}, {20, 20})},
                     false,
                     3,
                     {L"8;2", L"8;2", L"8;2"},
                     false});
    // Curves that follow each other are joined: 2 * 19 samples make the 38. The straight segment
    // breaks the run and keeps 2 points, and the last curve stands alone with 19.
    cases.push_back({"curve curve straight curve",
                     {Curve({0, 0}, {1, 5}, {4, 5}, {5, 0}), Curve({5, 0}, {6, 5}, {9, 5}, {10, 0}),
                      Straight({10, 0}, {20, 0}), Curve({20, 0}, {21, 5}, {24, 5}, {25, 3})},
                     false,
                     3,
                     {L"8;38", L"8;2", L"8;19"},
                     false});
    // The last end (10, 0) lies level with the start (0, 0), not on it, and the path is still
    // expected as one closed shape of 3 * 19 points.
    cases.push_back({"unfilled closed outline",
                     {Straight({0, 0}, {10, 0}), Straight({10, 0}, {10, 10}), Straight({10, 10}, {10, 0})},
                     false,
                     1,
                     {L"8;57"},
                     true});
    for (Case& c : cases) {
        const std::wstring v = Shapes(Graphic(c.segs, CLayout(0, 0, 25, 10), c.fill));
        // A drawing object has a blank after \shp and a picture's shape has none, which is how
        // this count tells them apart.
        EXPECT_EQ(Count(v, L"{\\shp "), c.shapes) << c.name;
        size_t at = 0;
        for (const std::wstring& n : c.counts) {
            at = v.find(L"{\\sn pVerticies}{\\sv ", at);
            ASSERT_NE(at, std::wstring::npos) << c.name;
            EXPECT_EQ(Between(v, L"{\\sn pVerticies}{\\sv ", L";(", at), n) << c.name;
            // Leaves the marker just read, or the next search would find the same shape again.
            ++at;
        }
        EXPECT_EQ(Count(v, L"24577"), c.closed ? 1u : 0u) << c.name;
        const size_t pictures = c.fill ? 1u : 0u;
        EXPECT_EQ(Count(v, L"\\emfblip"), pictures) << c.name;
        EXPECT_EQ(Count(v, L"\\shpz0"), c.shapes + pictures) << c.name;
        // Each piece carries the box of the whole graphic, 25 * 20 = 500 by 10 * 20 = 200, and not
        // that of its own segments.
        EXPECT_EQ(Count(v, L"\\shpleft0\\shptop0\\shpright500\\shpbottom200"), c.shapes + pictures) << c.name;
    }
}

TEST(RtfShapes, UnstrokedAndEmptyGraphics) {
    CGraphicsLine* g = Graphic({Straight({0, 0}, {10, 0})}, CLayout(0, 0, 10, 0), false);
    g->m_vecLineObjects[0]->m_bStroke = false;
    const std::wstring v = Shapes(g);
    EXPECT_NE(v.find(L"{\\sn fLine}{\\sv 0}}\n{\\sp{\\sn lineType}{\\sv 0}}\n{\\sp{\\sn lineColor}{\\sv 0}}"),
              std::wstring::npos);
    EXPECT_EQ(Count(v, L"fillColor"), 0u);
    // With no segments the fill decides: a filled graphic still writes an empty group, an unfilled
    // one writes nothing.
    EXPECT_EQ(Shapes(Graphic({}, CLayout(), true)), L"\n{\\shp }");
    EXPECT_EQ(Shapes(Graphic({}, CLayout(), false)), L"");
}

// 0.34996 * 20 is 6.9992: the current generation makes it 7, the second cuts it toward zero, to 6
// or -6. The other values come out the same in both.
TEST(RtfShapes, TwipsOfBothGenerations) {
    struct Case {
        float points;
        int current, second;
    } cases[] = {{0.34996f, 7, 6}, {-0.34996f, -7, -6}, {10, 200, 200}, {0.3f, 6, 6}, {-0.6f, -12, -12}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RtfFlavor::current().twips(c.points), c.current) << c.points;
        EXPECT_EQ(RtfFlavor::second().twips(c.points), c.second) << c.points;
    }
    const std::wstring old =
        Shapes(Graphic({Straight({0, 0}, {0.34996f, 0})}, CLayout(0, 0, 0.34996f, 0), false), RtfFlavor::second());
    // The backslash after the 6 shows that the number ends there.
    EXPECT_NE(old.find(L"\\shpright6\\"), std::wstring::npos);
    EXPECT_NE(old.find(L"(6,0);"), std::wstring::npos);
}

TEST(RtfShapes, ColourIntegersAreBlueGreenRed) {
    EXPECT_EQ(RTFGraphics::ConvertRGBColor(CColor(255, 0, 0, 255)), 255);
    EXPECT_EQ(RTFGraphics::ConvertRGBColor(CColor(0, 0, 255, 255)), 16711680);
    // One byte each: 196608 + 512 + 1 = 197121. The alpha of 255 has no part in it.
    EXPECT_EQ(RTFGraphics::ConvertRGBColor(CColor(1, 2, 3, 255)), 3 * 65536 + 2 * 256 + 1);
}

// A picture is a drawing object of picture kind behind the text, exactly
// over the image's box: a reader draws a text-box frame holding it in front
// of the text, and stretches the picture over the frame's larger box.
TEST(RtfPictures, PictureGroupAndShapeBehindTheText) {
    CImage image;
    // The first byte has to keep its leading zero, 0a, and the second comes out in lower case, ff.
    static unsigned char bytes[] = {0x0A, 0xFF};
    image.m_layout = CLayout(100, 200, 50, 20);
    image.m_pData = bytes;
    image.m_nDataLen = 2;
    const std::wstring picture = RTFImage().GetImageObject(image);
    image.m_pData = nullptr;  // not ours to free
    EXPECT_EQ(picture,
              L"{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0"
              L"\\picwgoal1000\\pichgoal400\\jpegblip\n0aff}");
    auto numbers = Counting();
    const std::wstring shape = RTFGraphics().GetPictureShapeStr(100, 200, 150, 220, picture, 3, numbers);
    EXPECT_EQ(shape, L"\n{\\shp{\\*\\shpinst\\shpleft2000\\shptop4000\\shpright3000\\shpbottom4400\n"
                     L"\\shpfhdr0\\shpwr3\\shpwrk0\\shpfblwtxt1\\shplid1000\\shpz3\n\\shpbxpage\\shpbypage"
                     L"\n{\\sp{\\sn shapeType}{\\sv 75}}\n{\\sp{\\sn fLine}{\\sv 0}}"
                     L"\n{\\sp{\\sn fBehindDocument}{\\sv 1}}\n{\\sp{\\sn pib}{\\sv " +
                         picture + L"}}}}");
    EXPECT_EQ(InstructionText(shape), L"");
    EXPECT_EQ(RTFImage::TranslatePictureData(nullptr, 0), L"");
    // The pointer is null since the reset above; with the length at 0 as well, no digits are
    // expected.
    image.m_nDataLen = 0;
    EXPECT_EQ(Between(RTFImage().GetImageObject(image), L"\\jpegblip\n", L"}"), L"");
}

TEST(RtfPictures, TextBoxFrame) {
    auto numbers = Counting();
    // Unlike a picture's shape, the frame is larger than the box asked for: right is 150 * 20 + 60
    // = 3060, bottom 220 * 20 + 120 = 4520. The text box takes the counter's next number, 1001,
    // after the shape's 1000.
    const std::wstring frame =
        RTFGraphics().GetImageFrameStr(100, 200, 150, 220, L"\\pard boxed\\par", FrameTextFlow{}, 3, numbers);
    EXPECT_EQ(frame.rfind(L"\n{\\shp{\\*\\shpinst\\shpleft2000\\shptop4000\\shpright3060\\shpbottom4520\n"
                          L"\\shpfhdr0\\shpwr3\\shpwrk0\\shpfblwtxt1\\shplid1000\\shpz3\n\\shpbxpage\\shpbypage"
                          L"\n{\\sp{\\sn shapeType}{\\sv 1}}\n{\\sp{\\sn lTxid}{\\sv 1001}}",
                          0),
              0u);
    EXPECT_NE(
        frame.find(L"{\\sp{\\sn fBehindDocument}{\\sv 1}}\n{\\shptxt\\pard\\plain\\ql\\li0\\ri0\\widctlpar"
                   L"\\slmult0\\sl400\\pvpara\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\pard boxed"),
        std::wstring::npos);
    EXPECT_EQ(frame.substr(frame.size() - 8), L"\\par}}}\n");
    EXPECT_EQ(Count(frame, L"txflTextFlow"), 0u);
}

TEST(RtfPictures, RotatedBoxesFlowVertically) {
    struct Case {
        FrameTextFlow flow;
        // Null where the property has to be missing: without rotation, or at 400, beyond a full
        // turn.
        const wchar_t* expected;
    } cases[] = {{{true, 90}, L"{\\sv 2}"},
                 {{true, 270}, L"{\\sv 3}"},
                 {{true, 360}, L"{\\sv 3}"},
                 {{false, 0}, nullptr},
                 {{true, 400}, nullptr}};
    for (const Case& c : cases) {
        auto numbers = Counting();
        const std::wstring frame = RTFGraphics().GetImageFrameStr(0, 0, 10, 10, L"", c.flow, 0, numbers);
        if (c.expected)
            EXPECT_NE(frame.find(std::wstring(L"{\\sn txflTextFlow}") + c.expected), std::wstring::npos);
        else
            EXPECT_EQ(Count(frame, L"txflTextFlow"), 0u) << Narrow(frame);
    }
}
