#include "engine/RunGuard.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/PageRun.h"
#include "engine/PageWork.h"

namespace nsDvEngine {

namespace {

// The error frames a soft mask's definition takes before its form's
// content runs (the painting that asks for it, the mask, the form, its
// content stream): a mask is followed only where its form's content then
// still finds as many free as a form needs (kMinFreeErrorFrames).
constexpr int kSoftMaskErrorFrames = 8;

enum eLevelKind { emLevelClip, emLevelMask, emLevelGroup, emLevelTile, emLevelLayer };

struct sLevel {
    int kind;
    bool forwarded;  // opened on the target too
    bool leftOut;    // a soft mask being defined that the page leaves out
};

struct sGuard {
    fz_device* target = nullptr;
    fz_rect pageBox = fz_empty_rect;
    double pageArea = 0;
    std::vector<sLevel> levels;
    int masksBeingDefined = 0;  // forwarded masks between begin and end
    int masksLeftOut = 0;       // left-out masks between begin and end
};

struct sGuardDevice {
    fz_device super;
    sGuard* guard;
};

sGuard& G(fz_device* dev) { return *reinterpret_cast<sGuardDevice*>(dev)->guard; }

// Whether nothing is to reach the target now: inside a mask left out, or
// the page may draw no more. Every call asking is one of the page's.
bool Dropping(sGuard& g) { return g.masksLeftOut > 0 || !ChargeDrawingCall(); }

// The share of the page that `box` covers where the device can paint now.
double PageAreasOf(fz_device* dev, fz_rect box) {
    sGuard& g = G(dev);
    if (!(g.pageArea > 0)) return 0;
    if (dev->container_len > 0) box = fz_intersect_rect(box, dev->container[dev->container_len - 1].scissor);
    box = fz_intersect_rect(box, g.pageBox);
    if (fz_is_empty_rect(box)) return 0;
    return (double(box.x1) - box.x0) * (double(box.y1) - box.y0) / g.pageArea;
}

// A painting call goes on while the page may paint it.
bool MayPaint(fz_device* dev, fz_rect box) {
    sGuard& g = G(dev);
    if (Dropping(g)) return false;
    return ChargePainting(PageAreasOf(dev, box));
}

// Text goes on past the page's painting: its words are what the page is
// read for, and it is drawn glyph by glyph from a cache. It still counts.
bool MayPaintText(fz_device* dev, fz_rect box) {
    sGuard& g = G(dev);
    if (Dropping(g)) return false;
    ChargePainting(PageAreasOf(dev, box));
    return true;
}

// The box of a text without letting an engine error of a glyph's outline
// out of the device: such a text is charged nothing.
[[gnu::noinline]] fz_rect TextBox(fz_context* ctx, const fz_text* text, const fz_stroke_state* stroke,
                                  fz_matrix ctm) {
    fz_rect box = fz_empty_rect;
    fz_try(ctx) box = fz_bound_text(ctx, text, stroke, ctm);
    fz_catch(ctx) {
        if (fz_caught(ctx) == FZ_ERROR_ABORT) fz_rethrow(ctx);
        box = fz_empty_rect;
    }
    return box;
}

void Open(fz_device* dev, int kind, bool forward) { G(dev).levels.push_back({kind, forward, false}); }

// The level a closing call closes; the engine's balance check on this
// device has already made sure there is one of its kind.
sLevel Close(fz_device* dev) {
    sGuard& g = G(dev);
    if (g.levels.empty()) return {emLevelClip, false, false};
    const sLevel level = g.levels.back();
    g.levels.pop_back();
    return level;
}

void guard_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp) {
    if (MayPaint(dev, fz_bound_path(ctx, path, nullptr, ctm)))
        fz_fill_path(ctx, G(dev).target, path, eo, ctm, cs, color, alpha, cp);
}

void guard_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (MayPaint(dev, fz_bound_path(ctx, path, stroke, ctm)))
        fz_stroke_path(ctx, G(dev).target, path, stroke, ctm, cs, color, alpha, cp);
}

void guard_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_rect scissor) {
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_path(ctx, G(dev).target, path, eo, ctm, scissor);
}

void guard_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                            fz_matrix ctm, fz_rect scissor) {
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_stroke_path(ctx, G(dev).target, path, stroke, ctm, scissor);
}

void guard_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp) {
    if (MayPaintText(dev, TextBox(ctx, text, nullptr, ctm)))
        fz_fill_text(ctx, G(dev).target, text, ctm, cs, color, alpha, cp);
}

void guard_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    if (MayPaintText(dev, TextBox(ctx, text, stroke, ctm)))
        fz_stroke_text(ctx, G(dev).target, text, stroke, ctm, cs, color, alpha, cp);
}

void guard_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_text(ctx, G(dev).target, text, ctm, scissor);
}

void guard_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                            fz_matrix ctm, fz_rect scissor) {
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_stroke_text(ctx, G(dev).target, text, stroke, ctm, scissor);
}

void guard_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    if (!Dropping(G(dev))) fz_ignore_text(ctx, G(dev).target, text, ctm);
}

void guard_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                      fz_color_params cp) {
    if (MayPaint(dev, fz_bound_shade(ctx, shade, ctm))) fz_fill_shade(ctx, G(dev).target, shade, ctm, alpha, cp);
}

void guard_fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                      fz_color_params cp) {
    if (MayPaint(dev, fz_transform_rect(fz_unit_rect, ctm))) fz_fill_image(ctx, G(dev).target, image, ctm, alpha, cp);
}

void guard_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                           const float* color, float alpha, fz_color_params cp) {
    if (MayPaint(dev, fz_transform_rect(fz_unit_rect, ctm)))
        fz_fill_image_mask(ctx, G(dev).target, image, ctm, cs, color, alpha, cp);
}

void guard_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor) {
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_image_mask(ctx, G(dev).target, image, ctm, scissor);
}

void guard_pop_clip(fz_context* ctx, fz_device* dev) {
    if (Close(dev).forwarded) fz_pop_clip(ctx, G(dev).target);
}

// Whether the page can afford a soft mask over `area` now.
bool MayDefineMask(fz_context* ctx, fz_device* dev) {
    sGuard& g = G(dev);
    if (g.masksBeingDefined >= kMaxSoftMaskDepth) return false;
    if (FreeErrorFrames(ctx) < kMinFreeErrorFrames + kSoftMaskErrorFrames) return false;
    // A mask whose form would not be run would hide what it masks.
    if (!MayRunMoreStreams()) return false;
    return ChargeSoftMask(PageAreasOf(dev, fz_infinite_rect));
}

void guard_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                      const float* bc, fz_color_params cp) {
    sGuard& g = G(dev);
    if (Dropping(g)) {
        Open(dev, emLevelMask, false);
        return;
    }
    if (!MayDefineMask(ctx, dev)) {
        g.levels.push_back({emLevelMask, false, true});
        ++g.masksLeftOut;
        SetLeavingOutMask(true);
        NotePageCutShort();
        return;
    }
    Open(dev, emLevelMask, true);
    ++g.masksBeingDefined;
    fz_begin_mask(ctx, g.target, area, luminosity, cs, bc, cp);
}

// The mask defined becomes a clip of the painting it masks; a mask left
// out becomes a clip that is not there.
void guard_end_mask(fz_context* ctx, fz_device* dev) {
    sGuard& g = G(dev);
    if (g.levels.empty()) return;
    sLevel& level = g.levels.back();
    level.kind = emLevelClip;
    if (level.leftOut) {
        level.leftOut = false;
        if (--g.masksLeftOut == 0) SetLeavingOutMask(false);
        return;
    }
    if (!level.forwarded) return;
    --g.masksBeingDefined;
    fz_end_mask(ctx, g.target);
}

void guard_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated, int knockout,
                       int blendmode, float alpha) {
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelGroup, forward);
    if (forward) fz_begin_group(ctx, G(dev).target, area, cs, isolated, knockout, blendmode, alpha);
}

void guard_end_group(fz_context* ctx, fz_device* dev) {
    if (Close(dev).forwarded) fz_end_group(ctx, G(dev).target);
}

// How many times the device would repeat a pattern's cell: `area` and the
// steps are in the pattern's space, where the part of the page the device
// can paint now is taken too.
double PatternCells(fz_device* dev, fz_rect area, float xstep, float ystep, fz_matrix ctm) {
    sGuard& g = G(dev);
    fz_rect paintable = g.pageBox;
    if (dev->container_len > 0) paintable = fz_intersect_rect(paintable, dev->container[dev->container_len - 1].scissor);
    area = fz_intersect_rect(area, fz_transform_rect(paintable, fz_invert_matrix(ctm)));
    if (fz_is_empty_rect(area)) return 0;
    return (double(area.x1) - area.x0) / std::fabs(xstep) * ((double(area.y1) - area.y0) / std::fabs(ystep));
}

// A tile not drawn is one the target has already, as far as the
// interpreter knows: it then runs nothing of the pattern's cell. So is a
// pattern of more repeats than the page can afford.
int guard_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                     fz_matrix ctm, int id) {
    bool forward = !Dropping(G(dev));
    if (forward && !ChargePatternCells(PatternCells(dev, area, xstep, ystep, ctm))) {
        NotePageCutShort();
        forward = false;
    }
    Open(dev, emLevelTile, forward);
    if (!forward) return 1;
    return fz_begin_tile_id(ctx, G(dev).target, area, view, xstep, ystep, ctm, id);
}

void guard_end_tile(fz_context* ctx, fz_device* dev) {
    if (Close(dev).forwarded) fz_end_tile(ctx, G(dev).target);
}

void guard_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
    fz_render_flags(ctx, G(dev).target, set, clear);
}

void guard_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* dcs) {
    fz_set_default_colorspaces(ctx, G(dev).target, dcs);
}

// Layers are not among the engine's balanced levels: kept here as one.
void guard_begin_layer(fz_context* ctx, fz_device* dev, const char* name) {
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelLayer, forward);
    if (forward) fz_begin_layer(ctx, G(dev).target, name);
}

void guard_end_layer(fz_context* ctx, fz_device* dev) {
    sGuard& g = G(dev);
    if (g.levels.empty() || g.levels.back().kind != emLevelLayer) {
        // A layer ended that this run did not begin: as the target would.
        if (!Dropping(g)) fz_end_layer(ctx, g.target);
        return;
    }
    if (Close(dev).forwarded) fz_end_layer(ctx, g.target);
}

void guard_drop(fz_context*, fz_device* dev) {
    delete reinterpret_cast<sGuardDevice*>(dev)->guard;
    reinterpret_cast<sGuardDevice*>(dev)->guard = nullptr;
}

}  // namespace

fz_device* NewRunGuardDevice(fz_context* ctx, fz_device* target, fz_rect pageBox) {
    auto* guard = new (std::nothrow) sGuard;
    if (!guard) fz_throw(ctx, FZ_ERROR_MEMORY, "cannot make the run's device");
    sGuardDevice* d = nullptr;
    fz_try(ctx) d = fz_new_derived_device(ctx, sGuardDevice);
    fz_catch(ctx) {
        delete guard;
        fz_rethrow(ctx);
    }
    d->guard = guard;
    guard->target = target;
    guard->pageBox = pageBox;
    if (!fz_is_empty_rect(pageBox) && !fz_is_infinite_rect(pageBox))
        guard->pageArea = (double(pageBox.x1) - pageBox.x0) * (double(pageBox.y1) - pageBox.y0);
    d->super.hints = target->hints;
    d->super.drop_device = guard_drop;
    d->super.fill_path = guard_fill_path;
    d->super.stroke_path = guard_stroke_path;
    d->super.clip_path = guard_clip_path;
    d->super.clip_stroke_path = guard_clip_stroke_path;
    d->super.fill_text = guard_fill_text;
    d->super.stroke_text = guard_stroke_text;
    d->super.clip_text = guard_clip_text;
    d->super.clip_stroke_text = guard_clip_stroke_text;
    d->super.ignore_text = guard_ignore_text;
    d->super.fill_shade = guard_fill_shade;
    d->super.fill_image = guard_fill_image;
    d->super.fill_image_mask = guard_fill_image_mask;
    d->super.clip_image_mask = guard_clip_image_mask;
    d->super.pop_clip = guard_pop_clip;
    d->super.begin_mask = guard_begin_mask;
    d->super.end_mask = guard_end_mask;
    d->super.begin_group = guard_begin_group;
    d->super.end_group = guard_end_group;
    d->super.begin_tile = guard_begin_tile;
    d->super.end_tile = guard_end_tile;
    d->super.render_flags = guard_render_flags;
    d->super.set_default_colorspaces = guard_set_default_colorspaces;
    d->super.begin_layer = guard_begin_layer;
    d->super.end_layer = guard_end_layer;
    return &d->super;
}

}  // namespace nsDvEngine
