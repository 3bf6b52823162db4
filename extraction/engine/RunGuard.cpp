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

// A luminosity mask whose definition waits for its first call: the
// interpreter gives such a mask no area (what its form leaves unpainted
// takes the backdrop's luminosity, over the whole clip), but where the
// backdrop is black nothing outside the form's box shows through it, and
// the form's first call (the group or the clip of its box) tells that box.
// The mask then costs, and is drawn over, that box alone.
struct sPendingMask {
    bool pending = false;
    fz_rect area = fz_infinite_rect;
    int luminosity = 0;
    fz_colorspace* cs = nullptr;  // kept while pending
    float bc[FZ_MAX_COLORS] = {0};
    fz_color_params cp = {0, 0, 0, 0};
};

struct sGuard {
    fz_device* target = nullptr;
    fz_rect pageBox = fz_empty_rect;
    double pageArea = 0;
    std::vector<sLevel> levels;
    int masksBeingDefined = 0;  // forwarded masks between begin and end
    int masksLeftOut = 0;       // left-out masks between begin and end
    sPendingMask mask;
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

// A painting call goes on while the page may paint it; its box is measured
// only then.
template <typename BoxOf>
bool MayPaint(fz_device* dev, BoxOf boxOf) {
    sGuard& g = G(dev);
    if (Dropping(g)) return false;
    return ChargePainting(PageAreasOf(dev, boxOf()));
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

// The glyphs of a text, each character of it (one that maps to several
// characters counts each).
long GlyphsOf(const fz_text* text) {
    long glyphs = 0;
    for (const fz_text_span* span = text ? text->head : nullptr; span; span = span->next) glyphs += span->len;
    return glyphs;
}

// The first `glyphs` glyphs of a text, in its order, as a text of their own.
fz_text* LeadingGlyphs(fz_context* ctx, const fz_text* text, long glyphs) {
    fz_text* part = fz_new_text(ctx);
    fz_try(ctx) {
        long left = glyphs;
        for (const fz_text_span* span = text->head; span && left > 0; span = span->next) {
            const int n = int(std::min<long>(span->len, left));
            for (int i = 0; i < n; ++i) {
                const fz_text_item& item = span->items[i];
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                fz_show_glyph(ctx, part, span->font, trm, item.gid, item.ucs, span->wmode, span->bidi_level,
                              fz_bidi_direction(span->markup_dir), fz_text_language(span->language));
            }
            left -= n;
        }
    }
    fz_catch(ctx) {
        fz_drop_text(ctx, part);
        fz_rethrow(ctx);
    }
    return part;
}

// Text goes on past the page's drawing and its painting: its words are
// what the page is read for, and it is drawn glyph by glyph from a cache.
// It is charged its glyphs, and while the page draws, a call and its
// painting as well. The text to hand on: the one given; where the glyphs a
// page may show end inside it (which ends the page), its glyphs before that
// point, made into *part for the caller to drop; none inside a mask left
// out, or once the page has ended.
const fz_text* ShownText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                         fz_matrix ctm, fz_text** part) {
    *part = nullptr;
    sGuard& g = G(dev);
    if (g.masksLeftOut > 0) return nullptr;
    const long glyphs = GlyphsOf(text);
    const long shown = ChargeText(glyphs);
    if (shown < 0) return nullptr;
    if (shown < glyphs) *part = LeadingGlyphs(ctx, text, shown);
    const fz_text* handed = *part ? *part : text;
    if (ChargeDrawingCall()) ChargePainting(PageAreasOf(dev, TextBox(ctx, handed, stroke, ctm)));
    return handed;
}

// Hands a text on through `forward`, then lets go of the part ShownText made.
template <class Forward>
void HandTextOn(fz_context* ctx, fz_text* part, Forward forward) {
    if (!part) {
        forward();
        return;
    }
    fz_try(ctx) forward();
    fz_always(ctx) fz_drop_text(ctx, part);
    fz_catch(ctx) fz_rethrow(ctx);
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

// Whether a soft mask may be defined here at all: not nested too deep, and
// with error frames left for its form.
bool MayDefineMask(fz_context* ctx, fz_device* dev) {
    sGuard& g = G(dev);
    if (g.masksBeingDefined >= kMaxSoftMaskDepth) return false;
    return FreeErrorFrames(ctx) >= kMinFreeErrorFrames + kSoftMaskErrorFrames;
}

// The mask on top of the levels is left out: nothing of its definition
// reaches the target, and its form's content is not run.
void LeaveMaskOut(sGuard& g, sLevel& level) {
    level.forwarded = false;
    level.leftOut = true;
    ++g.masksLeftOut;
    SetLeavingOutMask(true);
    NotePageCutShort();
}

// Whether a luminosity mask's backdrop is black, so that nothing outside
// its form's box shows through it; an error in its colour counts as not.
[[gnu::noinline]] bool BackdropIsBlack(fz_context* ctx, fz_colorspace* cs, const float* bc, fz_color_params cp) {
    if (!bc) return true;
    volatile float gray = 1;
    fz_try(ctx) fz_convert_color(ctx, cs ? cs : fz_device_gray(ctx), bc, fz_device_gray(ctx), (float*)&gray, nullptr, cp);
    fz_catch(ctx) {
        if (fz_caught(ctx) == FZ_ERROR_ABORT) fz_rethrow(ctx);
        gray = 1;
    }
    // The raster clears a luminosity mask to the backdrop's grey level.
    constexpr float kBlackestLevel = 0.5f / 255;
    return gray < kBlackestLevel;
}

// Defines the mask that waits for its form's first call over `formBox` (in
// device space; infinite where the call tells none), or leaves it out where
// the page cannot afford it. Every call of the device comes here first.
void SettleMask(fz_context* ctx, fz_device* dev, fz_rect formBox = fz_infinite_rect) {
    sGuard& g = G(dev);
    if (!g.mask.pending) return;
    sPendingMask m = g.mask;
    g.mask = sPendingMask{};
    // The mask's level is the last one opened: no call came since.
    sLevel& level = g.levels.back();
    const fz_rect area = fz_intersect_rect(m.area, formBox);
    if (!ChargeSoftMask(PageAreasOf(dev, area))) {
        --g.masksBeingDefined;
        LeaveMaskOut(g, level);
        fz_drop_colorspace(ctx, m.cs);
        return;
    }
    fz_try(ctx) fz_begin_mask(ctx, g.target, area, m.luminosity, m.cs, m.bc, m.cp);
    fz_always(ctx) fz_drop_colorspace(ctx, m.cs);
    fz_catch(ctx) fz_rethrow(ctx);
}

void guard_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp) {
    SettleMask(ctx, dev);
    if (MayPaint(dev, [&] { return fz_bound_path(ctx, path, nullptr, ctm); }))
        fz_fill_path(ctx, G(dev).target, path, eo, ctm, cs, color, alpha, cp);
}

void guard_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    SettleMask(ctx, dev);
    if (MayPaint(dev, [&] { return fz_bound_path(ctx, path, stroke, ctm); }))
        fz_stroke_path(ctx, G(dev).target, path, stroke, ctm, cs, color, alpha, cp);
}

void guard_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_rect scissor) {
    if (G(dev).mask.pending) SettleMask(ctx, dev, fz_bound_path(ctx, path, nullptr, ctm));
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_path(ctx, G(dev).target, path, eo, ctm, scissor);
}

void guard_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                            fz_matrix ctm, fz_rect scissor) {
    SettleMask(ctx, dev);
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_stroke_path(ctx, G(dev).target, path, stroke, ctm, scissor);
}

void guard_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp) {
    SettleMask(ctx, dev);
    fz_text* part = nullptr;
    const fz_text* shown = ShownText(ctx, dev, text, nullptr, ctm, &part);
    if (shown) HandTextOn(ctx, part, [&] { fz_fill_text(ctx, G(dev).target, shown, ctm, cs, color, alpha, cp); });
}

void guard_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    SettleMask(ctx, dev);
    fz_text* part = nullptr;
    const fz_text* shown = ShownText(ctx, dev, text, stroke, ctm, &part);
    if (shown)
        HandTextOn(ctx, part, [&] { fz_stroke_text(ctx, G(dev).target, shown, stroke, ctm, cs, color, alpha, cp); });
}

// Text that clips is text too: it goes on past the page's drawing, as a
// clip of its own.
void guard_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    SettleMask(ctx, dev);
    fz_text* part = nullptr;
    const fz_text* shown = ShownText(ctx, dev, text, nullptr, ctm, &part);
    Open(dev, emLevelClip, shown != nullptr);
    if (shown) HandTextOn(ctx, part, [&] { fz_clip_text(ctx, G(dev).target, shown, ctm, scissor); });
}

void guard_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                            fz_matrix ctm, fz_rect scissor) {
    SettleMask(ctx, dev);
    fz_text* part = nullptr;
    const fz_text* shown = ShownText(ctx, dev, text, stroke, ctm, &part);
    Open(dev, emLevelClip, shown != nullptr);
    if (shown) HandTextOn(ctx, part, [&] { fz_clip_stroke_text(ctx, G(dev).target, shown, stroke, ctm, scissor); });
}

void guard_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    SettleMask(ctx, dev);
    fz_text* part = nullptr;
    const fz_text* shown = ShownText(ctx, dev, text, nullptr, ctm, &part);
    if (shown) HandTextOn(ctx, part, [&] { fz_ignore_text(ctx, G(dev).target, shown, ctm); });
}

void guard_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                      fz_color_params cp) {
    SettleMask(ctx, dev);
    if (MayPaint(dev, [&] { return fz_bound_shade(ctx, shade, ctm); })) fz_fill_shade(ctx, G(dev).target, shade, ctm, alpha, cp);
}

void guard_fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                      fz_color_params cp) {
    SettleMask(ctx, dev);
    if (MayPaint(dev, [&] { return fz_transform_rect(fz_unit_rect, ctm); })) fz_fill_image(ctx, G(dev).target, image, ctm, alpha, cp);
}

void guard_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                           const float* color, float alpha, fz_color_params cp) {
    SettleMask(ctx, dev);
    if (MayPaint(dev, [&] { return fz_transform_rect(fz_unit_rect, ctm); }))
        fz_fill_image_mask(ctx, G(dev).target, image, ctm, cs, color, alpha, cp);
}

void guard_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor) {
    SettleMask(ctx, dev);
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelClip, forward);
    if (forward) fz_clip_image_mask(ctx, G(dev).target, image, ctm, scissor);
}

void guard_pop_clip(fz_context* ctx, fz_device* dev) {
    SettleMask(ctx, dev);
    if (Close(dev).forwarded) fz_pop_clip(ctx, G(dev).target);
}

// A soft mask costs its own area: its box within the page and the clip.
void guard_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                      const float* bc, fz_color_params cp) {
    SettleMask(ctx, dev);
    sGuard& g = G(dev);
    // A page that draws no more defines no mask, and runs nothing of its
    // form: what a mask's form paints, its words too, is not on the page.
    if (Dropping(g)) {
        g.levels.push_back({emLevelMask, false, false});
        LeaveMaskOut(g, g.levels.back());
        return;
    }
    const bool waits = luminosity && fz_is_infinite_rect(area) && BackdropIsBlack(ctx, cs, bc, cp);
    if (!MayDefineMask(ctx, dev) || (!waits && !ChargeSoftMask(PageAreasOf(dev, area)))) {
        g.levels.push_back({emLevelMask, false, false});
        LeaveMaskOut(g, g.levels.back());
        return;
    }
    Open(dev, emLevelMask, true);
    ++g.masksBeingDefined;
    if (!waits) {
        fz_begin_mask(ctx, g.target, area, luminosity, cs, bc, cp);
        return;
    }
    g.mask.pending = true;
    g.mask.area = area;
    g.mask.luminosity = luminosity;
    g.mask.cs = fz_keep_colorspace(ctx, cs);
    const int n = std::min(cs ? fz_colorspace_n(ctx, cs) : 1, int(FZ_MAX_COLORS));
    for (int i = 0; i < n && bc; ++i) g.mask.bc[i] = bc[i];
    g.mask.cp = cp;
}

// The mask defined becomes a clip of the painting it masks; a mask left
// out becomes a clip that is not there.
void guard_end_mask(fz_context* ctx, fz_device* dev) {
    SettleMask(ctx, dev);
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
    if (G(dev).mask.pending) SettleMask(ctx, dev, area);
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelGroup, forward);
    if (forward) fz_begin_group(ctx, G(dev).target, area, cs, isolated, knockout, blendmode, alpha);
}

void guard_end_group(fz_context* ctx, fz_device* dev) {
    SettleMask(ctx, dev);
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
    SettleMask(ctx, dev);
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
    SettleMask(ctx, dev);
    if (Close(dev).forwarded) fz_end_tile(ctx, G(dev).target);
}

void guard_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
    SettleMask(ctx, dev);
    fz_render_flags(ctx, G(dev).target, set, clear);
}

void guard_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* dcs) {
    SettleMask(ctx, dev);
    fz_set_default_colorspaces(ctx, G(dev).target, dcs);
}

// Layers are not among the engine's balanced levels: kept here as one.
void guard_begin_layer(fz_context* ctx, fz_device* dev, const char* name) {
    SettleMask(ctx, dev);
    const bool forward = !Dropping(G(dev));
    Open(dev, emLevelLayer, forward);
    if (forward) fz_begin_layer(ctx, G(dev).target, name);
}

void guard_end_layer(fz_context* ctx, fz_device* dev) {
    SettleMask(ctx, dev);
    sGuard& g = G(dev);
    if (g.levels.empty() || g.levels.back().kind != emLevelLayer) {
        // A layer ended that this run did not begin: as the target would.
        if (!Dropping(g)) fz_end_layer(ctx, g.target);
        return;
    }
    if (Close(dev).forwarded) fz_end_layer(ctx, g.target);
}

void guard_drop(fz_context* ctx, fz_device* dev) {
    fz_drop_colorspace(ctx, G(dev).mask.cs);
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
