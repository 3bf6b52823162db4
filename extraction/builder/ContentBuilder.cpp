/*
 * Turns what the engine captured from a page (shapes, images, text) into model objects hung on a
 * CTextPage. Shapes and images come as linked chains that are used up here, and the page's image
 * areas or the user's filter out what lies under them. Text goes span by span into words, then
 * into a line, a block and a flow, or into a text box when it runs vertically. The text pass reads
 * the page's images and the given rectangles to find covered spans, so the images have to be on
 * the page before it starts. A cancelled pass leaves a page that is only partly built.
 */
#include "builder/ContentBuilder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Common/RectHelper.h"
#include "builder/CombiningMarks.h"
#include "builder/FlowOrder.h"
#include "builder/RedrawnGlyphs.h"
#include "builder/SpanFacts.h"
#include "builder/WordPieces.h"
#include "Common/StringHelper.h"
#include "MuInterface/FontMatcherCall.h"
#include "engine/EngineDoc.h"
#include "engine/EngineUtil.h"

#include <mupdf/fitz.h>

namespace nsDvBuilder {

using nsPDFData::CColor;
using nsPDFData::CImage;
using nsPDFData::CLineObject;
using nsPDFData::CPoint;
using nsPDFData::CTextBase;
using nsPDFData::CTextBox;

namespace {
// A page of a million shapes takes a second to turn into the model: the
// pass's cancel is looked at every so many records. Cancelled, the page is
// dropped, and the records left are only freed.
constexpr size_t kRecordsPerCancelCheck = 4096;

// The count moves on each call and the abort flag is asked at 4096, 8192 and so on. The answer is
// false again on the next call, so callers have to keep a true one themselves.
bool cancelledAt(size_t& count) { return ++count % kRecordsPerCancelCheck == 0 && nsDvEngine::PassAborted(); }

double clamp255(float v) { return v < 0 ? 0.0 : v > 255 ? 255.0 : (double)v; }
CLayout boxLayout(const float* b) { return CLayout(b[0], b[1], b[2] - b[0], b[3] - b[1]); }
CLayout boxLayout(const fz_bbox& b) {
    return CLayout((float)b.x0, (float)b.y0, (float)(b.x1 - b.x0), (float)(b.y1 - b.y0));
}
}  // namespace

// ---- graphics --------------------------------------------------------------

void CreateFilledRectangleForSolidLine(CGraphicsLine* g) {
    // Only a graphic with a single segment is rewritten; with none or several it stays as it is.
    if (g->m_vecLineObjects.size() != 1) return;
    CLineObject* s = g->m_vecLineObjects[0];
    const float h = s->m_fWidth / 2;
    float x0 = std::min(s->m_ptStart.x, s->m_ptEnd.x), x1 = std::max(s->m_ptStart.x, s->m_ptEnd.x);
    float y0 = std::min(s->m_ptStart.y, s->m_ptEnd.y), y1 = std::max(s->m_ptStart.y, s->m_ptEnd.y);
    const float dx = x1 - x0, dy = y1 - y0;
    float W;
    // The stroke grows by half its width across its longer direction. A line from (10, 50) to
    // (110, 50) of width 8 becomes y 46 to 54, W 100, H 8; the same line upright becomes 8 wide
    // and 100 high. A slanted line becomes its bounding box grown in that one direction, and equal
    // extents take the second branch.
    if (dx > dy) {
        y0 -= h;
        y1 += h;
        W = dx;
    } else {
        x0 -= h;
        x1 += h;
        W = x1 - x0;
    }
    const float H = y1 - y0;
    // Alpha 0, together with m_bStroke false below, marks the edges as not stroked: the colour
    // shows through the caller's fill. Colour and dash are copied here because the segment is
    // deleted next.
    CColor color(s->m_strokeColor.r, s->m_strokeColor.g, s->m_strokeColor.b, 0);
    const int dash = s->m_iDashType;
    delete s;
    g->m_vecLineObjects.clear();
    // The edges run round the rectangle from its top left corner, each starting where the one
    // before ended. Their boxes are 1 thick and start on the edge, so those of the right and
    // bottom edges lie just outside the rectangle.
    struct Edge {
        float ax, ay, bx, by;
        CLayout box;
    } edges[4] = {{x0, y0, x1, y0, CLayout(x0, y0, W, 1)},
                  {x1, y0, x1, y1, CLayout(x1, y0, 1, H)},
                  {x1, y1, x0, y1, CLayout(x0, y1, W, 1)},
                  {x0, y1, x0, y0, CLayout(x0, y0, 1, H)}};
    for (const Edge& e : edges) {
        CLineObject* l = new CLineObject();
        l->m_ptStart = CPoint(e.ax, e.ay);
        l->m_ptEnd = CPoint(e.bx, e.by);
        l->m_ptControl1 = l->m_ptControl2 = l->m_ptStart;
        l->m_strokeColor = color;
        l->m_iDashType = dash;
        l->m_fWidth = 1.0f;
        l->m_bStroke = false;
        l->m_bCurve = false;
        l->m_layout = e.box;
        g->m_vecLineObjects.push_back(l);
    }
}

// Tells whether a graphic is kept, and may also change it: a simple straight shape reaching past
// the page has its points pulled onto it and its layout measured again. The layout must therefore
// be set before the call.
bool ValidGrap(CGraphicsLine* g, CTextPage* page) {
    const CLayout& l = g->m_layout;
    const float right = page->m_layout.pos.x + page->m_layout.siz.sx;
    const float bottom = page->m_layout.pos.y + page->m_layout.siz.sy;
    // Both extents must be under 1 for a shape to count as a speck; a hairline 200 long and 0.5
    // high stays.
    if (l.siz.sx < 1 && l.siz.sy < 1) return false;
    // All four conditions are needed, so a very long rule that is thin, or one starting on the
    // page, is not dropped here.
    if (l.pos.x < -100 && l.siz.sx > 10000 && l.pos.y < -100 && l.siz.sy > 10000) return false;
    if (l.pos.x >= 0 && l.pos.x + l.siz.sx <= right && l.pos.y >= 0 && l.pos.y + l.siz.sy <= bottom) return true;
    // Only shapes of 1, 4 or 5 straight segments, such as a line or a box outline, are cut. Moving
    // the points of a richer path or of a curve would bend it, so those are kept as drawn.
    const size_t n = g->m_vecLineObjects.size();
    if (n != 1 && n != 4 && n != 5) return true;
    for (CLineObject* s : g->m_vecLineObjects)
        if (s->m_bCurve) return true;
    // Each coordinate is clamped by itself. That is exact for level and upright lines, while a
    // slanted one changes its slope: on a page 600 wide, an end at (700, 300) moves to (600, 300).
    auto pull = [&](CPoint& p) {
        p.x = std::clamp(p.x, 0.0f, right);
        p.y = std::clamp(p.y, 0.0f, bottom);
    };
    // The new layout is the bare extent of the pulled points, without the half stroke width the
    // caller had added.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (CLineObject* s : g->m_vecLineObjects) {
        pull(s->m_ptStart);
        pull(s->m_ptEnd);
        s->m_ptControl1 = s->m_ptControl2 = s->m_ptStart;
        for (const CPoint& p : {s->m_ptStart, s->m_ptEnd}) {
            if (first) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                first = false;
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    g->m_layout = CLayout(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Takes over the chain: each record is freed on whichever path it leaves the loop, also after a
// cancel, so the caller must not use it afterwards.
void fz_set_page_graphic(fz_graphic* chain, CTextPage* page) {
    size_t looked = 0;
    bool cancelled = false;
    while (chain) {
        fz_graphic* G = chain;
        // The link is read before any branch can free the record that holds it.
        chain = chain->next;
        if (!cancelled) cancelled = cancelledAt(looked);
        if (!G->lines || cancelled) {
            fz_free_graphic(G);
            continue;
        }
        CGraphicsLine* g = new CGraphicsLine();
        if (G->clipped >= 1) {
            g->m_bClip = true;
            g->m_clipLayout = boxLayout(G->clip);
        } else {
            g->m_bClip = false;
        }
        // The widest stroke of the path, counted over its segments before any is filtered out; the
        // layout below is padded by half of it.
        float w = 0;
        for (fz_line* L = G->lines; L; L = L->next) {
            w = std::max(w, L->width);
            CLineObject* s = new CLineObject();
            s->m_ptStart = CPoint(L->start.x, L->start.y);
            s->m_ptEnd = CPoint(L->end.x, L->end.y);
            s->m_ptControl1 = CPoint(L->ctrl1.x, L->ctrl1.y);
            s->m_ptControl2 = CPoint(L->ctrl2.x, L->ctrl2.y);
            s->m_strokeColor = CColor(clamp255(L->color[0]), clamp255(L->color[1]), clamp255(L->color[2]),
                                      L->stroke > 0 ? 255.0 : 0.0);
            s->m_fWidth = L->width;
            s->m_bCurve = L->curve > 0;
            s->m_bStroke = L->stroke > 0;
            s->m_iDashType = L->dash;
            s->m_layout = boxLayout(L->bbox);
            // A segment needs some extent in at least one direction, so level and upright lines of
            // zero thickness pass. Segments that an image area covers belong to that area and are
            // left out.
            if ((s->m_layout.siz.sx > 0 || s->m_layout.siz.sy > 0) &&
                !ImageRectContainLine(page->m_vecImageGrids, s->m_layout))
                g->m_vecLineObjects.push_back(s);
            else
                delete s;
        }
        bool drop = g->m_vecLineObjects.empty();
        if (!drop && g->m_vecLineObjects.size() == 1 && !g->m_vecLineObjects[0]->m_bCurve) {
            CLineObject* s = g->m_vecLineObjects[0];
            // A lone straight segment whose ends are less than 0.1 apart both ways is a dot and is
            // dropped; this comes before the width test, so a thick dot does not become a
            // rectangle.
            if (std::fabs(s->m_ptStart.x - s->m_ptEnd.x) < 0.1f && std::fabs(s->m_ptStart.y - s->m_ptEnd.y) < 0.1f) {
                drop = true;
            } else if (s->m_fWidth > 6) {
                // A stroke wider than 6 is treated as a filled bar. The fill takes over the
                // stroke's colour first, since the call below deletes the segment that `s` points
                // to.
                G->filled = 1;
                G->color[0] = (float)s->m_strokeColor.r;
                G->color[1] = (float)s->m_strokeColor.g;
                G->color[2] = (float)s->m_strokeColor.b;
                CreateFilledRectangleForSolidLine(g);
                // The four new edges are 1 wide, so the layout is padded by 0.5 and no longer by
                // half of the old stroke.
                w = 1;
            }
        }
        if (drop) {
            delete g;
            fz_free_graphic(G);
            continue;
        }
        // The box edges are clamped integers: a path reaching far off the
        // page spans more than an int can hold, so measure it in float.
        g->m_layout = CLayout(G->bbox.x0 - w / 2, G->bbox.y0 - w / 2, ((float)G->bbox.x1 - (float)G->bbox.x0) + w / 2,
                              ((float)G->bbox.y1 - (float)G->bbox.y0) + w / 2);
        g->m_bFill = G->filled > 0;
        g->m_iSeqNum = G->seq;
        g->m_fillColor = CColor(clamp255(G->color[0]), clamp255(G->color[1]), clamp255(G->color[2]),
                                G->filled > 0 ? 255.0 : 0.0);
        g->m_iCmdSeqNum = G->cmd;
        g->m_bVisible = G->visible != 0;
        // The segments carry their graphic's sequence number, which ties a segment to its shape
        // when it is handled by itself.
        for (CLineObject* s : g->m_vecLineObjects) s->m_iGraphicSeqNum = g->m_iSeqNum;
        // The page takes the graphic when it passes; otherwise it is deleted here.
        if (ValidGrap(g, page))
            page->m_vecGraphicsLines.push_back(g);
        else
            delete g;
        fz_free_graphic(G);
    }
}

// Takes over the image chain as fz_set_page_graphic does with shapes. Only position, pixel size,
// order numbers and the effect flag are kept; the record is freed even when its image is skipped.
void fz_set_page_image(cd_image* chain, CTextPage* page, const std::vector<CGrid*>& userImageGrids) {
    size_t looked = 0;
    bool cancelled = false;
    while (chain) {
        cd_image* R = chain;
        chain = chain->next;
        if (!cancelled) cancelled = cancelledAt(looked);
        CLayout l = boxLayout(R->bbox);
        // An image that shares enough room with a user's image area is left out, so the area
        // stands in its place.
        if (!cancelled && !ImageRectContainImage(userImageGrids, l)) {
            CImage* im = new CImage();
            im->m_layout = l;
            im->m_nPixelWidth = R->width;
            im->m_nPixelHeight = R->height;
            im->m_iSeqNum = R->seq;
            im->m_iCmdSeqNum = R->cmd;
            im->m_bEffect = R->effect;
            page->m_lstImages.push_back(im);
        }
        cd_free_image(R);
    }
}

// True when `a` covers `b` but for less than 1 in each direction: a 100 by 20 box needs an overlap
// wider than 99 and higher than 19. The order of the arguments matters, since only the size of `b`
// is measured against.
bool ContainLargeRect(const CLayout& a, const CLayout& b) {
    CLayout c = CommonRect(a, b);
    return c.siz.sx > 0 && c.siz.sy > 0 && c.siz.sx > b.siz.sx - 1 && c.siz.sy > b.siz.sy - 1;
}

// Much looser than ContainLargeRect. An overlap of more than 6 both ways is enough however large
// `b` is; a smaller one must exceed two thirds of `b` each way, so a 6 by 6 box needs more than 4
// by 4.
bool ContainPartRect(const CLayout& a, const CLayout& b) {
    CLayout c = CommonRect(a, b);
    if (!(c.siz.sx > 0 && c.siz.sy > 0)) return false;
    if (c.siz.sx > 6 && c.siz.sy > 6) return true;
    return c.siz.sx > 2 * b.siz.sx / 3 && c.siz.sy > 2 * b.siz.sy / 3;
}

bool ImageRectContainLine(const std::vector<CGrid*>& areas, const CLayout& r) {
    for (CGrid* a : areas)
        if (a && ContainLargeRect(a->m_layout, r)) return true;
    return false;
}

bool ImageRectContainImage(const std::vector<CGrid*>& areas, const CLayout& r) {
    for (CGrid* a : areas)
        if (a && ContainPartRect(a->m_layout, r)) return true;
    return false;
}

// Spans take the strict test of lines, so text that merely reaches into an image area stays text.
bool ImageRectContainSpan(const std::vector<CGrid*>& areas, const CLayout& box) { return ImageRectContainLine(areas, box); }

// Images flagged as effects and graphics with a clip are passed over as covers. For the rest
// CoverHides gets both command numbers, so it can weigh which was drawn later.
bool SpanUnderImage(CTextPage* page, std::vector<CGraphicsLine*>& rects, const CLayout& box, int command,
                    const SeeThroughCommands& seeThrough) {
    for (CImage* im : page->m_lstImages)
        if (!im->m_bEffect && CoverHides(im->m_layout, im->m_iCmdSeqNum, box, command, seeThrough)) return true;
    for (CGraphicsLine* r : rects)
        if (!r->m_bClip && CoverHides(r->m_layout, r->m_iCmdSeqNum, box, command, seeThrough)) return true;
    return false;
}

// ---- text ------------------------------------------------------------------

void getMatrixRotateValue(const nsPDFData::CMatrix& m, int& angle) {
    // The angle comes out in whole degrees from 0 to 359. The arc cosine of a gives 0 to 180 and
    // the sign of b picks the half: a = 0, b = 1 gives 360 - 90 = 270, and b = -1 gives 360 - 270
    // = 90.
    const double pi = 3.14159265358979323846;
    const double ac = std::sqrt((double)m.a * m.a + (double)m.c * m.c);
    const double bd = std::sqrt((double)m.b * m.b + (double)m.d * m.d);
    if (!(ac > 0)) {
        // A degenerate matrix (horizontal scaling 0) reads as upright.
        angle = 0;
        return;
    }
    double t = std::acos(std::clamp(m.a / ac, -1.0, 1.0));
    if (bd > 0 && m.b / bd < 0) t = 2 * pi - t;
    // The cast cuts the fraction off, so a tilt of half a degree reads as 359 on one side and 0 on
    // the other. A full 360 is brought back to 0 below.
    int v = (int)(360 - t / (2 * pi) * 360);
    if (v > 359) v -= 360;
    angle = v;
}

// Rounds to half steps with uneven limits: 10.2 gives 10, 10.4 gives 10.5, 10.7 gives 10.5 and
// 10.9 gives 11.
float RoundFontSize(float size) {
    const float i = std::floor(size);
    const float f = size - i;
    if (f < 0.3f) return i;
    if (f < 0.8f) return i + 0.5f;
    return i + 1;
}

// Measures a space in the word's own font. Without a measuring function the answer is false, and
// both callers then keep the words apart.
static bool measureSpace(const CTextWord* p, GetStringWidthFunc width, float& w) {
    float h = 0;
    w = 0;
    if (!width) return false;
    return width(L" ", p->m_font.m_strName, p->m_font.m_fSize, p->m_font.m_bBold, p->m_font.m_bItalic, w, h);
}

// Decides whether `w` stays in the line of `p`; nothing is joined here. The gap must be below two
// spaces: with a space of 3, a gap of 5 stays and a gap of 7 starts a new line. A negative gap
// passes, so words that overlap or step back to the left stay together.
bool needMergeWords(CTextWord* p, CTextWord* w, GetStringWidthFunc width) {
    if (!p || !w) return false;
    const float gap = w->m_layout.pos.x - (p->m_layout.pos.x + p->m_layout.siz.sx);
    if (gap > p->m_font.m_fSize) return false;
    if (w->m_layout.siz.sy > 1.8f * p->m_layout.siz.sy || p->m_layout.siz.sy > 1.8f * w->m_layout.siz.sy) return false;
    float sw;
    if (!measureSpace(p, width, sw)) return false;
    return 2 * sw > gap;
}

bool needMergeWordsBetweenLines(CTextLine* u, CTextLine* l, GetStringWidthFunc width) {
    if (!u || !l || u->m_lstTextWords.empty() || l->m_lstTextWords.empty()) return false;
    CTextWord* p = (CTextWord*)u->m_lstTextWords.back();
    CTextWord* w = (CTextWord*)l->m_lstTextWords.front();
    const float gap = w->m_layout.pos.x - (p->m_layout.pos.x + p->m_layout.siz.sx);
    if (gap < 0 || gap > p->m_font.m_fSize) return false;
    if (p->m_layout.siz.sy > 1.3f * w->m_layout.siz.sy || w->m_layout.siz.sy > 1.3f * p->m_layout.siz.sy) return false;
    CLayout c = CommonRect(u->m_layout, l->m_layout);
    if (c.siz.sy < 0.8f * std::min(u->m_layout.siz.sy, l->m_layout.siz.sy)) return false;
    float sw;
    if (!measureSpace(p, width, sw)) return false;
    return 1.5f * sw > gap;
}

// Text and character boxes are erased at the same index to stay parallel. Removing the last
// character empties only the text; callers read that empty text as the sign that the word is used
// up.
void RemoveCharacterInWord(CTextWord* w, size_t i) {
    if (w->m_strText.size() == 1) {
        w->m_strText.clear();
        return;
    }
    if (i < w->m_strText.size()) w->m_strText.erase(i, 1);
    if (i < w->m_vecCharLayouts.size()) w->m_vecCharLayouts.erase(w->m_vecCharLayouts.begin() + (long)i);
}

// A word without text or boxes keeps the layout it had.
void ResetTextWordLayout(CTextWord* w) {
    if (w->m_strText.empty() || w->m_vecCharLayouts.empty()) return;
    CLayout l = w->m_vecCharLayouts[0];
    for (size_t i = 1; i < w->m_vecCharLayouts.size(); ++i) l = UnionRect(l, w->m_vecCharLayouts[i]);
    w->m_layout = l;
}

// Gives each character the size measured for it, keeping the position it already has, then
// rebuilds the word's box from them. Without a measuring function the sizes become 0.
void SetTextWordLayout(CTextWord* w, GetStringWidthFunc width) {
    for (size_t i = 0; i < w->m_vecCharLayouts.size() && i < w->m_strText.size(); ++i) {
        float cw = 0, ch = 0;
        if (width) width(w->m_strText.substr(i, 1), w->m_font.m_strName, w->m_font.m_fSize, w->m_font.m_bBold,
                         w->m_font.m_bItalic, cw, ch);
        w->m_vecCharLayouts[i].siz = nsPDFData::CSize(cw, ch);
    }
    if (w->m_vecCharLayouts.empty()) return;
    w->m_layout.siz = w->m_vecCharLayouts[0].siz;
    for (size_t i = 1; i < w->m_vecCharLayouts.size(); ++i) w->m_layout = UnionRect(w->m_layout, w->m_vecCharLayouts[i]);
}

// The first word sets the box by itself; a union with the default box would bring that box's own
// position into the result. An empty line gives the default box.
CLayout MergeWordRect(CTextLine* line) {
    CLayout r;
    bool first = true;
    for (CTextBase* b : line->m_lstTextWords) {
        r = first ? b->m_layout : UnionRect(r, b->m_layout);
        first = false;
    }
    return r;
}

namespace {
// A word's drawn-twice glyphs are looked for among at most this many flows
// from the first that can reach its height. A whole ordinary page holds a
// few hundred lines; thousands of lines at one height (a broken or hostile
// file: 40,000 words on one baseline) would cost a comparison of every word
// with every other, minutes for one page. Past the bound a duplicate glyph
// may stay; the words keep their order.
constexpr size_t kMaxDuplicateSearchFlows = 500;
}  // namespace

// Takes out of `w` the characters that another word of the line already shows at the same place.
// The other words are left as they are, and `w` may end up empty, which ends the search at once.
bool RemoveDuplicatedGlyphsInLine(const CTextLine* line, CTextWord* w) {
    bool any = false;
    for (CTextBase* b : line->m_lstTextWords) {
        if (b == w || b->m_type != CTextBase::emWord) continue;
        CTextWord* o = (CTextWord*)b;
        if (o->m_vecCharLayouts.empty()) continue;
        bool removedHere = false;
        for (size_t k = 0; k < o->m_strText.size() && k < o->m_vecCharLayouts.size(); ++k) {
            // After a removal the scan goes on with the next index, so the
            // character that moved into the freed place meets the next k only.
            for (size_t i = 0; i < w->m_strText.size() && i < w->m_vecCharLayouts.size(); ++i) {
                if (o->m_strText[k] != w->m_strText[i]) continue;
                const CLayout& a = o->m_vecCharLayouts[k];
                const CLayout& c = w->m_vecCharLayouts[i];
                CLayout x = CommonRect(a, c);
                // The overlap must exceed 0.7 of the smaller box both ways. For two equal letters
                // 5 wide, a shift of 1 leaves 4, above 3.5, and counts as drawn twice; a shift of
                // 2 leaves 3 and both stay.
                if (x.siz.sx > 0.7f * std::min(a.siz.sx, c.siz.sx) && x.siz.sy > 0.7f * std::min(a.siz.sy, c.siz.sy)) {
                    RemoveCharacterInWord(w, i);
                    removedHere = any = true;
                    if (w->m_strText.empty()) return true;
                }
            }
        }
        // The word's box is shrunk once per neighbour, after its scan; the comparisons use
        // character boxes and do not need it sooner.
        if (removedHere) ResetTextWordLayout(w);
    }
    return any;
}

bool RemoveDuplicatedGlyphsInPage(CTextPage* page, CTextLine* current, CTextWord* w) {
    return RemoveDuplicatedGlyphsInPage(page, current, w, nullptr);
}

// Looks through the flows at the word's height and then through the line still being built. With
// `order` the search starts at the first flow that can reach the word, otherwise at the top of the
// page.
bool RemoveDuplicatedGlyphsInPage(CTextPage* page, CTextLine* current, CTextWord* w, const CFlowOrder* order) {
    bool any = false;
    auto from = order ? order->firstReaching(w->m_layout.pos.y) : page->m_lstTextFlows.begin();
    size_t looked = 0;
    for (auto it = from; it != page->m_lstTextFlows.end(); ++it) {
        if (++looked > kMaxDuplicateSearchFlows) break;
        CTextBase* f = *it;
        if (w->m_layout.pos.y > f->m_layout.pos.y + f->m_layout.siz.sy) continue;
        // Stopping here relies on the flows being sorted by their top: once one starts below the
        // word, the later ones do too. A flow that ends above the word is only skipped, since a
        // later one may still reach it.
        if (f->m_layout.pos.y > w->m_layout.pos.y + w->m_layout.siz.sy) break;
        CLayout c = CommonRect(f->m_layout, w->m_layout);
        if (c.siz.sx < 1 || c.siz.sy < 1) continue;
        for (CTextBase* b : ((CTextLine*)f)->m_lstTextLines) {
            CTextLine* block = (CTextLine*)b;
            for (CTextBase* l : block->m_lstTextLines) {
                if (l->m_type != CTextBase::emLine) continue;
                if (RemoveDuplicatedGlyphsInLine((CTextLine*)l, w)) any = true;
                if (w->m_strText.empty()) return true;
            }
        }
    }
    // The line being built has no flow yet, so the loop above cannot have met it.
    if (current && RemoveDuplicatedGlyphsInLine(current, w)) any = true;
    return any;
}

namespace {

// Wraps a line in a block and a flow of the same box and files the flow on the page. The line's
// layout must be final by then; whoever changes the flow's top later has to tell `order`, as the
// line merge in buildText does.
CTextLine* wrapInFlow(CFlowOrder& order, CTextLine* line, CTextLine** blockOut) {
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    block->m_layout = flow->m_layout = line->m_layout;
    block->m_lstTextLines.push_back(line);
    flow->m_lstTextLines.push_back(block);
    order.add(flow);
    if (blockOut) *blockOut = block;
    return flow;
}

// Accepts 81 to 99 and 261 to 279 degrees, the same nine degrees either way, as the angles are
// whole numbers.
bool isVerticalAngle(int angle) { return std::abs(angle - 90) < 10 || std::abs(angle - 270) <= 9; }

}  // namespace

namespace {

// spent: the capture itself when the caller gives it up, so that each of its
// lines is let go once read; null when the caller keeps it whole.
void buildText(const nsDvEngine::CTextCapturePage& text, nsDvEngine::CTextCapturePage* spent,
               std::vector<CGraphicsLine*>& rects, CTextPage* page, const sTextBuild& build, bool collectCJK) {
    // Both lists are put in drawing order before the covers are built from them. The caller's
    // `rects` is itself reordered.
    std::stable_sort(rects.begin(), rects.end(), SortGraphicsLinesByCmdSeqNum);
    page->m_lstImages.sort(SortImageByCmdSeqNum);
    const float pageW = page->m_layout.siz.sx, pageH = page->m_layout.siz.sy;

    // The last filed line with its block and flow, which the next engine line may continue, also
    // across engine blocks. They are set to null when a box or a split comes between, so text is
    // not joined across it.
    CTextLine* prevLine = nullptr;
    CTextLine* prevBlock = nullptr;
    CTextLine* prevFlow = nullptr;
    CFlowOrder order(page);
    // Static, so the empty set outlives anything that refers to it when the caller gives no set.
    static const SeeThroughCommands kNothingSeenThrough;
    const CCovers covers(page, rects, build.seeThrough ? *build.seeThrough : kNothingSeenThrough);
    const CClippedGlyphs clippedGlyphs(Engine().clippedText);
    const CBoldCommands boldCommands(Engine().boldText);
    std::vector<sDrawnGlyph> drawn;  // the glyphs of the span being read, clipped ones too
    CWordPieceFacts pieces;
    // Both helpers know words by their address, so they must let go of a word before it is
    // deleted; a new word could get the same address.
    auto dispose = [&](CTextWord* w) {
        if (collectCJK) FontMatcherRemoveWord(build.matcher, w);
        pieces.forget(w);
        delete w;
    };

    // Cancelled, the page is dropped: a line ends at the span that saw it and
    // no other line is built.
    bool cancelled = false;
    for (size_t bi = 0; bi < text.blocks.size(); ++bi) {
        const nsDvEngine::sTextBlock& eb = text.blocks[bi];
        for (size_t li = 0; li < eb.lines.size(); ++li) {
            const nsDvEngine::sTextLine& el = eb.lines[li];
            if (cancelled) return;
            CTextLine* current = new CTextLine(CTextBase::emLine);
            // -1 means that no word has been taken yet; the first one that is kept sets the line's
            // number.
            current->m_iSeqNum = -1;
            CTextWord* prevWord = nullptr;
            CTextLine* boxLine = nullptr;
            CTextBox* box = nullptr;
            bool decided = false;
            // Whether the box's own angle comes from the order of its glyphs.
            // A box opened by a one-glyph span starts with the matrix's angle,
            // which can be off by a degree or point the wrong way; the next
            // span then orders it, even when that span settled its own
            // direction from its glyphs.
            bool boxOrdered = false;
            // A space span of the text (not of an ignored copy) since the last word.
            bool spaceSeen = false;
            for (const nsDvEngine::sTextSpan& sp : el.spans) {
                // Only the span loop is left here. The steps at the end of the line still run, so
                // the words read so far are filed or freed with their line.
                if ((cancelled = nsDvEngine::PassAborted())) break;
                // A negative sequence number marks a space span. The flag outlasts skipped spans
                // and is cleared only when a word is recorded, so a space before a hidden span
                // still counts for the next word.
                if (sp.seq < 0 && sp.ignore <= 0) spaceSeen = true;
                if (sp.seq < 0 || sp.ignore > 0) continue;
                // Only spans wholly off the page are skipped; one that reaches over an edge is
                // kept whole.
                if (sp.bbox.x1 < 0 || sp.bbox.y1 < 0 || sp.bbox.x0 > pageW || sp.bbox.y0 > pageH) continue;
                if (std::fabs(sp.bbox.x1 - sp.bbox.x0) < 0.1f) continue;
                CLayout spanBox(sp.bbox.x0, sp.bbox.y0, sp.bbox.x1 - sp.bbox.x0, sp.bbox.y1 - sp.bbox.y0);
                if (ImageRectContainSpan(page->m_vecImageGrids, spanBox)) continue;
                if (covers.hides(spanBox, sp.cmd)) continue;

                CTextWord* word = new CTextWord();
                // A width of -1 means no glyph yet, so the first kept glyph sets the box instead
                // of being joined to an empty one.
                word->m_layout.siz.sx = -1;
                drawn.clear();
                for (const nsDvEngine::sTextChar& ch : sp.chars) {
                    wchar_t c = (wchar_t)ch.c;
                    // A soft hyphen that was drawn is a visible hyphen, so it becomes a plain one.
                    // Below, the Kangxi radical for one becomes the ordinary ideograph U+4E00 of
                    // the same look.
                    if (c == 0xAD) c = 0x2D;
                    if (c == 0x2F00) c = 0x4E00;
                    CLayout r(ch.bbox.x0, ch.bbox.y0, ch.bbox.x1 - ch.bbox.x0, ch.bbox.y1 - ch.bbox.y0);
                    const bool clipped = clippedGlyphs.clipped(sp.cmd, (unsigned short)ch.index);
                    drawn.push_back({c, r, clipped});
                    if (clipped) continue;
                    word->m_strText += c;
                    word->m_vecCharLayouts.push_back(r);
                    word->m_layout = word->m_layout.siz.sx < 0 ? r : UnionRect(word->m_layout, r);
                }
                // The whole span was clipped away. The word is not yet known to the matcher or to
                // `pieces`, so a plain delete is enough.
                if (word->m_strText.empty()) {
                    delete word;
                    continue;
                }
                // Font names: the document's name for the font, subset prefix kept.
                fz_font* font = sp.style ? sp.style->font : nullptr;
                const nsDvEngine::sFontRecord* rec = (build.fonts && font) ? build.fonts->find(font) : nullptr;
                const char* engineName = font && build.ctx ? fz_font_name(build.ctx, font) : "";
                // The engine's name serves only when the record has none of its own; both names
                // are searched for bold and italic further down.
                const char* docName = rec && rec->docName[0] ? rec->docName : engineName;
                word->m_font.m_strName = nsDvEngine::FromUtf8(docName ? docName : "");
                pieces.record(word, nsDvEngine::WordGapThreshold(rec, sp.style ? sp.style->size : 0.0f), spaceSeen);
                spaceSeen = false;

                // Rotation, size and colour.
                nsPDFData::CMatrix m(sp.matrix.a, -sp.matrix.b, -sp.matrix.c, sp.matrix.d, sp.matrix.e, sp.matrix.f);
                int angle = 0;
                // The matrix was built with b and c negated, which turns the sense of rotation: an
                // engine matrix with a = 0, b = 1 comes out as 90.
                getMatrixRotateValue(m, angle);
                const bool vertical = isVerticalAngle(angle);
                // With two glyphs their order settles the direction better than the matrix: a
                // first glyph lower on the page than the second means the text reads upwards, 90,
                // otherwise 270.
                if (vertical && !decided && sp.chars.size() >= 2) {
                    angle = sp.chars[0].bbox.y0 > sp.chars[1].bbox.y0 ? 90 : 270;
                    decided = true;
                }
                // In text turned by a quarter d is close to 0 and c holds the glyph height. A size
                // outside 5 to 100, or one that is not finite, gives way to the style's own size.
                float size = vertical ? std::fabs(sp.matrix.c) : std::fabs(sp.matrix.d);
                if (!(sp.style && sp.style->hasMatrix) || size < 5 || size > 100 || !std::isfinite(size))
                    size = sp.style ? sp.style->size : 0;
                word->m_font.m_fSize = RoundFontSize(size);
                const double* col = sp.style ? sp.style->color : nullptr;
                auto cc = [](double v) { return v < 0 ? 0.0 : v > 255 ? 255.0 : v; };
                word->m_color = col ? CColor(cc(col[0]), cc(col[1]), cc(col[2]), 255) : CColor(0, 0, 0, 255);
                word->m_iSeqNum = sp.seq;
                if (current->m_iSeqNum < 0) current->m_iSeqNum = sp.seq;

                // Bold and italic.
                bool bold = font && build.ctx && fz_font_is_bold(build.ctx, font);
                bool italic = font && build.ctx && fz_font_is_italic(build.ctx, font);
                bold = bold || FindBoldString(engineName) || FindBoldString(docName);
                italic = italic || FindItalicString(engineName) || FindItalicString(docName) ||
                         (sp.style && sp.style->hasMatrix && nsDvEngine::DrawnSlanted(sp.matrix));
                // The last source for bold, asked only when neither the font's flag nor its names
                // say so.
                if (!bold) bold = boldCommands.bold(sp.cmd);
                word->m_font.m_bBold = bold;
                word->m_font.m_bItalic = italic;

                // Comes after name, size, bold and italic are set, since the word is handed over
                // with them. The measuring below uses the font as it stands after this call.
                FontMatcherMatchWord(build.matcher, word, collectCJK);
                if (word->m_layout.siz.sy < 0.1f) SetTextWordLayout(word, build.width);

                // Placement.
                auto dropWord = [&]() { dispose(word); };
                if (vertical) {
                    if (boxLine) {
                        boxLine->m_lstTextWords.push_back(word);
                        // The second word of a box still unordered sets its angle by position: a
                        // first word lower than this one gives 90, otherwise 270.
                        if (!boxOrdered) {
                            box->m_iAngle =
                                boxLine->m_lstTextWords.front()->m_layout.pos.y > word->m_layout.pos.y ? 90 : 270;
                            decided = true;
                            boxOrdered = true;
                        }
                    } else {
                        box = new CTextBox();
                        boxLine = new CTextLine(CTextBase::emLine);
                        boxLine->m_iSeqNum = sp.seq;
                        boxLine->m_lstTextWords.push_back(word);
                        box->m_pText = boxLine;
                        box->m_iAngle = angle;
                        boxOrdered = decided;
                        // The page has the box from here on; its layout is filled in at the end of
                        // the engine line.
                        page->m_vecTextBoxes.push_back(box);
                    }
                    continue;
                }
                // Once a line has opened a box, its upright spans go there too, so the line's
                // later text stays in one piece.
                if (boxLine) {
                    boxLine->m_lstTextWords.push_back(word);
                    continue;
                }
                // The next gap test reads `prevWord`, so it must move to the surviving word before
                // the absorbed one is freed.
                auto absorbed = [&](CTextWord* gone, CTextWord* into) {
                    if (prevWord == gone) prevWord = into;
                    pieces.joined(gone);
                    dispose(gone);
                };
                if (SettleRedrawnGlyphs(page, current, order, word, drawn, kMaxDuplicateSearchFlows, absorbed) &&
                    word->m_strText.empty()) {
                    dropWord();
                    continue;
                }
                // Too wide a gap ends the line here: its pieces are joined, its box is measured
                // and it gets a flow of its own, while the word opens a new line. Joining may free
                // the word `prevWord` points to; it is set again below before it is next read.
                if (!current->m_lstTextWords.empty() && !needMergeWords(prevWord, word, build.width)) {
                    JoinWordPieces(current, current->m_lstTextWords.begin(), pieces, dispose);
                    current->m_layout = MergeWordRect(current);
                    wrapInFlow(order, current, nullptr);
                    current = new CTextLine(CTextBase::emLine);
                    current->m_iSeqNum = word->m_iSeqNum;
                    // The rest of the engine line must not attach to a line filed before the part
                    // just split off.
                    prevLine = prevBlock = prevFlow = nullptr;
                }
                current->m_lstTextWords.push_back(word);
                prevWord = word;
            }
            // End of the engine line.
            if (boxLine) {
                boxLine->m_layout = box->m_layout = MergeWordRect(boxLine);
                prevLine = prevBlock = prevFlow = nullptr;
            }
            // Accents go first: a separate accent between two halves of a word would keep them
            // from being joined as pieces.
            JoinCombiningMarks(current, dispose);
            JoinWordPieces(current, current->m_lstTextWords.begin(), pieces, dispose);
            if (!current->m_lstTextWords.empty()) {
                current->m_layout = MergeWordRect(current);
                if (prevLine && needMergeWordsBetweenLines(prevLine, current, build.width)) {
                    // Taken before the splice, while the last word is still the old line's. List
                    // iterators survive a splice, so joining can start at this word and reach
                    // across the seam.
                    const auto seam = std::prev(prevLine->m_lstTextWords.end());
                    prevLine->m_lstTextWords.splice(prevLine->m_lstTextWords.end(), current->m_lstTextWords);
                    JoinWordPieces(prevLine, seam, pieces, dispose);
                    prevLine->m_layout = MergeWordRect(prevLine);
                    // The old top is saved before the layout is overwritten, because `order` is
                    // told where the flow stood before it moved.
                    const float oldTop = prevFlow->m_layout.pos.y;
                    prevBlock->m_layout = prevFlow->m_layout = prevLine->m_layout;
                    // The splice has emptied this line, so its words live on in the previous one.
                    delete current;
                    order.moved(prevFlow, oldTop);
                } else {
                    CTextLine* block = nullptr;
                    CTextLine* flow = wrapInFlow(order, current, &block);
                    prevLine = current;
                    prevBlock = block;
                    prevFlow = flow;
                }
            } else {
                delete current;
            }
            // Swapping with an empty vector gives the memory back, which clear() need not do. `el`
            // still refers to this line, so nothing may read its spans after this.
            if (spent) std::vector<nsDvEngine::sTextSpan>().swap(spent->blocks[bi].lines[li].spans);
        }
        if (spent) std::vector<nsDvEngine::sTextLine>().swap(spent->blocks[bi].lines);
    }
    // Needs the whole page, so it runs after the last line is filed; the early return on a cancel
    // skips it.
    pieces.closeUpJoinedNumbers(page);
}

}  // namespace

// Reads the capture without changing it, for a caller that needs it again.
void fz_set_text_page_for_table(const nsDvEngine::CTextCapturePage& text, std::vector<CGraphicsLine*>& rects,
                                CTextPage* page, const sTextBuild& build, bool collectCJK) {
    buildText(text, nullptr, rects, page, build, collectCJK);
}

// For a caller done with the capture: the same object is passed twice, once to read and once to
// empty, so spans and lines are freed as the model grows. Afterwards the blocks are still there
// but hold no lines, unless a cancel ended the pass early.
void fz_set_text_page_for_table(nsDvEngine::CTextCapturePage&& text, std::vector<CGraphicsLine*>& rects,
                                CTextPage* page, const sTextBuild& build, bool collectCJK) {
    buildText(text, &text, rects, page, build, collectCJK);
}

}  // namespace nsDvBuilder
