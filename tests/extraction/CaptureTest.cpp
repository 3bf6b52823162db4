// The recording, replay, draw capture and text capture on fixture pages.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "engine/DisplayRecorder.h"
#include "engine/DrawCapture.h"
#include "engine/EngineDoc.h"
#include "engine/PageCapture.h"
#include "support/TestSupport.h"

using namespace nsDvEngine;

namespace {

std::string Fx(const std::string& name) { return dvtest::Fixture("extraction/" + name).string(); }

// One open fixture document with its own context.
class Doc {
public:
    explicit Doc(const std::string& name) {
        ctx = NewContext();
        pages = OpenPdf(ctx, Fx(name), "", &doc);
    }
    ~Doc() {
        fz_drop_document(ctx, doc);
        DropContext(ctx);
    }
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    int pages = 0;
};

// Captures one page as the page read does, at 120 dpi.
struct Captured {
    sPageCapture cap;
    sDocFontState fonts;
    int rc = -9;
    std::vector<fz_graphic*> graphics;  // in chain order
    std::vector<cd_image*> images;
};

void capture(Doc& d, int pageIndex, Captured& c, sCaptureOptions options = {}) {
    ResetCaptureSwitches();
    Engine().renderDpi = 120.0f;
    Engine().drawText = 0;
    c.rc = CapturePage(d.ctx, d.doc, pageIndex, options, &c.fonts, &c.cap);
    for (fz_graphic* g = c.cap.graphics; g; g = g->next)
        if (g->lines) c.graphics.push_back(g);
    for (cd_image* i = c.cap.images; i; i = i->next) c.images.push_back(i);
}

std::vector<const sTextSpan*> spans(const Captured& c) {
    std::vector<const sTextSpan*> out;
    for (const sTextBlock& b : c.cap.text->blocks)
        for (const sTextLine& l : b.lines)
            for (const sTextSpan& s : l.spans) out.push_back(&s);
    return out;
}

std::string spanText(const sTextSpan* s) {
    std::string t;
    for (const sTextChar& ch : s->chars) t += ch.c < 128 ? (char)ch.c : '?';
    return t;
}

// Everything a capture hands the content builder, as text: the graphics
// with their segments, the pictures, and the text spans with their boxes.
std::string Described(const Captured& c) {
    std::string out;
    auto num = [&](double v) { out += std::to_string(v) + ' '; };
    auto box = [&](const fz_bbox& b) { num(b.x0), num(b.y0), num(b.x1), num(b.y1); };
    for (fz_graphic* g = c.cap.graphics; g; g = g->next) {
        out += "graphic ";
        num(g->seq), num(g->cmd), num(g->filled), num(g->closed), num(g->clipped), num(g->visible);
        box(g->bbox), box(g->clip);
        for (float v : g->color) num(v);
        for (fz_line* l = g->lines; l; l = l->next) {
            num(l->start.x), num(l->start.y), num(l->end.x), num(l->end.y), num(l->stroke), num(l->width);
        }
        out += '\n';
    }
    for (cd_image* i = c.cap.images; i; i = i->next) {
        out += "image ";
        box(i->bbox), num(i->width), num(i->height), num(i->seq), num(i->cmd), num(i->effect);
        out += '\n';
    }
    for (const sTextSpan* s : spans(c)) {
        out += "span " + spanText(s) + ' ';
        num(s->bbox.x0), num(s->bbox.y0), num(s->bbox.x1), num(s->bbox.y1);
        out += '\n';
    }
    for (const fz_bbox& b : Engine().paintedArea) box(b);
    for (const sClippedGlyph& g : Engine().clippedText) num(g.cmdSeqNum), num(double(g.glyphs.size()));
    return out;
}

}  // namespace

TEST(Capture, FillAndStrokeShareOneGraphicNumber) {
    Doc d("fill_stroke_line.pdf");
    ASSERT_EQ(d.pages, 1);
    Captured c;
    capture(d, 0, c);
    ASSERT_EQ(c.rc, emCaptureOk);
    std::vector<const sDisplayNode*> paint;
    for (const sDisplayNode& n : c.cap.list->nodes)
        if (n.kind == emNodeFillPath || n.kind == emNodeStrokePath) paint.push_back(&n);
    ASSERT_EQ(paint.size(), 3u);
    EXPECT_EQ(paint[0]->kind, emNodeFillPath);
    EXPECT_EQ(paint[1]->kind, emNodeStrokePath);
    EXPECT_EQ(paint[0]->seq, paint[1]->seq);
    EXPECT_EQ(paint[2]->seq, paint[0]->seq + 1);

    // One graphic carries the fill and, on each segment, the stroke; then the line.
    ASSERT_EQ(c.graphics.size(), 2u);
    fz_graphic* rect = c.graphics[0];
    EXPECT_EQ(rect->filled, 1);
    EXPECT_EQ(rect->seq, paint[0]->seq);
    EXPECT_FLOAT_EQ(rect->color[0], 254);
    EXPECT_FLOAT_EQ(rect->color[1], 0);
    int segs = 0;
    for (fz_line* l = rect->lines; l; l = l->next, ++segs) {
        EXPECT_EQ(l->stroke, 1);
        EXPECT_FLOAT_EQ(l->color[2], 254);
        EXPECT_NEAR(l->width, 2.0f, 0.01f);
        EXPECT_EQ(l->ctrl1.x, l->start.x);  // straight: control points at the start
        EXPECT_EQ(l->ctrl2.y, l->start.y);
    }
    EXPECT_EQ(segs, 4);
    // The closing segment ends where the first began.
    fz_line* last = rect->lines;
    while (last->next) last = last->next;
    EXPECT_NEAR(last->end.x, rect->lines->start.x, 0.01);
    EXPECT_NEAR(last->end.y, rect->lines->start.y, 0.01);
    // Page points, y down: the rectangle spans 100..300 by 92..192.
    EXPECT_EQ(rect->bbox.x0, 99);   // grown by half the stroke width
    EXPECT_EQ(rect->bbox.y0, 91);
    fz_graphic* line = c.graphics[1];
    EXPECT_EQ(line->filled, 0);
    EXPECT_EQ(line->seq, paint[2]->seq);
    EXPECT_EQ(line->cmd, 0);  // stroke graphics keep command 0
    EXPECT_NEAR(line->lines->start.y, 292, 0.01);

    // Command numbers are node positions; the fill's graphic got its own.
    int fillPos = 0;
    for (size_t i = 0; i < c.cap.list->nodes.size(); ++i)
        if (&c.cap.list->nodes[i] == paint[0]) fillPos = (int)i + 1;
    EXPECT_EQ(rect->cmd, fillPos);
}

// A capture without its raster's pixels draws into a scratch buffer that is
// neither cleared nor kept; what it finds must not change, page after page
// (the buffer then holds the last page's drawing).
TEST(Capture, NoPixelsFindsWhatTheRasterFinds) {
    for (const char* name : {"draw_cases.pdf", "clip_cases.pdf", "pictures.pdf", "text_cases.pdf", "hiding.pdf",
                             "attributes.pdf", "rotate90.pdf", "two_pages.pdf"}) {
        SCOPED_TRACE(name);
        Doc d(name);
        ASSERT_GT(d.pages, 0);
        for (int round = 0; round < 2; ++round) {
            for (int page = 0; page < d.pages; ++page) {
                SCOPED_TRACE(page);
                Captured withPixels, without;
                // The drawing-order numbers run on from capture to capture:
                // both captures start from the same ones.
                const sEngineState numbers = Engine();
                capture(d, page, withPixels);
                ASSERT_EQ(withPixels.rc, emCaptureOk);
                ASSERT_NE(withPixels.cap.raster, nullptr);
                const std::string expected = Described(withPixels);
                sCaptureOptions noPixels;
                noPixels.rasterPixels = false;
                Engine().graphicSeqNum = numbers.graphicSeqNum;
                Engine().currGraphicSeqNum = numbers.currGraphicSeqNum;
                Engine().cmdSeqNum = numbers.cmdSeqNum;
                Engine().currTextSeqNum = numbers.currTextSeqNum;
                capture(d, page, without, noPixels);
                ASSERT_EQ(without.rc, emCaptureOk);
                EXPECT_EQ(without.cap.raster, nullptr);
                EXPECT_EQ(Described(without), expected);
            }
        }
    }
}

TEST(Capture, DrawCaseTable) {
    Doc d("draw_cases.pdf");
    ASSERT_EQ(d.pages, 15);
    // Page 1: white fill on an empty page.
    {
        Captured c;
        capture(d, 0, c);
        ASSERT_EQ(c.graphics.size(), 1u);
        EXPECT_EQ(c.graphics[0]->visible, 0);
        EXPECT_FLOAT_EQ(c.graphics[0]->color[0], 254);
        EXPECT_TRUE(Engine().paintedArea.empty());
    }
    // Page 2: the same over black is visible.
    {
        Captured c;
        capture(d, 1, c);
        ASSERT_EQ(c.graphics.size(), 2u);
        EXPECT_EQ(c.graphics[1]->visible, 1);
        EXPECT_EQ(Engine().paintedArea.size(), 1u);  // only the black one counts as paint
    }
    // Page 3: 2 x 100 closed fill -> one vertical segment of width 2.
    {
        Captured c;
        capture(d, 2, c);
        ASSERT_EQ(c.graphics.size(), 1u);
        fz_graphic* g = c.graphics[0];
        EXPECT_EQ(g->filled, 0);
        ASSERT_NE(g->lines, nullptr);
        EXPECT_EQ(g->lines->next, nullptr);
        EXPECT_NEAR(g->lines->start.x, 101, 0.01);
        EXPECT_NEAR(g->lines->end.x, 101, 0.01);
        EXPECT_NEAR(std::fabs(g->lines->end.y - g->lines->start.y), 100, 0.01);
        EXPECT_NEAR(g->lines->width, 2, 0.01);
        EXPECT_EQ(g->lines->stroke, 1);
        EXPECT_FLOAT_EQ(g->lines->color[2], 254);
    }
    // Pages 4-11: dash kinds.
    const int kinds[] = {3, 2, 4, 0, 1, 2, 3, 0};
    for (int i = 0; i < 8; ++i) {
        Captured c;
        capture(d, 3 + i, c);
        ASSERT_EQ(c.graphics.size(), 1u) << i;
        EXPECT_EQ(c.graphics[0]->lines->dash, kinds[i]) << "page " << 4 + i;
    }
    // Page 12: frame as outer and inner rectangle -> one clipped graphic.
    {
        Captured c;
        capture(d, 11, c);
        ASSERT_EQ(c.graphics.size(), 1u);
        EXPECT_EQ(c.graphics[0]->clipped, 1);
        EXPECT_EQ(c.graphics[0]->next, nullptr);
        EXPECT_NEAR(c.graphics[0]->clip.x0, 100, 1);
        EXPECT_NEAR(c.graphics[0]->clip.x1, 300, 1);
    }
    // Pages 13 and 14: a picture painted 1 x 1 pixel is not recorded, 1 x 2 is.
    {
        Captured c;
        capture(d, 12, c);
        EXPECT_TRUE(c.images.empty());
    }
    {
        Captured c;
        capture(d, 13, c);
        ASSERT_EQ(c.images.size(), 1u);
        EXPECT_NEAR(c.images[0]->width, 1, 0.01);
        EXPECT_NEAR(c.images[0]->height, 2, 0.01);
        EXPECT_EQ(c.images[0]->effect, 0);
        EXPECT_GT(c.images[0]->seq, 0);
    }
    // Page 15: a slanted triangle keeps its three segments.
    {
        Captured c;
        capture(d, 14, c);
        ASSERT_EQ(c.graphics.size(), 1u);
        int n = 0;
        for (fz_line* l = c.graphics[0]->lines; l; l = l->next) ++n;
        EXPECT_EQ(n, 3);
        EXPECT_EQ(c.graphics[0]->filled, 1);
    }
}

TEST(Capture, CapturedChannelAndValidation) {
    EXPECT_EQ(CaptureChannel(1.0f, 1.0f), 254);
    EXPECT_EQ(CaptureChannel(0.0f, 1.0f), 0);
    EXPECT_EQ(CaptureChannel(1.0f, 0.0f), 255);
    EXPECT_EQ(CaptureChannel(253.0f / 255.0f, 1.0f), 252);

    // One horizontal segment of width 2 gets a box 2 high.
    fz_graphic* g = fz_new_graphic();
    fz_line* l = fz_new_line();
    l->start = {30, 20};
    l->end = {10, 20};
    l->width = 2;
    fz_push_line(g, l);
    EXPECT_FLOAT_EQ(l->bbox[2], 32);
    EXPECT_FLOAT_EQ(l->bbox[3], 22);
    fz_calculate_grap_bbox(g);
    EXPECT_EQ(fz_validate_graphic(g), 0);
    EXPECT_EQ(g->bbox.x0, 10);
    EXPECT_EQ(g->bbox.y1, 22);
    fz_free_graphic(g);

    // A graphic made and never filled in keeps its start values.
    fz_graphic* e = fz_new_graphic();
    EXPECT_EQ(e->seq, -2);
    EXPECT_EQ(e->visible, 1);
    EXPECT_EQ(e->cmd, 0);
    fz_free_graphic(e);
}

TEST(Capture, TextSpansSpacesAndItemIndices) {
    Doc d("text_cases.pdf");
    ASSERT_EQ(d.pages, 3);
    {
        Captured c;
        capture(d, 0, c);
        auto s = spans(c);
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(spanText(s[0]), "a");
        EXPECT_EQ(spanText(s[1]), " ");
        EXPECT_EQ(spanText(s[2]), "b");
        EXPECT_EQ(s[1]->seq, -1);
        EXPECT_EQ(s[1]->cmd, -1);
        EXPECT_EQ(s[2]->seq, s[0]->seq + 1);
        EXPECT_EQ(s[2]->chars[0].index, 2);
        EXPECT_EQ(s[0]->cmd, s[2]->cmd);
        EXPECT_GT(s[0]->cmd, 0);
        // The fill colour over white: black.
        EXPECT_DOUBLE_EQ(s[0]->style->color[0], 0.0);
    }
    {
        Captured c;
        capture(d, 1, c);
        auto s = spans(c);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(spanText(s[0]), "fi");
        EXPECT_EQ(s[0]->chars[0].index, 0);
        EXPECT_EQ(s[0]->chars[1].index, 0);
        EXPECT_LT(s[0]->chars[0].bbox.x1, s[0]->chars[1].bbox.x1);
    }
    {
        // Render mode 2: fill then stroke of the same text is fake bold.
        Captured c;
        capture(d, 2, c);
        auto s = spans(c);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(spanText(s[0]), "Bold");
        EXPECT_EQ(s[0]->ignore, 0);
        EXPECT_EQ(s[1]->ignore, 1);
        ASSERT_EQ(Engine().boldText.size(), 1u);
        EXPECT_EQ(Engine().boldText[0], s[0]->cmd);
        EXPECT_EQ(s[1]->cmd, s[0]->cmd + 1);
    }
    {
        // Without the fake-bold switch both halves are extracted.
        Captured c;
        sCaptureOptions noFakeBold;
        noFakeBold.extractText = false;
        capture(d, 2, c, noFakeBold);
        auto s = spans(c);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[1]->ignore, 0);
        EXPECT_TRUE(Engine().boldText.empty());
    }
}

TEST(Capture, TextAndDrawReplaysNumberNodesAlike) {
    // A path wholly outside the page precedes the text: the draw replay paints
    // nothing for it, and the text keeps the same command number in both.
    Doc d("fill_stroke_line.pdf");
    Captured c;
    capture(d, 0, c);
    ASSERT_EQ(c.rc, emCaptureOk);
    // Count the nodes the draw replay sees by their command numbers.
    struct Counter {
        fz_device super;
        std::vector<int>* seen;
    };
    std::vector<int> seenText, seenDraw;
    auto run = [&](std::vector<int>& seen, fz_matrix m) {
        fz_context* ctx = d.ctx;
        Counter* dev = fz_new_derived_device(ctx, Counter);
        dev->seen = &seen;
        dev->super.fill_path = [](fz_context*, fz_device* dv, const fz_path*, int, fz_matrix, fz_colorspace*,
                                  const float*, float, fz_color_params) { ((Counter*)dv)->seen->push_back(Engine().cmdSeqNum); };
        dev->super.stroke_path = [](fz_context*, fz_device* dv, const fz_path*, const fz_stroke_state*, fz_matrix,
                                    fz_colorspace*, const float*, float,
                                    fz_color_params) { ((Counter*)dv)->seen->push_back(Engine().cmdSeqNum); };
        RunDisplayList(d.ctx, c.cap.list, &dev->super, m);
        fz_close_device(d.ctx, &dev->super);
        fz_drop_device(d.ctx, &dev->super);
    };
    run(seenText, fz_identity);
    run(seenDraw, fz_concat(fz_translate(5000, 5000), fz_scale(2, 2)));  // everything far off the raster
    EXPECT_EQ(seenText, seenDraw);
    ASSERT_EQ(seenText.size(), 3u);
}

TEST(Capture, ListFunctions) {
    ResetCaptureSwitches();
    EXPECT_FALSE(isTableLine(3));
    addTableLines(5, nsPDFData::CLayout(1, 2, 3, 4));
    addTableLines(5, nsPDFData::CLayout(9, 9, 9, 9));
    addTableLines(9, nsPDFData::CLayout());
    ASSERT_EQ(Engine().tableLines.size(), 2u);
    EXPECT_FLOAT_EQ(Engine().tableLines.front().rect.pos.x, 1);
    EXPECT_TRUE(isTableLine(9));
    EXPECT_FALSE(isTableLine(4));

    addClippedGlyph(3, 1);
    addClippedGlyph(3, 4);
    addClippedGlyph(3, 4);
    addClippedGlyph(7, 0);
    ASSERT_EQ(Engine().clippedText.size(), 2u);
    EXPECT_TRUE(isGlyphClipped(3, 4));
    EXPECT_FALSE(isGlyphClipped(3, 2));
    EXPECT_TRUE(isGlyphClipped(7, 0));
    EXPECT_FALSE(isGlyphClipped(5, 0));

    fz_bbox a{0, 0, 10, 10}, b{10, 0, 20, 10}, c{5, 5, 0, 0};
    EXPECT_FALSE(HasCommonPaintedArea(a, b));  // only an edge in common
    EXPECT_TRUE(HasCommonPaintedArea(a, c));   // corners given swapped
    ResetCaptureSwitches();
}

TEST(FontLoading, GlyphNameGuesses) {
    struct Case {
        const char* name;
        int hex;
        int expected;
    } cases[] = {
        {"65", 0, 65},        {"C012", 0, 12},   {"cid65", 0, 0},    {"g65", 0, 65},
        {"g65", 1, 0x65},     {"B7", 1, 0xB7},   {".notdef", 0, 0},  {"uni4E2D", 0, 0x4E2D},
        {"uni1F600", 0, 0},   {"zz", 1, 0},      {"abcdefgh", 0, 0},
    };
    for (const Case& c : cases) {
        sDocFontState st;
        st.bCheck = 1;  // style already examined
        st.hex = c.hex;
        EXPECT_EQ(GuessUnicodeFromGlyphName(st, c.name, nullptr), c.expected) << c.name << " hex " << c.hex;
    }
    // The style is examined once per document, on the first font needing it.
    sDocFontState st;
    const char* names[256] = {nullptr};
    names[1] = "a1F";
    EXPECT_EQ(GuessUnicodeFromGlyphName(st, "g65", names), 0x65);
    EXPECT_EQ(st.hex, 1);
    const char* plain[256] = {nullptr};
    plain[1] = "g65";
    EXPECT_EQ(GuessUnicodeFromGlyphName(st, "g65", plain), 0x65);  // no second look
    st.reset();
    EXPECT_EQ(GuessUnicodeFromGlyphName(st, "g65", plain), 65);

    int table[256];
    const char* enc[256] = {nullptr};
    enc[65] = "A";
    enc[66] = "uni4E2D";
    sDocFontState st2;
    EXPECT_TRUE(FillSimpleFontUnicode(st2, enc, table));
    EXPECT_EQ(table[0], 0x20);  // no glyph name: a space
    EXPECT_EQ(table[65], 'A');
    EXPECT_EQ(table[66], 0x4E2D);
    const char* listed[256] = {nullptr};
    listed[65] = "A";
    EXPECT_FALSE(FillSimpleFontUnicode(st2, listed, table));  // listed names never flag the font
}

TEST(FontLoading, DifferencesFontsGetGuessedValuesAndDocumentNames) {
    struct Case {
        const char* file;
        std::vector<int> text;
    } cases[] = {
        {"glyphnames.pdf", {'A', 0x4E2D}},
        {"glyphnames_hex.pdf", {'e', ' ', 0xB7}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.file);
        Doc d(cs.file);
        Captured c;
        capture(d, 0, c);
        ASSERT_EQ(c.rc, emCaptureOk);
        std::vector<int> got;
        const sTextSpan* first = nullptr;
        for (const sTextSpan* s : spans(c)) {
            if (!first) first = s;
            for (const sTextChar& ch : s->chars) got.push_back(ch.c);
        }
        EXPECT_EQ(got, cs.text);
        ASSERT_NE(first, nullptr);
        const sFontRecord* rec = c.fonts.find(first->style->font);
        ASSERT_NE(rec, nullptr);
        EXPECT_STREQ(rec->docName, "Helvetica");
        EXPECT_EQ(rec->guessed, 1);
    }
}

TEST(FontLoading, DocumentNameKeepsTheSubsetPrefix) {
    Doc d("letter.pdf");
    Captured c;
    capture(d, 0, c);
    auto s = spans(c);
    ASSERT_FALSE(s.empty());
    const sFontRecord* rec = c.fonts.find(s[0]->style->font);
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->docName, "ABCDEF+ArialMT");
    EXPECT_EQ(rec->guessed, 0);
}

TEST(Capture, OpenClipTests) {
    Doc d("clip_cases.pdf");
    ASSERT_EQ(d.pages, 3);
    const int expected[] = {1, 0};
    for (int i = 0; i < 2; ++i) {
        Captured c;
        capture(d, i, c);
        ASSERT_EQ(c.graphics.size(), 1u) << i;
        EXPECT_EQ(c.graphics[0]->clipped, expected[i]) << "page " << i + 1;
    }
    Captured c;
    capture(d, 2, c);
    ASSERT_EQ(c.images.size(), 1u);
    EXPECT_EQ(c.images[0]->effect, 1);
}
