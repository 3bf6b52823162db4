#include "engine/DrawCapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/GrowingBoxIndex.h"
#include "engine/BandedDraw.h"

namespace nsDvEngine {

namespace {

// Coordinates in points as whole numbers. A path far off the page (PDFs
// hold 1e13 and worse) would overflow the int; it is held at a bound no
// page comes near, with room left for the sums made of it.
constexpr float kFarthestPoint = 1.0e8f;
int PointInt(double v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<int>(std::clamp(v, -static_cast<double>(kFarthestPoint), static_cast<double>(kFarthestPoint)));
}

struct sTileSave {
    int drawText;
    fz_irect area;
};

// The boxes covered by visible paint (Engine().paintedArea), by position:
// the white-fill test asks them for every white fill, and a scan of them
// all costs the square of a page of white and shaded cells. The device
// holds the list's boxes from the moment it was made, and every box it
// adds; nothing else adds to the list during a replay. Boxes are indexed
// when a white fill comes to ask: a drawing without one indexes nothing.
class CPaintedIndex {
public:
    void start() {
        for (const fz_bbox& b : Engine().paintedArea) m_boxes.push_back(b);
    }
    void add(fz_bbox b) {
        addAreaPainted(b);
        m_boxes.push_back(b);
    }
    // isAreaPainted(b), asked of the boxes by position.
    bool painted(fz_bbox b) {
        for (size_t i = m_index.Size(); i < m_boxes.size(); ++i)
            m_index.Place(uint32_t(i), regionOf(m_boxes[i], slack(m_boxes[i])));
        return m_index.Any(regionOf(b, slack(b)), [&](uint32_t i) { return HasCommonPaintedArea(m_boxes[i], b); });
    }

private:
    // The test measures in float: at coordinates far from the origin its
    // sums round by more than a point. A box is asked a point and a share
    // of its distance from the origin wider.
    static float slack(fz_bbox b) {
        constexpr float kRoundingPoints = 1.0f, kRoundingShare = 1e-5f;
        const float far = (float)std::max({std::abs((double)b.x0), std::abs((double)b.y0), std::abs((double)b.x1),
                                           std::abs((double)b.y1)});
        return kRoundingPoints + kRoundingShare * far;
    }
    static nsCommon::SRegion regionOf(fz_bbox b, float margin) {
        return {(float)std::min(b.x0, b.x1) - margin, (float)std::min(b.y0, b.y1) - margin,
                (float)std::max(b.x0, b.x1) + margin, (float)std::max(b.y0, b.y1) + margin};
    }
    nsCommon::CGrowingBoxIndex m_index;
    std::vector<fz_bbox> m_boxes;
};

struct sCaptureState {
    fz_device* inner = nullptr;
    CPaintedIndex painted;
    std::vector<fz_irect> scissor;  // [0] is the raster; one more per open clip, mask, group or tile
    // Per level of scissor: whether what is painted there lets a reader see
    // what lies under it (a soft mask, a blend mode other than Normal or a
    // group alpha below 1 open at that level or one outside it).
    std::vector<char> showsThrough;
    // The commands that painted so (or with a constant alpha below 1): their
    // fills and pictures hide no text. Ascending, each once.
    std::vector<int> seeThrough;
    std::vector<sTileSave> tiles;
    std::vector<int> masks;  // the switch each soft mask being defined saved
    fz_graphic* graphics = nullptr;
    fz_graphic* graphicsTail = nullptr;
    cd_image* images = nullptr;
    cd_image* imagesTail = nullptr;
    fz_path* emptyPath = nullptr;
    fz_graphic* lastFill = nullptr;  // head of the chain of the last fill
};

struct sCaptureDevice {
    fz_device super;
    sCaptureState* st;
};

sCaptureState* S(fz_device* dev) { return ((sCaptureDevice*)dev)->st; }

float K() { return 72.0f / Engine().renderDpi; }
int openClips(sCaptureState* st) { return (int)st->scissor.size() - 1; }
fz_irect top(sCaptureState* st) { return st->scissor.back(); }

void appendGraphics(sCaptureState* st, fz_graphic* chain) {
    if (!chain) return;
    if (st->graphicsTail)
        st->graphicsTail->next = chain;
    else
        st->graphics = chain;
    fz_graphic* t = chain;
    while (t->next) t = t->next;
    st->graphicsTail = t;
}

void appendImage(sCaptureState* st, cd_image* im) {
    if (st->imagesTail)
        st->imagesTail->next = im;
    else
        st->images = im;
    st->imagesTail = im;
}

void capturedColor(fz_context* ctx, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp,
                   float out[3]) {
    float rgb[3] = {0, 0, 0};
    if (cs && color) {
        fz_try(ctx) fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, cp);
        fz_catch(ctx) rgb[0] = rgb[1] = rgb[2] = 0;
    }
    for (int i = 0; i < 3; ++i) out[i] = (float)CaptureChannel(rgb[i], alpha);
}

fz_pointf mapPoint(fz_matrix m, float x, float y) {
    fz_point p = fz_transform_point(fz_make_point(x, y), m);
    const float k = K();
    fz_pointf r;
    r.x = p.x * k;
    r.y = p.y * k;
    return r;
}

fz_bbox toPoints(fz_irect r) {
    const float k = K();
    fz_bbox b;
    b.x0 = PointInt(r.x0 * k);
    b.y0 = PointInt(r.y0 * k);
    b.x1 = PointInt(r.x1 * k);
    b.y1 = PointInt(r.y1 * k);
    return b;
}

// Clip test: under an open clip a graphic reaching more than 6 points
// beyond its clip box counts as clipped.
bool clipTest(const fz_graphic* g, int clips) {
    if (clips <= 0) return false;
    return g->bbox.x0 < g->clip.x0 - 6 || g->bbox.y0 < g->clip.y0 - 6 || g->bbox.x1 > g->clip.x1 + 6 ||
           g->bbox.y1 > g->clip.y1 + 6;
}

// The white-fill test: a white fill shows only over paint made before it.
template <class Painted>
int WhitebackVisible(const fz_graphic* g, Painted&& painted) {
    if (!g->filled || g->color[0] < 253 || g->color[1] < 253 || g->color[2] < 253 || painted(g->bbox)) return 1;
    return 0;
}

// ---- walking a path ------------------------------------------------------

struct sWalk {
    fz_matrix ctm;
    bool stroke = false;
    // stroke segments
    float strokeColor[3] = {0, 0, 0};
    float width = 1.0f;
    int dash = 0;
    int clips = 0;
    fz_graphic* head = nullptr;
    fz_graphic* first = nullptr;
    fz_graphic* g = nullptr;
    float cx = 0, cy = 0, sx = 0, sy = 0;  // current point and subpath start, user space
    int count = 0;
    bool ended = false;
    CPaintedIndex* painted = nullptr;
    // The last segment of graphic tailOf: a line of a hundred thousand
    // points is one subpath, and walking its segments to append each
    // new one would cost the square of its length.
    fz_graphic* tailOf = nullptr;
    fz_line* tail = nullptr;
};

// Appends l after the graphic's last segment; fz_push_line still sets its box.
void pushSegment(sWalk* w, fz_line* l) {
    if (w->tailOf != w->g) {
        w->tailOf = w->g;
        w->tail = w->g->lines;
        while (w->tail && w->tail->next) w->tail = w->tail->next;
    }
    fz_graphic last;  // a stand-in that holds the last segment only
    last.lines = w->tail;
    fz_push_line(w->tail ? &last : w->g, l);
    w->tail = l;
}

void addSegment(sWalk* w, float x0, float y0, float x1, float y1, const float* c1, const float* c2, int curve) {
    fz_line* l = fz_new_line();
    l->start = mapPoint(w->ctm, x0, y0);
    l->end = mapPoint(w->ctm, x1, y1);
    l->ctrl1 = c1 ? mapPoint(w->ctm, c1[0], c1[1]) : l->start;
    l->ctrl2 = c2 ? mapPoint(w->ctm, c2[0], c2[1]) : l->start;
    l->curve = curve;
    if (w->stroke) {
        l->stroke = 1;
        l->width = w->width;
        l->dash = w->dash;
        std::copy(w->strokeColor, w->strokeColor + 3, l->color);
    }
    pushSegment(w, l);
    ++w->count;
}

// Finishing a fill subpath; atMoveTo is false for the last one.
void finishFill(sWalk* w, bool atMoveTo) {
    fz_graphic* g = w->g;
    w->tailOf = nullptr;  // the validation may replace the segments
    fz_calculate_grap_bbox(g);
    if (w->first && w->first != g && CommonRectTooLarge(w->first, g)) {
        // Overlapping subpaths (a frame drawn as outer and inner box): keep
        // the first as a clipped graphic of the whole painted area.
        fz_graphic* t = w->first->next;
        w->first->next = nullptr;
        w->first->clipped = 1;
        while (t) {
            fz_graphic* n = t->next;
            fz_free_graphic(t);
            if (t == g) break;
            t = n;
        }
        w->g = w->first;
        w->ended = true;
        return;
    }
    if (atMoveTo) {
        if (fz_validate_graphic(g) == 1) {
            g->clipped = 1;
            w->ended = true;
        }
    } else {
        fz_validate_graphic(g);
    }
    g->visible = WhitebackVisible(g, [&](fz_bbox b) { return w->painted->painted(b); });
    // Every subpath, the last one included, is tested with the box computed
    // from its own segments: a background larger than its clip then counts
    // as clipped wherever it stands in the path.
    if (g->visible) {
        g->clipped = (clipTest(g, w->clips) || g->clipped == 1) ? 1 : 0;
        if (!g->clipped && g->filled && (g->color[0] < 253 || g->color[1] < 253 || g->color[2] < 253))
            w->painted->add(g->bbox);
    }
}

void finishStrokeGraphic(sWalk* w) {
    fz_graphic* g = w->g;
    w->tailOf = nullptr;
    fz_calculate_grap_bbox(g);
    g->clipped = clipTest(g, w->clips) ? 1 : 0;
    w->painted->add(g->bbox);
}

void walk_moveto(fz_context*, void* arg, float x, float y) {
    sWalk* w = (sWalk*)arg;
    if (w->ended) return;
    if (w->g->lines) {
        if (w->stroke) {
            finishStrokeGraphic(w);
        } else {
            finishFill(w, true);
            if (w->ended) return;
        }
        fz_graphic* n = fz_new_graphic();
        n->clip = w->g->clip;
        n->seq = Engine().currGraphicSeqNum;
        if (!w->stroke) {
            n->filled = 1;
            n->cmd = w->g->cmd;
            std::copy(w->g->color, w->g->color + 3, n->color);
        } else {
            n->cmd = 0;
        }
        w->g->next = n;
        if (!w->first) w->first = w->g;
        w->g = n;
        w->count = 0;
    }
    w->cx = w->sx = x;
    w->cy = w->sy = y;
}

void walk_lineto(fz_context*, void* arg, float x, float y) {
    sWalk* w = (sWalk*)arg;
    if (w->ended) return;
    addSegment(w, w->cx, w->cy, x, y, nullptr, nullptr, 0);
    w->cx = x;
    w->cy = y;
}

void walk_curveto(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    sWalk* w = (sWalk*)arg;
    if (w->ended) return;
    float c1[2] = {x1, y1}, c2[2] = {x2, y2};
    addSegment(w, w->cx, w->cy, x3, y3, c1, c2, 1);
    w->cx = x3;
    w->cy = y3;
}

void walk_closepath(fz_context*, void* arg) {
    sWalk* w = (sWalk*)arg;
    if (w->ended) return;
    // A real closing segment: the writers test closure by the last end
    // meeting the first start.
    addSegment(w, w->cx, w->cy, w->sx, w->sy, nullptr, nullptr, 0);
    w->g->closed = 1;
    w->cx = w->sx;
    w->cy = w->sy;
}

const fz_path_walker kWalker = {walk_moveto, walk_lineto, walk_curveto, walk_closepath,
                                nullptr,     nullptr,     nullptr,      nullptr};

// ---- device calls -----------------------------------------------------------

fz_irect painted(sCaptureState* st, fz_rect bound) { return fz_intersect_irect(fz_irect_from_rect(bound), top(st)); }

// A level of scissor inside the current one: what is painted there shows
// what lies under it when it does at the current level.
void pushScissor(sCaptureState* st, fz_irect area) {
    st->scissor.push_back(area);
    st->showsThrough.push_back(st->showsThrough.back());
}
void pushScissor(sCaptureState* st, fz_rect bound) { pushScissor(st, painted(st, bound)); }
// A level inside which everything painted shows what lies under it.
void pushSeeThroughScissor(sCaptureState* st, fz_rect bound) {
    pushScissor(st, bound);
    st->showsThrough.back() = 1;
}

void popScissor(sCaptureState* st) {
    if (st->scissor.size() <= 1) return;
    st->scissor.pop_back();
    st->showsThrough.pop_back();
}

// Notes the command being replayed as one that paints, with `alpha`, at
// the current level.
void notePaint(sCaptureState* st, float alpha) {
    if (!(alpha < 1.0f) && !st->showsThrough.back()) return;
    const int cmd = Engine().cmdSeqNum;
    if (st->seeThrough.empty() || st->seeThrough.back() < cmd) st->seeThrough.push_back(cmd);
}

void cap_close(fz_context* ctx, fz_device* dev) { fz_close_device(ctx, S(dev)->inner); }

void cap_drop(fz_context* ctx, fz_device* dev) {
    sCaptureState* st = S(dev);
    if (!st) return;
    fz_drop_device(ctx, st->inner);
    fz_drop_path(ctx, st->emptyPath);
    fz_free_graphic_chain(st->graphics);
    cd_free_image_chain(st->images);
    delete st;
    ((sCaptureDevice*)dev)->st = nullptr;
}

void cap_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp) {
    sCaptureState* st = S(dev);
    const int clips = openClips(st);
    fz_fill_path(ctx, st->inner, path, eo, ctm, cs, color, alpha, cp);
    if (Engine().drawText > 0) return;
    fz_irect box = painted(st, fz_bound_path(ctx, path, nullptr, ctm));
    if (fz_is_empty_irect(box)) return;
    notePaint(st, alpha);
    sWalk w;
    w.painted = &st->painted;
    w.ctm = ctm;
    w.clips = clips;
    fz_graphic* g = fz_new_graphic();
    g->filled = 1;
    capturedColor(ctx, cs, color, alpha, cp, g->color);
    g->bbox = g->clip = toPoints(box);
    g->seq = Engine().currGraphicSeqNum;
    g->cmd = Engine().cmdSeqNum;
    w.head = w.g = g;
    fz_walk_path(ctx, path, &kWalker, &w);
    if (!w.ended) {
        if (w.cx != w.sx || w.cy != w.sy) {
            if (w.count < 2)
                w.g->filled = 0;
            else
                addSegment(&w, w.cx, w.cy, w.sx, w.sy, nullptr, nullptr, 0);
        }
        if (w.g->lines) finishFill(&w, false);
    }
    appendGraphics(st, w.head);
    st->lastFill = w.head;
}

void cap_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    sCaptureState* st = S(dev);
    const int clips = openClips(st);
    fz_stroke_path(ctx, st->inner, path, stroke, ctm, cs, color, alpha, cp);
    if (Engine().drawText > 0) return;
    fz_irect box = painted(st, fz_bound_path(ctx, path, stroke, ctm));
    if (fz_is_empty_irect(box)) return;
    const float expansion = fz_matrix_expansion(ctm);
    float lw = stroke ? stroke->linewidth : 1.0f;
    if (expansion * lw < 0.1f && expansion > 0) lw = 1.0f / expansion;
    const int dash = CaptureDashKind(stroke, ctm);
    const float k = K();
    const float wp = expansion * lw * k;
    float rgb[3];
    capturedColor(ctx, cs, color, alpha, cp, rgb);

    // Only the fill just before can share this stroke's number, and only
    // its first subpath takes the stroke. (A search along the chain from
    // there would walk every graphic recorded since, for every stroke of a
    // drawing that follows one fill.)
    fz_graphic* f = st->lastFill && st->lastFill->seq == Engine().currGraphicSeqNum ? st->lastFill : nullptr;
    if (f && f->visible > 0) {
        for (fz_line* l = f->lines; l; l = l->next) {
            l->stroke = 1;
            std::copy(rgb, rgb + 3, l->color);
            l->width = wp;
            l->dash = dash;
        }
        if (f->lines) {
            int half = PointInt(f->lines->width / 2);
            f->bbox.x0 -= half;
            f->bbox.y0 -= half;
            f->bbox.x1 += half;
            f->bbox.y1 += half;
        }
        fz_validate_graphic(f);
        return;
    }
    sWalk w;
    w.painted = &st->painted;
    w.ctm = ctm;
    w.stroke = true;
    w.clips = clips;
    std::copy(rgb, rgb + 3, w.strokeColor);
    w.width = wp;
    w.dash = dash;
    fz_graphic* b = fz_new_graphic();
    b->seq = Engine().currGraphicSeqNum;
    b->clip.x0 = PointInt(box.x0 * k - wp);
    b->clip.y0 = PointInt(box.y0 * k - wp);
    b->clip.x1 = PointInt(box.x1 * k + wp);
    b->clip.y1 = PointInt(box.y1 * k + wp);
    w.head = w.g = b;
    fz_walk_path(ctx, path, &kWalker, &w);
    if (w.g->lines) finishStrokeGraphic(&w);
    appendGraphics(st, w.head);
    fz_validate_graphic(w.head);
}

void cap_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_rect scissor) {
    sCaptureState* st = S(dev);
    fz_clip_path(ctx, st->inner, path, eo, ctm, scissor);
    pushScissor(st, fz_bound_path(ctx, path, nullptr, ctm));
}

void cap_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor) {
    sCaptureState* st = S(dev);
    fz_clip_stroke_path(ctx, st->inner, path, stroke, ctm, scissor);
    pushScissor(st, fz_bound_path(ctx, path, stroke, ctm));
}

// Glyphs that the clip cuts away: more than 60 % of the width or 40 % of
// the height outside the scissor.
// The glyph's box; false when the engine cannot bound it. The engine call
// sits in a function of its own so that the caller's per-glyph loop state
// never lives across the engine's setjmp.
[[gnu::noinline]] bool BoundGlyph(fz_context* ctx, fz_font* font, int gid, fz_matrix trm, fz_rect* out) {
    bool ok = true;
    fz_rect r = fz_empty_rect;
    fz_var(ok);
    fz_var(r);
    fz_try(ctx) r = fz_bound_glyph(ctx, font, gid, trm);
    fz_catch(ctx) ok = false;
    *out = r;
    return ok;
}

void testGlyphs(fz_context* ctx, sCaptureState* st, const fz_text* text, fz_matrix ctm) {
    if (Engine().drawText != 0) return;
    const fz_irect sc = top(st);
    int index = 0;
    for (const fz_text_span* span = text->head; span; span = span->next) {
        for (int i = 0; i < span->len; ++i, ++index) {
            const fz_text_item& it = span->items[i];
            if (it.gid < 0) continue;
            fz_matrix trm = span->trm;
            trm.e = it.x;
            trm.f = it.y;
            trm = fz_concat(trm, ctm);
            fz_rect r = fz_empty_rect;
            if (!BoundGlyph(ctx, span->font, it.gid, trm, &r)) continue;
            fz_irect gb = fz_irect_from_rect(r);
            fz_irect vb = fz_intersect_irect(gb, sc);
            const float gw = (float)(gb.x1 - gb.x0), gh = (float)(gb.y1 - gb.y0);
            const float vw = fz_is_empty_irect(vb) ? 0.0f : (float)(vb.x1 - vb.x0);
            const float vh = fz_is_empty_irect(vb) ? 0.0f : (float)(vb.y1 - vb.y0);
            if (gw <= 0 || gh <= 0) continue;
            if (gw - vw > 0.6f * gw || gh - vh > 0.4f * gh)
                addClippedGlyph(Engine().cmdSeqNum, (unsigned short)std::min(index, 65535));
        }
    }
}

void cap_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp) {
    sCaptureState* st = S(dev);
    if (Engine().drawText > 0) {
        fz_fill_text(ctx, st->inner, text, ctm, cs, color, alpha, cp);
        return;
    }
    testGlyphs(ctx, st, text, ctm);
}

void cap_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    sCaptureState* st = S(dev);
    if (Engine().drawText > 0) {
        fz_stroke_text(ctx, st->inner, text, stroke, ctm, cs, color, alpha, cp);
        return;
    }
    testGlyphs(ctx, st, text, ctm);
}

void clipTextCommon(fz_context* ctx, sCaptureState* st, const fz_text* text, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect scissor) {
    if (Engine().drawText > 0) {
        if (stroke)
            fz_clip_stroke_text(ctx, st->inner, text, stroke, ctm, scissor);
        else
            fz_clip_text(ctx, st->inner, text, ctm, scissor);
    } else {
        testGlyphs(ctx, st, text, ctm);
        // No glyph is painted in capture mode, so a text clip is empty.
        if (!st->emptyPath) st->emptyPath = fz_new_path(ctx);
        fz_clip_path(ctx, st->inner, st->emptyPath, 0, ctm, scissor);
    }
    fz_rect b = fz_empty_rect;
    fz_try(ctx) b = fz_bound_text(ctx, text, stroke, ctm);
    fz_catch(ctx) b = fz_empty_rect;
    pushScissor(st, b);
}

void cap_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    clipTextCommon(ctx, S(dev), text, nullptr, ctm, scissor);
}

void cap_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor) {
    clipTextCommon(ctx, S(dev), text, stroke, ctm, scissor);
}

void cap_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    fz_ignore_text(ctx, S(dev)->inner, text, ctm);
}

void storeEffect(sCaptureState* st, int x, int y, int w, int h) {
    const float k = K();
    cd_image* im = cd_new_image();
    im->width = (float)w;
    im->height = (float)h;
    im->bbox.x0 = PointInt(x * k);
    im->bbox.y0 = PointInt(y * k);
    im->bbox.x1 = PointInt((x + w) * k + 1);
    im->bbox.y1 = PointInt((y + h) * k + 1);
    im->seq = Engine().currGraphicSeqNum;
    im->cmd = Engine().cmdSeqNum;
    im->effect = 1;
    st->painted.add(im->bbox);
    appendImage(st, im);
}

void storeImage(sCaptureState* st, fz_matrix ctm, int clips) {
    fz_rect r = fz_transform_rect(fz_unit_rect, ctm);
    const fz_irect sc = top(st);
    float x0 = std::max(r.x0, (float)sc.x0), y0 = std::max(r.y0, (float)sc.y0);
    float x1 = std::min(r.x1, (float)sc.x1), y1 = std::min(r.y1, (float)sc.y1);
    float nx0 = std::max(std::min(x0, x1), 0.0f), ny0 = std::max(std::min(y0, y1), 0.0f);
    float nx1 = std::max(x0, x1), ny1 = std::max(y0, y1);
    float w = nx1 - nx0, h = ny1 - ny0;
    if (!(x1 > x0) || !(y1 > y0)) return;
    if (w < 1.1f && h < 1.1f) return;
    const float k = K();
    cd_image* im = cd_new_image();
    im->width = w;
    im->height = h;
    im->bbox.x0 = PointInt(nx0 * k);
    im->bbox.y0 = PointInt(ny0 * k);
    im->bbox.x1 = PointInt(nx1 * k + 1);
    im->bbox.y1 = PointInt(ny1 * k + 1);
    im->seq = Engine().currGraphicSeqNum;
    im->cmd = Engine().cmdSeqNum;
    im->effect = clips > 0 ? 1 : 0;
    st->painted.add(im->bbox);
    appendImage(st, im);
}

void cap_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                    fz_color_params cp) {
    sCaptureState* st = S(dev);
    fz_fill_shade(ctx, st->inner, shade, ctm, alpha, cp);
    if (Engine().drawText > 0) return;
    fz_irect box = painted(st, fz_bound_shade(ctx, shade, ctm));
    if (fz_is_empty_irect(box)) return;
    storeEffect(st, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

void cap_fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                    fz_color_params cp) {
    sCaptureState* st = S(dev);
    const int clips = openClips(st);
    fz_fill_image(ctx, st->inner, image, ctm, alpha, cp);
    if (Engine().drawText >= 1 || !image || image->w <= 0 || image->h <= 0) return;
    notePaint(st, alpha);
    storeImage(st, ctm, clips);
}

void cap_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp) {
    sCaptureState* st = S(dev);
    const int clips = openClips(st);
    fz_fill_image_mask(ctx, st->inner, image, ctm, cs, color, alpha, cp);
    if (Engine().drawText >= 1 || !image || image->w <= 0 || image->h <= 0) return;
    notePaint(st, alpha);
    storeImage(st, ctm, clips);
}

void cap_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor) {
    sCaptureState* st = S(dev);
    fz_clip_image_mask(ctx, st->inner, image, ctm, scissor);
    pushScissor(st, fz_transform_rect(fz_unit_rect, ctm));
}

void cap_pop_clip(fz_context* ctx, fz_device* dev) {
    sCaptureState* st = S(dev);
    fz_pop_clip(ctx, st->inner);
    popScissor(st);
}

// What a soft mask's form draws only sets how much of the masked painting
// shows; none of it is on the page. It is drawn into the mask with its
// glyphs, as a tile's cell is, and nothing of it is recorded. The scissor
// pushed here bounds the masked painting until the mask's clip is popped.
void cap_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                    const float* bc, fz_color_params cp) {
    sCaptureState* st = S(dev);
    fz_begin_mask(ctx, st->inner, area, luminosity, cs, bc, cp);
    // What the mask then lets through is painted at this level too.
    pushSeeThroughScissor(st, area);
    st->masks.push_back(Engine().drawText);
    Engine().drawText = 1;
}

void cap_end_mask(fz_context* ctx, fz_device* dev) {
    sCaptureState* st = S(dev);
    fz_end_mask(ctx, st->inner);
    if (st->masks.empty()) return;
    Engine().drawText = st->masks.back();
    st->masks.pop_back();
}

void cap_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated, int knockout,
                     int blendmode, float alpha) {
    sCaptureState* st = S(dev);
    fz_begin_group(ctx, st->inner, area, cs, isolated, knockout, blendmode, alpha);
    // A blend mode mixes what the group paints with what lies under it; a
    // group alpha lets it through.
    if (blendmode != FZ_BLEND_NORMAL || alpha < 1.0f)
        pushSeeThroughScissor(st, area);
    else
        pushScissor(st, area);
}

void cap_end_group(fz_context* ctx, fz_device* dev) {
    sCaptureState* st = S(dev);
    fz_end_group(ctx, st->inner);
    popScissor(st);
}

int cap_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                   fz_matrix ctm, int id) {
    sCaptureState* st = S(dev);
    int cached = fz_begin_tile_id(ctx, st->inner, area, view, xstep, ystep, ctm, id);
    // The cell is painted with its glyphs and nothing inside it is recorded;
    // the saved switch is kept per tile, so nested patterns restore it right.
    sTileSave save;
    save.drawText = Engine().drawText;
    save.area = painted(st, fz_transform_rect(area, ctm));
    st->tiles.push_back(save);
    pushScissor(st, save.area);
    Engine().drawText = 1;
    return cached;
}

void cap_end_tile(fz_context* ctx, fz_device* dev) {
    sCaptureState* st = S(dev);
    fz_end_tile(ctx, st->inner);
    if (st->tiles.empty()) return;
    sTileSave save = st->tiles.back();
    st->tiles.pop_back();
    popScissor(st);
    Engine().drawText = save.drawText;
    // A tiled area that misses the scissor paints nothing and leaves no record.
    if (Engine().drawText <= 0 && !fz_is_empty_irect(save.area))
        storeEffect(st, save.area.x0, save.area.y0, save.area.x1 - save.area.x0, save.area.y1 - save.area.y0);
}

void cap_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
    fz_render_flags(ctx, S(dev)->inner, set, clear);
}

void cap_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* dcs) {
    fz_set_default_colorspaces(ctx, S(dev)->inner, dcs);
}

void cap_begin_layer(fz_context* ctx, fz_device* dev, const char* name) { fz_begin_layer(ctx, S(dev)->inner, name); }
void cap_end_layer(fz_context* ctx, fz_device* dev) { fz_end_layer(ctx, S(dev)->inner); }

}  // namespace

int CaptureChannel(float component, float alpha) {
    int c = (int)(component * 255.0f);
    int a = (int)(alpha * 255.0f);
    c = std::clamp(c, 0, 255);
    a = std::clamp(a, 0, 255);
    return (((c * 255) >> 8) * a + (255 - a) * 255) / 255;
}

int CaptureDashKind(const fz_stroke_state* stroke, fz_matrix ctm) {
    if (!stroke || stroke->dash_len <= 0 || stroke->dash_len > 6) return 0;
    float sum = 0;
    for (int i = 0; i < stroke->dash_len; ++i) sum += stroke->dash_list[i];
    const float scale = std::max(std::max(std::fabs(ctm.a), std::fabs(ctm.b)), std::max(std::fabs(ctm.c), std::fabs(ctm.d)));
    if (sum < 0.01f || sum * scale < 0.5f) return 0;
    const float* d = stroke->dash_list;
    switch (stroke->dash_len) {
    case 1:
        if (std::fabs(d[0]) < 0.001f) return 0;
        if (d[0] < 2) return 2;
        if (d[0] < 8) return 3;
        return 4;
    case 2:
        return (d[0] <= 3 && d[1] <= 3) ? 2 : 1;
    case 3:
    case 4:
        return (d[0] <= 3 && d[2] <= 3) ? 2 : 3;
    default:
        return 3;
    }
}

void fz_calculate_grap_bbox(fz_graphic* g) {
    if (!g || !g->lines) return;
    float x0 = g->lines->start.x, y0 = g->lines->start.y, x1 = x0, y1 = y0;
    for (const fz_line* l = g->lines; l; l = l->next) {
        x0 = std::min({x0, l->start.x, l->end.x});
        y0 = std::min({y0, l->start.y, l->end.y});
        x1 = std::max({x1, l->start.x, l->end.x});
        y1 = std::max({y1, l->start.y, l->end.y});
    }
    g->bbox.x0 = PointInt(x0);
    g->bbox.y0 = PointInt(y0);
    g->bbox.x1 = PointInt(x1);
    g->bbox.y1 = PointInt(y1);
}

bool CommonRectTooLarge(const fz_graphic* a, const fz_graphic* b) {
    const float w = (float)(std::min(a->bbox.x1, b->bbox.x1) - std::max(a->bbox.x0, b->bbox.x0));
    const float h = (float)(std::min(a->bbox.y1, b->bbox.y1) - std::max(a->bbox.y0, b->bbox.y0));
    const float mw = (float)std::min(a->bbox.x1 - a->bbox.x0, b->bbox.x1 - b->bbox.x0);
    const float mh = (float)std::min(a->bbox.y1 - a->bbox.y0, b->bbox.y1 - b->bbox.y0);
    return w > 0.7f * mw && h > 0.7f * mh;
}

int fz_valid_whiteback_path(const fz_graphic* g) { return WhitebackVisible(g, isAreaPainted); }

int fz_validate_graphic(fz_graphic* g) {
    if (!g || !g->lines) return 0;
    bool curved = false, slanted = false;
    float x0 = g->lines->start.x, y0 = g->lines->start.y, x1 = x0, y1 = y0;
    int n = 0;
    for (const fz_line* l = g->lines; l; l = l->next, ++n) {
        x0 = std::min({x0, l->start.x, l->end.x});
        y0 = std::min({y0, l->start.y, l->end.y});
        x1 = std::max({x1, l->start.x, l->end.x});
        y1 = std::max({y1, l->start.y, l->end.y});
        if (l->curve) curved = true;
        if (!slanted) {
            float dx = std::fabs(l->end.x - l->start.x), dy = std::fabs(l->end.y - l->start.y);
            if (dx != 0 && dy != 0) {
                int angle = (int)(std::atan(std::min(dx, dy) / std::max(dx, dy)) * 180.0 / 3.14159265359);
                if (angle > 5) slanted = true;
            }
        }
    }
    if (!curved) {
        if (n == 4 || n == 5) {
            const float w = x1 - x0, h = y1 - y0;
            fz_line* nl = nullptr;
            if (w < 3.1f && h > w) {
                nl = fz_new_line();
                nl->start.x = nl->end.x = x0 + w / 2;
                nl->start.y = y0;
                nl->end.y = y1;
                nl->width = w;
            } else if (h < 3.1f) {
                nl = fz_new_line();
                nl->start.y = nl->end.y = y0 + h / 2;
                nl->start.x = x0;
                nl->end.x = x1;
                nl->width = h;
            }
            if (nl) {
                nl->ctrl1 = nl->ctrl2 = nl->start;
                nl->stroke = 1;
                nl->dash = 0;
                if (g->filled)
                    std::copy(g->color, g->color + 3, nl->color);
                else
                    std::copy(g->lines->color, g->lines->color + 3, nl->color);
                const float t = nl->width;
                fz_free_line(g->lines);
                g->lines = nullptr;
                fz_push_line(g, nl);
                g->closed = 0;
                g->filled = 0;
                g->bbox.x0 = PointInt(x0 + t / 2);
                g->bbox.y0 = PointInt(y0 + t / 2);
                g->bbox.x1 = PointInt(x1 + t / 2);
                g->bbox.y1 = PointInt(y1 + t / 2);
            }
        } else if (n == 1) {
            if (g->bbox.x0 > g->bbox.x1) std::swap(g->bbox.x0, g->bbox.x1);
            if (g->bbox.y0 > g->bbox.y1) std::swap(g->bbox.y0, g->bbox.y1);
            if (g->bbox.x1 == g->bbox.x0) g->bbox.x1 = PointInt(g->bbox.x0 + g->lines->width);
            if (g->bbox.y1 == g->bbox.y0) g->bbox.y1 = PointInt(g->bbox.y0 + g->lines->width);
        }
    }
    return (curved || slanted) ? 1 : 0;
}

fz_device* NewDrawCaptureDevice(fz_context* ctx, fz_pixmap* dest) {
    fz_device* inner = NewBandedDrawDevice(ctx, dest);
    sCaptureDevice* d = nullptr;
    fz_try(ctx) d = fz_new_derived_device(ctx, sCaptureDevice);
    fz_catch(ctx) {
        fz_drop_device(ctx, inner);
        fz_rethrow(ctx);
    }
    d->st = new sCaptureState();
    d->st->inner = inner;
    d->st->scissor.push_back(fz_pixmap_bbox(ctx, dest));
    d->st->showsThrough.push_back(0);
    d->st->painted.start();
    d->super.close_device = cap_close;
    d->super.drop_device = cap_drop;
    d->super.fill_path = cap_fill_path;
    d->super.stroke_path = cap_stroke_path;
    d->super.clip_path = cap_clip_path;
    d->super.clip_stroke_path = cap_clip_stroke_path;
    d->super.fill_text = cap_fill_text;
    d->super.stroke_text = cap_stroke_text;
    d->super.clip_text = cap_clip_text;
    d->super.clip_stroke_text = cap_clip_stroke_text;
    d->super.ignore_text = cap_ignore_text;
    d->super.fill_shade = cap_fill_shade;
    d->super.fill_image = cap_fill_image;
    d->super.fill_image_mask = cap_fill_image_mask;
    d->super.clip_image_mask = cap_clip_image_mask;
    d->super.pop_clip = cap_pop_clip;
    d->super.begin_mask = cap_begin_mask;
    d->super.end_mask = cap_end_mask;
    d->super.begin_group = cap_begin_group;
    d->super.end_group = cap_end_group;
    d->super.begin_tile = cap_begin_tile;
    d->super.end_tile = cap_end_tile;
    d->super.render_flags = cap_render_flags;
    d->super.set_default_colorspaces = cap_set_default_colorspaces;
    d->super.begin_layer = cap_begin_layer;
    d->super.end_layer = cap_end_layer;
    return &d->super;
}

fz_graphic* TakeCapturedGraphics(fz_device* dev) {
    sCaptureState* st = S(dev);
    fz_graphic* g = st->graphics;
    st->graphics = st->graphicsTail = st->lastFill = nullptr;
    return g;
}

std::vector<int> TakeSeeThroughCommands(fz_device* dev) {
    std::vector<int> out;
    out.swap(S(dev)->seeThrough);
    return out;
}

cd_image* TakeCapturedImages(fz_device* dev) {
    sCaptureState* st = S(dev);
    cd_image* i = st->images;
    st->images = st->imagesTail = nullptr;
    return i;
}

}  // namespace nsDvEngine
