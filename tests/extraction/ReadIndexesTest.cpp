// The page read asks indexes where its rules read as scans of everything
// for everything: which covers hide a span, which glyphs a clip cut away,
// which commands are fake bold, which block a line joins, which style a
// text takes, whether a white fill lies over paint, which paths a redraw
// leaves out, which flows a word's copy is looked for in, what a link lies
// on. Each answers exactly as the scan does: checked here against the scan
// on generated pages and tables of shapes, ties, boxes pointing the wrong
// way and coordinates that are not numbers included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "Common/RectHelper.h"
#include "builder/ContentBuilder.h"
#include "builder/Links.h"
#include "builder/SpanFacts.h"
#include "engine/DisplayRecorder.h"
#include "engine/DrawCapture.h"
#include "engine/EngineDoc.h"
#include "engine/PageCapture.h"
#include "engine/TextCapture.h"
#include "support/TestSupport.h"

using namespace nsDvEngine;
using nsPDFData::CGraphicsLine;
using nsPDFData::CImage;
using nsPDFData::CLayout;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A page of the given content, resources and further objects (from 5 on),
// Helvetica as /F1.
std::string Page(const std::string& content, const std::string& resources = "",
                 const std::vector<std::string>& more = {}, int width = 612, int height = 792) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
            "] /Resources << /Font << /F1 4 0 R >> " + resources + " >> /Contents " +
            std::to_string(5 + more.size()) + " 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    objects.insert(objects.end(), more.begin(), more.end());
    objects.push_back(dvtest::PdfStream(content));
    return dvtest::PdfFromObjects(objects);
}

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// One page captured as the page read captures it, under a pass of its own.
class CapturedPage {
public:
    explicit CapturedPage(const std::string& pdf) {
        dvtest::WriteFile(m_scratch / "page.pdf", pdf);
        m_ctx = NewContext();
        m_ok = OpenPdf(m_ctx, (m_scratch / "page.pdf").string(), "", &m_doc) == 1;
        m_pass = std::make_unique<CEnginePass>(m_state);
        ResetCaptureSwitches();
        m_cap = std::make_unique<sPageCapture>();
        if (m_ok) m_ok = CapturePage(m_ctx, m_doc, 0, sCaptureOptions{}, &m_fonts, m_cap.get()) == emCaptureOk;
    }
    ~CapturedPage() {
        m_cap.reset();
        m_pass.reset();
        fz_drop_document(m_ctx, m_doc);
        DropContext(m_ctx);
    }
    bool ok() const { return m_ok; }
    fz_context* ctx() const { return m_ctx; }
    sPageCapture& cap() { return *m_cap; }

private:
    dvtest::ScratchDir m_scratch;
    fz_context* m_ctx = nullptr;
    fz_document* m_doc = nullptr;
    bool m_ok = false;
    sEngineState m_state;
    std::unique_ptr<CEnginePass> m_pass;
    sDocFontState m_fonts;
    std::unique_ptr<sPageCapture> m_cap;
};

}  // namespace

// ---- what the capture says of a span -------------------------------------

TEST(ReadIndexes, ClippedGlyphsAndBoldCommandsAsTheirWalks) {
    std::mt19937 rng(3);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ResetCaptureSwitches();
        // Ascending as the replay makes them, or, every third round, in any
        // order (the walk's rules decide then too).
        const bool shuffled = round % 3 == 2;
        int cmd = 0;
        for (int e = 0; e < 60; ++e) {
            cmd = shuffled ? int(rng() % 40) : cmd + int(rng() % 3);
            std::vector<unsigned short> glyphs;
            unsigned short g = 0;
            for (int k = int(rng() % 6); k > 0; --k) {
                g = shuffled ? (unsigned short)(rng() % 12) : (unsigned short)(g + rng() % 3);
                addClippedGlyph(cmd, g);
            }
            if (rng() % 2) addBoldText(cmd);
        }
        const nsDvBuilder::CClippedGlyphs clipped(Engine().clippedText);
        const nsDvBuilder::CBoldCommands bold(Engine().boldText);
        for (int c = -1; c < 130; ++c) {
            bool walked = false;
            for (int b : Engine().boldText) {
                if (b > c) break;
                if (b == c) walked = true;
            }
            ASSERT_EQ(bold.bold(c), walked) << "command " << c;
            for (unsigned short i = 0; i < 14; ++i)
                ASSERT_EQ(clipped.clipped(c, i), isGlyphClipped(c, i)) << "command " << c << " glyph " << i;
        }
    }
    ResetCaptureSwitches();
}

TEST(ReadIndexes, CoversHideAsTheScanOfEveryCover) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(0, 500), size(-5, 80);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        nsPDFData::CTextPage page;
        std::vector<CGraphicsLine*> rects;
        std::vector<std::unique_ptr<CGraphicsLine>> own;
        for (int i = 0; i < 150; ++i) {
            CLayout box(at(rng), at(rng), size(rng), size(rng));
            if (i % 37 == 0) box.pos.x = kNaN;
            if (i % 2) {
                auto* im = new CImage();
                im->m_layout = box;
                im->m_iCmdSeqNum = int(rng() % 300);
                im->m_bEffect = rng() % 4 == 0;
                page.m_lstImages.push_back(im);
            } else {
                own.push_back(std::make_unique<CGraphicsLine>());
                own.back()->m_layout = box;
                own.back()->m_iCmdSeqNum = int(rng() % 300);
                own.back()->m_bClip = rng() % 4 == 0;
                rects.push_back(own.back().get());
            }
        }
        std::vector<int> seeThrough;
        for (int c = 0; c < 300; ++c)
            if (rng() % 5 == 0) seeThrough.push_back(c);
        const nsDvBuilder::CCovers covers(&page, rects, seeThrough);
        for (int q = 0; q < 400; ++q) {
            const CLayout span(at(rng), at(rng), std::fabs(size(rng)) / 4, std::fabs(size(rng)) / 8);
            const int cmd = int(rng() % 300);
            ASSERT_EQ(covers.hides(span, cmd), nsDvBuilder::SpanUnderImage(&page, rects, span, cmd, seeThrough))
                << "question " << q;
        }
    }
}

// ---- the text capture -----------------------------------------------------

namespace {

struct SLineSeen {
    int firstSeq;
    size_t block;
    fz_rect box;
    float size;
};

// The lines of the capture with the block each joined, in the order the
// capture closed them (their first span's number).
std::vector<SLineSeen> LinesInOrder(const CTextCapturePage& text) {
    std::vector<SLineSeen> out;
    for (size_t b = 0; b < text.blocks.size(); ++b)
        for (const sTextLine& l : text.blocks[b].lines) {
            int first = -1;
            for (const sTextSpan& s : l.spans)
                if (s.seq >= 0) {
                    first = s.seq;
                    break;
                }
            float size = 1.0f;
            if (!l.spans.front().chars.empty() && l.spans.front().style) size = l.spans.front().style->size;
            out.push_back({first, b, l.bbox, size});
        }
    std::sort(out.begin(), out.end(), [](const SLineSeen& a, const SLineSeen& b) { return a.firstSeq < b.firstSeq; });
    return out;
}

}  // namespace

// Scattered labels of many sizes, a third of them turned, among paragraphs:
// each line joins the block the scan of every block made so far would give.
TEST(ReadIndexes, LinesJoinTheBlocksTheScanOfEveryBlockGives) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> x(20, 560), y(20, 770), angle(0, 6.283);
    std::string content = "0 g\n";
    for (int i = 0; i < 1500; ++i) {
        const double s = 3 + double(rng() % 12);
        if (i % 3 == 2) {
            const double a = angle(rng);
            content += "BT /F1 " + Num(s) + " Tf " + Num(std::cos(a)) + " " + Num(std::sin(a)) + " " +
                       Num(-std::sin(a)) + " " + Num(std::cos(a)) + " " + Num(x(rng)) + " " + Num(y(rng)) +
                       " Tm (w" + std::to_string(i) + ") Tj ET\n";
        } else if (i % 10 == 0) {
            // A paragraph of lines one below another.
            const double px = x(rng), py = y(rng);
            content += "BT /F1 " + Num(s) + " Tf " + Num(s * 1.2) + " TL " + Num(px) + " " + Num(py) +
                       " Td (first line) Tj (second line) ' (third one) ' ET\n";
        } else {
            content += "BT /F1 " + Num(s) + " Tf " + Num(x(rng)) + " " + Num(y(rng)) + " Td (l" + std::to_string(i) +
                       ") Tj ET\n";
        }
    }
    CapturedPage page(Page(content));
    ASSERT_TRUE(page.ok());
    const std::vector<SLineSeen> lines = LinesInOrder(*page.cap().text);
    ASSERT_GT(lines.size(), 1500u);
    std::vector<fz_rect> blocks;  // the scan's blocks, by their order of making
    std::vector<size_t> madeAs;   // the capture's block for each of the scan's
    for (const SLineSeen& ln : lines) {
        ASSERT_GE(ln.firstSeq, 0);
        const float s = ln.size;
        size_t target = blocks.size();
        for (size_t i = 0; i < blocks.size(); ++i) {
            const fz_rect& b = blocks[i];
            const float gap = ln.box.y0 - b.y1;
            if (b.x1 >= ln.box.x0 && ln.box.x1 >= b.x0 && gap > -1.5f * s && gap < 0.5f * s &&
                std::fabs(ln.box.x0 - b.x0) < (b.x1 - b.x0) / 2) {
                target = i;
                break;
            }
        }
        if (target == blocks.size()) {
            blocks.push_back(ln.box);
            madeAs.push_back(ln.block);
        } else {
            blocks[target] = fz_union_rect(blocks[target], ln.box);
        }
        ASSERT_EQ(madeAs[target], ln.block) << "line " << ln.firstSeq;
    }
    EXPECT_EQ(blocks.size(), page.cap().text->blocks.size());
}

// Text of a few sizes filled in colours that differ by less than the
// match and by more, then stroked and invisible (which ask for no colour):
// each takes the style the scan of the sheet gives.
TEST(ReadIndexes, TextTakesTheStyleTheScanOfTheSheetGives) {
    std::mt19937 rng(13);
    // Away from where a component's byte changes, so that the file's
    // numbers and the test's give the same bytes.
    const double shades[] = {0.203, 0.2034, 0.2038, 0.215, 0.503, 0.5039, 0.903};
    const int sizes[] = {9, 10, 12};
    struct SAsked {
        int size;
        double rgb[3];
        bool colour;
    };
    std::vector<SAsked> asked;  // by text command
    std::string content;
    for (int i = 0; i < 600; ++i) {
        SAsked a{sizes[rng() % 3], {shades[rng() % 7], shades[rng() % 7], shades[rng() % 7]}, rng() % 4 != 0};
        const int mode = a.colour ? 0 : (rng() % 2 ? 1 : 3);
        char colour[96];
        std::snprintf(colour, sizeof colour, "%.4f %.4f %.4f rg ", a.rgb[0], a.rgb[1], a.rgb[2]);
        content += std::string(colour) + "BT " + std::to_string(mode) + " Tr /F1 " + std::to_string(a.size) + " Tf " +
                   Num(20 + (i % 10) * 55) + " " + Num(770 - (i / 10) * 12) + " Td (t" + std::to_string(i) + ") Tj ET\n";
        asked.push_back(a);
    }
    CapturedPage page(Page(content));
    ASSERT_TRUE(page.ok());
    // The spans of each command, by command number (the i-th text command
    // is the i-th node that holds text).
    std::vector<int> textCommands;
    for (size_t n = 0; n < page.cap().list->nodes.size(); ++n) {
        const int kind = page.cap().list->nodes[n].kind;
        if (kind == emNodeFillText || kind == emNodeStrokeText || kind == emNodeIgnoreText) textCommands.push_back(int(n + 1));
    }
    ASSERT_EQ(textCommands.size(), asked.size());
    // The scan: the sheet, newest first.
    struct SStyle {
        float size;
        double rgb[3];
        int id;
    };
    std::list<SStyle> sheet;
    int next = 0;
    std::vector<int> expected;
    for (const SAsked& a : asked) {
        double rgb[3] = {-2, 0, 0};
        if (a.colour)
            for (int k = 0; k < 3; ++k) {
                const int c = std::clamp(int(float(a.rgb[k]) * 255.0f), 0, 255);
                rgb[k] = double(((c * 255) >> 8) * 255 / 255) / 255.0;
            }
        const SStyle* found = nullptr;
        for (const SStyle& s : sheet) {
            if (s.size != float(a.size)) continue;
            if (rgb[0] < -1 || (std::fabs(rgb[0] - s.rgb[0]) < 0.001 && std::fabs(rgb[1] - s.rgb[1]) < 0.001 &&
                                std::fabs(rgb[2] - s.rgb[2]) < 0.001)) {
                found = &s;
                break;
            }
        }
        if (!found) {
            sheet.push_front({float(a.size), {rgb[0], rgb[1], rgb[2]}, next++});
            found = &sheet.front();
        }
        expected.push_back(found->id);
    }
    size_t checked = 0;
    for (const sTextBlock& b : page.cap().text->blocks)
        for (const sTextLine& l : b.lines)
            for (const sTextSpan& s : l.spans) {
                if (s.cmd < 0) continue;
                const size_t i = size_t(std::find(textCommands.begin(), textCommands.end(), s.cmd) - textCommands.begin());
                ASSERT_LT(i, asked.size());
                ASSERT_EQ(s.style->id, expected[i]) << "text command " << i;
                ++checked;
            }
    EXPECT_GE(checked, asked.size());
}

// ---- the draw capture -------------------------------------------------------

// Rows shaded grey and white in turn, white cells over grey ones drawn
// before and after them: a white fill shows only over paint made before it.
TEST(ReadIndexes, WhiteFillsShowOverPaintMadeBeforeThem) {
    std::string content;
    struct SCell {
        bool white, overPaint;
    };
    std::vector<SCell> cells;
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 8; ++c) {
            const std::string box = Num(40 + c * 60) + " " + Num(760 - r * 12) + " 60 12 re f\n";
            if (r % 2 == 0) {
                content += "0.8 g " + box;
                cells.push_back({false, false});
            } else {
                content += "1 g " + box;  // touches the grey rows by an edge only
                cells.push_back({true, false});
            }
        }
    // White boxes inside grey cells of the first row (painted before), and
    // grey boxes then white boxes where nothing was before.
    for (int c = 0; c < 8; ++c) {
        content += "1 g " + Num(45 + c * 60) + " 762 40 8 re f\n";
        cells.push_back({true, true});
    }
    CapturedPage page(Page(content));
    ASSERT_TRUE(page.ok());
    std::vector<const fz_graphic*> graphics;
    for (const fz_graphic* g = page.cap().graphics; g; g = g->next)
        if (g->lines) graphics.push_back(g);
    ASSERT_EQ(graphics.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(graphics[i]->visible, cells[i].white && !cells[i].overPaint ? 0 : 1);
    }
}

// A line chart: one stroked line of many points over the area under it
// filled as one path; then strokes after a fill they do not pair with.
TEST(ReadIndexes, LongSubpathsKeepTheirSegmentsAndStrokesPairOnlyWithTheirFill) {
    constexpr int kPoints = 3000;
    std::string line = "0 0 1 RG 0.5 w 40 400 m";
    for (int i = 1; i < kPoints; ++i) line += " " + Num(40 + i * 0.18) + " " + Num(400 + (i % 7) * 3) + " l";
    line += " S\n";
    const std::string content = "0.8 g 40 100 500 200 re f\n" + line + "0 G 100 50 m 200 50 l S 100 60 m 200 60 l S\n";
    CapturedPage page(Page(content));
    ASSERT_TRUE(page.ok());
    std::vector<const fz_graphic*> graphics;
    for (const fz_graphic* g = page.cap().graphics; g; g = g->next)
        if (g->lines) graphics.push_back(g);
    ASSERT_EQ(graphics.size(), 4u);
    // The fill keeps its own segments: no stroke came to it.
    for (const fz_line* l = graphics[0]->lines; l; l = l->next) EXPECT_EQ(l->stroke, 0);
    // The chart's line: every segment, in the order drawn, each from where
    // the one before ended.
    int n = 0;
    const fz_line* before = nullptr;
    for (const fz_line* l = graphics[1]->lines; l; before = l, l = l->next, ++n) {
        EXPECT_EQ(l->stroke, 1);
        if (before) {
            ASSERT_FLOAT_EQ(l->start.x, before->end.x) << n;
            ASSERT_FLOAT_EQ(l->start.y, before->end.y) << n;
        }
        EXPECT_FLOAT_EQ(l->bbox[0], std::min(l->start.x, l->end.x));
        EXPECT_FLOAT_EQ(l->bbox[2], std::max(l->start.x, l->end.x) + l->width);
    }
    EXPECT_EQ(n, kPoints - 1);
    EXPECT_EQ(graphics[2]->filled, 0);
    EXPECT_EQ(graphics[3]->filled, 0);
}

// A redraw without the table rules leaves out the paths the walk of the
// rule list finds, whether the list is in order or not.
TEST(ReadIndexes, ARedrawLeavesOutTheListedRules) {
    std::string content = "0 G 1 w\n";
    for (int i = 0; i < 300; ++i) content += Num(40 + i) + " 100 m " + Num(40 + i) + " 700 l S\n";
    CapturedPage page(Page(content));
    ASSERT_TRUE(page.ok());
    std::vector<fz_seqnum> seqs;
    for (const sDisplayNode& n : page.cap().list->nodes)
        if (n.kind == emNodeStrokePath) seqs.push_back(n.seq);
    ASSERT_EQ(seqs.size(), 300u);
    for (bool sorted : {true, false}) {
        SCOPED_TRACE(sorted);
        Engine().tableLines.clear();
        std::vector<fz_seqnum> rules;
        for (size_t i = 0; i < seqs.size(); i += 3) rules.push_back(seqs[i]);
        if (!sorted) std::reverse(rules.begin(), rules.end());
        for (fz_seqnum s : rules) addTableLines(s, CLayout());
        std::vector<fz_seqnum> expected;
        for (fz_seqnum s : seqs)
            if (!isTableLine(s)) expected.push_back(s);
        Engine().drawTableLine = 0;
        const float scale = Engine().renderDpi / 72.0f;
        const fz_irect whole = fz_round_rect(fz_transform_rect(page.cap().bounds, fz_scale(scale, scale)));
        fz_pixmap* pix = fz_new_pixmap_with_bbox(page.ctx(), fz_device_rgb(page.ctx()), whole, nullptr, 0);
        fz_device* dev = NewDrawCaptureDevice(page.ctx(), pix);
        RunDisplayList(page.ctx(), page.cap().list, dev, fz_scale(scale, scale));
        fz_close_device(page.ctx(), dev);
        std::vector<fz_seqnum> drawn;
        fz_graphic* chain = TakeCapturedGraphics(dev);
        for (fz_graphic* g = chain; g; g = g->next)
            if (drawn.empty() || drawn.back() != g->seq) drawn.push_back(g->seq);
        fz_free_graphic_chain(chain);
        fz_drop_device(page.ctx(), dev);
        fz_drop_pixmap(page.ctx(), pix);
        Engine().drawTableLine = 1;
        EXPECT_EQ(drawn, expected);
        // In order, as the page read sorts them, every listed rule is left
        // out; out of order, the walk's rule holds (it stops at the first
        // larger number).
        if (sorted) {
            EXPECT_EQ(drawn.size(), seqs.size() - rules.size());
        }
    }
    Engine().tableLines.clear();
}

// ---- links ------------------------------------------------------------------

namespace {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using nsPDFData::CycleLink;

// The attachment as a scan of every flow, text box and picture for every link.
void ScanAttachToLine(CycleLink* link, CTextLine* line, unsigned int& mark) {
    constexpr float kLinkEdgeSlack = 0.01f;
    CLayout area = link->m_layout;
    area.pos.x -= kLinkEdgeSlack;
    area.siz.sx += 2 * kLinkEdgeSlack;
    for (CTextBase* b : line->m_lstTextWords) {
        if (b->m_type != CTextBase::emWord) continue;
        CTextWord* w = (CTextWord*)b;
        if (!ContainRectOffset(area, w->m_layout)) continue;
        link->m_bUsed = true;
        w->m_link.m_iLinkType = link->m_iLinkType;
        w->m_link.m_strLinkTarget = link->m_strLinkTarget;
        if (link->m_iLinkType == 3) {
            if (link->m_nMarkNum == 0) link->m_nMarkNum = (int)mark++;
            w->m_link.m_nLinkPage = (unsigned int)link->m_nMarkNum;
        }
    }
}

void ScanAttachToTree(CycleLink* link, CTextBase* node, unsigned int& mark, int depth) {
    if (!node || depth > 8 || node->m_type == CTextBase::emWord) return;
    CTextLine* t = (CTextLine*)node;
    if (!HasCommonRect(t->m_layout, link->m_layout) && node->m_type != CTextBase::emTable) return;
    if (node->m_type == CTextBase::emLine) {
        ScanAttachToLine(link, t, mark);
        return;
    }
    for (CTextBase* c : t->m_lstTextLines) ScanAttachToTree(link, c, mark, depth + 1);
}

void ScanSetLinks(std::list<CycleLink*>& links, nsPDFData::CTextPage* page, unsigned int& mark) {
    for (CycleLink* link : links)
        for (CTextBase* flow : page->m_lstTextFlows) ScanAttachToTree(link, flow, mark, 0);
    for (CycleLink* link : links)
        for (nsPDFData::CTextBox* box : page->m_vecTextBoxes)
            if (box && box->m_pText && HasCommonRect(box->m_pText->m_layout, link->m_layout) &&
                box->m_pText->m_type == CTextBase::emLine)
                ScanAttachToLine(link, (CTextLine*)box->m_pText, mark);
    for (CycleLink* link : links) {
        if (link->m_bUsed) continue;
        for (nsPDFData::CImage* im : page->m_lstImages)
            if (ContainRect(link->m_layout, im->m_layout)) {
                im->m_link.m_iLinkType = link->m_iLinkType;
                im->m_link.m_strLinkTarget = link->m_strLinkTarget;
            }
    }
}

CTextLine* LineOfWords(std::mt19937& rng, float x, float y, int words, int& number) {
    auto* line = new CTextLine(CTextBase::emLine);
    for (int i = 0; i < words; ++i) {
        auto* w = new CTextWord();
        w->m_strText = std::to_wstring(number++);
        // A word whose height points up lies in a link farther up and down.
        w->m_layout = CLayout(x + float(i) * 30.0f, y, 20.0f + float(rng() % 6), i % 23 == 7 ? -6.0f : 10.0f);
        line->m_lstTextWords.push_back(w);
        line->m_layout = i == 0 ? w->m_layout : UnionRect(line->m_layout, w->m_layout);
    }
    return line;
}

// A page of paragraphs, a table, text boxes and pictures, the same for the
// same seed.
std::unique_ptr<nsPDFData::CTextPage> LinkedPage(unsigned seed) {
    std::mt19937 rng(seed);
    auto page = std::make_unique<nsPDFData::CTextPage>();
    int number = 0;
    for (int f = 0; f < 120; ++f) {
        auto* flow = new CTextLine(f % 17 == 0 ? CTextBase::emTable : CTextBase::emFlow);
        auto* block = new CTextLine(CTextBase::emBlock);
        const float x = float(rng() % 500), y = float(rng() % 750);
        // Now and then a long column, or long lines: the lists that are
        // asked by position.
        const int lines = f % 11 == 0 ? 40 : 3, words = f % 13 == 0 ? 45 : 4;
        for (int l = 0; l < lines; ++l)
            block->m_lstTextLines.push_back(LineOfWords(rng, x, y + float(l) * 12.0f, words, number));
        block->m_layout = UnionRect(((CTextLine*)block->m_lstTextLines.front())->m_layout,
                                    ((CTextLine*)block->m_lstTextLines.back())->m_layout);
        // A table's box says nothing of its cells: it is entered whatever its place.
        flow->m_layout = f % 17 == 0 ? CLayout(0, 0, 1, 1) : block->m_layout;
        flow->m_lstTextLines.push_back(block);
        page->m_lstTextFlows.push_back(flow);
    }
    for (int b = 0; b < 30; ++b) {
        auto* box = new nsPDFData::CTextBox();
        box->m_pText = LineOfWords(rng, float(rng() % 500), float(rng() % 750), 2, number);
        page->m_vecTextBoxes.push_back(box);
    }
    for (int i = 0; i < 80; ++i) {
        auto* im = new CImage();
        im->m_layout = CLayout(float(rng() % 550), float(rng() % 750), i % 13 == 0 ? -20.0f : 25.0f, 20.0f);
        page->m_lstImages.push_back(im);
    }
    return page;
}

std::list<CycleLink*> Links(unsigned seed) {
    std::mt19937 rng(seed);
    std::list<CycleLink*> links;
    for (int i = 0; i < 400; ++i) {
        auto* l = new CycleLink();
        l->m_layout = CLayout(float(rng() % 560) - 5.0f, float(rng() % 760) - 3.0f, float(rng() % 150), 8.0f + float(rng() % 30));
        if (i % 29 == 0) l->m_layout.siz.sx = -40.0f;
        l->m_iLinkType = 1 + int(rng() % 3);
        l->m_nLinkPage = l->m_iLinkType == 3 ? 1 + int(rng() % 2) : 0;
        l->m_strLinkTarget = L"t" + std::to_wstring(i);
        links.push_back(l);
    }
    return links;
}

std::wstring LinksOf(nsPDFData::CTextPage* page) {
    std::wstring out;
    std::function<void(CTextBase*)> walk = [&](CTextBase* n) {
        if (n->m_type == CTextBase::emWord) {
            const CTextWord* w = (const CTextWord*)n;
            out += w->m_strText + L":" + std::to_wstring(w->m_link.m_iLinkType) + w->m_link.m_strLinkTarget + L"#" +
                   std::to_wstring(w->m_link.m_nLinkPage) + L" ";
            return;
        }
        CTextLine* t = (CTextLine*)n;
        for (CTextBase* c : t->m_lstTextLines) walk(c);
        for (CTextBase* c : t->m_lstTextWords) walk(c);
    };
    for (CTextBase* f : page->m_lstTextFlows) walk(f);
    for (nsPDFData::CTextBox* b : page->m_vecTextBoxes) walk(b->m_pText);
    for (CImage* im : page->m_lstImages) out += L"[" + im->m_link.m_strLinkTarget + L"]";
    return out;
}

}  // namespace

TEST(ReadIndexes, LinksLandOnWhatTheScanOfEveryNodeFinds) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        auto indexed = LinkedPage(seed);
        auto scanned = LinkedPage(seed);
        std::list<CycleLink*> links = Links(seed), same = Links(seed);
        std::vector<std::list<CycleLink*>> perPage(2);
        unsigned int mark = 1, scanMark = 1;
        nsDvBuilder::SetLinks(links, indexed.get(), perPage, mark);
        ScanSetLinks(same, scanned.get(), scanMark);
        EXPECT_EQ(LinksOf(indexed.get()), LinksOf(scanned.get()));
        EXPECT_EQ(mark, scanMark);
        // Page links are filed under their page with the marks they took.
        std::vector<std::wstring> filed, expected;
        for (auto& page : perPage)
            for (CycleLink* l : page) filed.push_back(l->m_strLinkTarget + L"#" + std::to_wstring(l->m_nMarkNum));
        for (int p = 1; p <= 2; ++p)
            for (CycleLink* l : same)
                if (l->m_iLinkType == 3 && l->m_nLinkPage == p)
                    expected.push_back(l->m_strLinkTarget + L"#" + std::to_wstring(l->m_nMarkNum));
        EXPECT_EQ(filed, expected);
        EXPECT_GT(mark, 1u);
        for (auto& page : perPage)
            for (CycleLink* l : page) delete l;
        for (CycleLink* l : same) delete l;
    }
}
