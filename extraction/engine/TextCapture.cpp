#include "engine/TextCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/EngineUtil.h"

namespace nsDvEngine {

CTextCapturePage::CTextCapturePage(fz_context* c) : ctx(c) {}

CTextCapturePage::~CTextCapturePage() {
    for (sTextStyle& s : styles) fz_drop_font(ctx, s.font);
}

namespace {

// No glyph is taller than the largest page a PDF can describe at its
// default unit (14,400 units, 200 inches, a side), nor than its own page
// where a larger user unit makes that larger. A larger size is no size a
// page shows but a wrapped operand (the engine reads 5000000000 Tf as
// 705032704) or an absurd one, and it would reach the size field of every
// writer.
constexpr float kLargestPageSide = 14400.0f;

// The size the text is drawn at, bounded; an undefined one (a degenerate
// matrix) is none.
float ReadTextSize(const fz_matrix& m, const fz_rect& page) {
    const float size = fz_matrix_expansion(m);
    if (!(size > 0.0f)) return 0.0f;
    float bound = kLargestPageSide;
    if (!fz_is_empty_rect(page)) bound = std::max({bound, page.x1 - page.x0, page.y1 - page.y0});
    return std::min(size, bound);
}

// Gaps of a fifth of the size split words whatever the font.
constexpr float kWordGapOfSize = 0.2f;
// A move back keeps that rule: kerning pulls letters together by up to
// about an eighth of the size, which the space share would split.
constexpr float kBackwardWordGap = kWordGapOfSize;

// The advances of the glyphs a page has shown, per font and writing mode.
// The engine answers each advance under the lock every reader shares, so a
// page of repeated glyphs asks it once per glyph rather than once per
// character. A font the page's text names lives as long as the page.
class CAdvanceCache {
public:
    template <typename Ask>
    float get(const fz_font* font, int gid, int wmode, Ask ask) {
        const auto [it, fresh] = m_known.try_emplace(SKey{font, gid, wmode != 0}, 0.0f);
        if (fresh) it->second = ask();
        return it->second;
    }

private:
    struct SKey {
        const fz_font* font;
        int gid;
        bool vertical;
        bool operator==(const SKey&) const = default;
    };
    struct SHash {
        size_t operator()(const SKey& k) const {
            return std::hash<const void*>()(k.font) ^ (static_cast<size_t>(k.gid) << 1 | (k.vertical ? 1u : 0u));
        }
    };
    std::unordered_map<SKey, float, SHash> m_known;
};

struct sTextState {
    CTextCapturePage* page = nullptr;
    CAdvanceCache advances;
    const sDocFontState* fonts = nullptr;
    sTextSpan span;
    bool spanOpen = false;
    sTextLine line;
    bool havePen = false;
    fz_point pen = {0, 0};
    int lastChar = 0;
};

struct sTextDevice {
    fz_device super;
    sTextState* st;
};

sTextState* T(fz_device* dev) { return ((sTextDevice*)dev)->st; }

fz_rect unionRect(fz_rect a, fz_rect b) {
    if (fz_is_empty_rect(a)) return b;
    if (fz_is_empty_rect(b)) return a;
    return fz_union_rect(a, b);
}

bool spanHasNonSpace(const sTextSpan& s) {
    for (const sTextChar& c : s.chars)
        if (c.c != 32) return true;
    return false;
}

void closeSpan(sTextState* st) {
    if (!st->spanOpen) return;
    st->spanOpen = false;
    if (st->span.chars.empty()) return;
    st->line.bbox = unionRect(st->line.bbox, st->span.bbox);
    if (spanHasNonSpace(st->span)) {
        st->span.seq = Engine().currTextSeqNum++;
    } else {
        st->span.seq = -1;
        st->span.cmd = -1;
    }
    st->line.spans.push_back(std::move(st->span));
    st->span = sTextSpan();
}

void closeLine(sTextState* st) {
    closeSpan(st);
    if (st->line.spans.empty()) return;
    CTextCapturePage* page = st->page;
    const sTextLine& ln = st->line;
    float s = 1.0f;
    if (!ln.spans.front().chars.empty() && ln.spans.front().style) s = ln.spans.front().style->size;
    sTextBlock* target = nullptr;
    for (sTextBlock& b : page->blocks) {
        float gap = ln.bbox.y0 - b.bbox.y1;
        if (b.bbox.x1 >= ln.bbox.x0 && ln.bbox.x1 >= b.bbox.x0 && gap > -1.5f * s && gap < 0.5f * s &&
            std::fabs(ln.bbox.x0 - b.bbox.x0) < (b.bbox.x1 - b.bbox.x0) / 2) {
            target = &b;
            break;
        }
    }
    if (!target) {
        page->blocks.emplace_back();
        target = &page->blocks.back();
    }
    target->bbox = unionRect(target->bbox, ln.bbox);
    target->lines.push_back(std::move(st->line));
    st->line = sTextLine();
}

void addOneChar(sTextState* st, sTextStyle* style, int c, fz_rect box, int index) {
    if (c < 32 || c == 0xA0 || c == 0x2029 || c == 0x3000) c = 32;
    if (c == 0x2024) c = 46;
    c = SanitizeCodePoint(c);
    const bool single = st->spanOpen && st->span.chars.size() == 1 && st->span.chars[0].c == 32;
    if (!st->spanOpen || c == 32 || style->first == 1 || single || st->span.style != style) {
        closeSpan(st);
        st->span = sTextSpan();
        st->span.style = style;
        st->span.matrix = style->matrix;
        st->spanOpen = true;
        style->first = 0;
    }
    sTextChar ch;
    ch.bbox = box;
    ch.c = c;
    ch.index = index;
    st->span.chars.push_back(ch);
    st->span.bbox = unionRect(st->span.bbox, box);
    st->span.cmd = Engine().cmdSeqNum;
    st->span.ignore = Engine().ignoreText;
    st->lastChar = c;
}

// Ligatures are split into their letters, each with an equal share of the box.
void addChar(sTextState* st, sTextStyle* style, int c, fz_rect box, int index) {
    if (c == -1) return;
    const char* parts = nullptr;
    switch (c) {
    case 0xFB00: parts = "ff"; break;
    case 0xFB01: parts = "fi"; break;
    case 0xFB02: parts = "fl"; break;
    case 0xFB03: parts = "ffi"; break;
    case 0xFB04: parts = "ffl"; break;
    case 0xFB05:
    case 0xFB06: parts = "st"; break;
    default: break;
    }
    if (!parts) {
        addOneChar(st, style, c, box, index);
        return;
    }
    const int n = (int)std::strlen(parts);
    const float w = (box.x1 - box.x0) / n;
    for (int i = 0; i < n; ++i) {
        fz_rect b = box;
        b.x0 = box.x0 + w * i;
        b.x1 = box.x0 + w * (i + 1);
        addOneChar(st, style, parts[i], b, index);
    }
}

sTextStyle* lookupStyle(sTextState* st, fz_context* ctx, fz_font* font, float size, int wmode, const double* rgb) {
    for (sTextStyle& s : st->page->styles) {
        if (s.font != font || s.size != size || s.wmode != wmode || s.script != 0) continue;
        if (rgb[0] < -1 || (std::fabs(rgb[0] - s.color[0]) < 0.001 && std::fabs(rgb[1] - s.color[1]) < 0.001 &&
                            std::fabs(rgb[2] - s.color[2]) < 0.001))
            return &s;
    }
    st->page->styles.emplace_front();
    sTextStyle& s = st->page->styles.front();
    s.font = fz_keep_font(ctx, font);
    s.size = size;
    s.wmode = wmode;
    s.id = st->page->nextStyleId++;
    s.color[0] = rgb[0];
    s.color[1] = rgb[1];
    s.color[2] = rgb[2];
    return &s;
}

void fontMetrics(fz_context* ctx, const sTextState* st, fz_font* font, float* asc, float* desc) {
    const sFontRecord* rec = st->fonts ? st->fonts->find(font) : nullptr;
    FT_Face face = (FT_Face)fz_font_ft_face(ctx, font);
    if (face && rec && rec->guessed) {
        *asc = face->ascender / 1000.0f;
        *desc = face->descender / 1000.0f;
        return;
    }
    // Only a font file of the PDF's own gives the box its extent. A font the
    // PDF names without a file is drawn with one of the engine's stand-ins,
    // whose ascenders and descenders belong to another font (a third taller
    // for Helvetica): the box takes the named font's own extent when the PDF
    // or the standard fonts' metrics give one.
    if (face && rec && !rec->embedded && rec->ownExtent && !fz_font_t3_procs(ctx, font)) {
        *asc = rec->ascent;
        *desc = rec->descent;
        return;
    }
    if (face) {
        *asc = fz_font_ascender(ctx, font);
        *desc = fz_font_descender(ctx, font);
        return;
    }
    if (fz_font_t3_procs(ctx, font)) {
        // A Type 3 font states its box in its own glyph units, and some
        // state one that has nothing to do with their glyphs (a box of
        // 1000 units under a matrix made for glyphs of 83): a box that does
        // not reach above the baseline, or is taller than any script's
        // glyphs, would put the words far off their line.
        constexpr float kTallestPlausibleEm = 2.0f;
        fz_rect b = fz_font_bbox(ctx, font);
        if (!fz_is_empty_rect(b) && b.y1 > 0 && b.y1 - b.y0 <= kTallestPlausibleEm) {
            *asc = b.y1;
            *desc = b.y0;
            return;
        }
    }
    *asc = 1;
    *desc = 0;
}

// The glyph's advance; 0 when the engine cannot give it. The engine call
// sits in a function of its own so that the caller's per-glyph loop state
// never lives across the engine's setjmp.
[[gnu::noinline]] float GlyphAdvance(fz_context* ctx, fz_font* font, int gid, int wmode) {
    float adv = 0;
    fz_var(adv);
    fz_try(ctx) adv = fz_advance_glyph(ctx, font, gid, wmode);
    fz_catch(ctx) adv = 0;
    return adv;
}

void extract(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, const double* rgb, bool setMatrix) {
    sTextState* st = T(dev);
    Engine().charSeqNum = 0;
    int index = 0;
    for (const fz_text_span* span = text->head; span; span = span->next) {
        fz_matrix tm0 = span->trm;
        tm0.e = tm0.f = 0;
        const fz_matrix sizeM = fz_concat(tm0, ctm);
        const float size = ReadTextSize(sizeM, st->page ? st->page->mediabox : fz_empty_rect);
        sTextStyle* style = lookupStyle(st, ctx, span->font, size, span->wmode, rgb);
        if (setMatrix) {
            style->matrix = sizeM;
            style->hasMatrix = true;
        }
        if (index == 0) style->first = 1;
        float asc = 0, desc = 0;
        fontMetrics(ctx, st, span->font, &asc, &desc);
        const float wordGap = WordGapThreshold(st->fonts ? st->fonts->find(span->font) : nullptr, size);
        for (int i = 0; i < span->len;) {
            const fz_text_item& it = span->items[i];
            // One glyph may stand for several characters: the items after it
            // carry no glyph.
            int group = 1;
            while (i + group < span->len && span->items[i + group].gid < 0) ++group;
            if (index == 0) style->first = 1;
            fz_matrix trm = span->trm;
            trm.e = it.x;
            trm.f = it.y;
            trm = fz_concat(trm, ctm);
            float adv = 0;
            if (it.gid >= 0)
                adv = st->advances.get(span->font, it.gid, span->wmode,
                                       [&] { return GlyphAdvance(ctx, span->font, it.gid, span->wmode); });
            fz_point origin = fz_make_point(trm.e, trm.f);
            fz_point dir = span->wmode ? fz_make_point(0, -1) : fz_make_point(1, 0);
            dir = fz_transform_vector(dir, trm);
            float dl = std::hypot(dir.x, dir.y);
            if (dl > 0) {
                dir.x /= dl;
                dir.y /= dl;
            }
            if (st->havePen) {
                const float dx = origin.x - st->pen.x, dy = origin.y - st->pen.y;
                const float dist = std::hypot(dx, dy);
                if (dist > 0.9f * size) {
                    closeLine(st);
                    st->lastChar = 32;
                } else if (dist > (dx * dir.x + dy * dir.y > 0 ? wordGap : kBackwardWordGap * size) && dist > 0 &&
                           std::fabs((dx * dir.x + dy * dir.y) / dist) > 0.95f && st->lastChar != 32) {
                    fz_rect sp = fz_transform_rect(fz_make_rect(-0.2f, 0, 0, 1), trm);
                    Engine().charSeqNum = index;
                    addChar(st, style, 32, sp, index);
                }
            }
            fz_rect box;
            if (span->wmode)
                box = fz_transform_rect(fz_make_rect(-0.5f, -adv, 0.5f, 0), trm);
            else
                box = fz_transform_rect(fz_make_rect(0, desc, adv, asc), trm);
            for (int j = 0; j < group; ++j) {
                const fz_text_item& gi = span->items[i + j];
                fz_rect part = box;
                if (group > 1) {
                    const float w = (box.x1 - box.x0) / group;
                    part.x0 = box.x0 + w * j;
                    part.x1 = part.x0 + w;
                }
                Engine().charSeqNum = index + j;
                addChar(st, style, gi.ucs, part, index + j);
            }
            fz_point advv = span->wmode ? fz_make_point(0, -adv) : fz_make_point(adv, 0);
            advv = fz_transform_vector(advv, trm);
            st->pen = fz_make_point(origin.x + advv.x, origin.y + advv.y);
            st->havePen = true;
            i += group;
            index += group;
        }
    }
}

void fillColor(fz_context* ctx, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp, double out[3]) {
    float rgb[3] = {0, 0, 0};
    if (cs && color) {
        fz_try(ctx) fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, cp);
        fz_catch(ctx) rgb[0] = rgb[1] = rgb[2] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        int c = (int)(rgb[i] * 255.0f), a = (int)(alpha * 255.0f);
        c = c < 0 ? 0 : c > 255 ? 255 : c;
        a = a < 0 ? 0 : a > 255 ? 255 : a;
        out[i] = (double)((((c * 255) >> 8) * a + (255 - a) * 255) / 255) / 255.0;
    }
}

const double kNoColor[3] = {-2, 0, 0};

void txt_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp) {
    double rgb[3];
    fillColor(ctx, cs, color, alpha, cp, rgb);
    extract(ctx, dev, text, ctm, rgb, true);
}

void txt_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                     fz_colorspace*, const float*, float, fz_color_params) {
    extract(ctx, dev, text, ctm, kNoColor, false);
}

void txt_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect) {
    extract(ctx, dev, text, ctm, kNoColor, false);
}

void txt_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*,
                          fz_matrix ctm, fz_rect) {
    extract(ctx, dev, text, ctm, kNoColor, false);
}

void txt_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    extract(ctx, dev, text, ctm, kNoColor, false);
}

void txt_close(fz_context*, fz_device* dev) {
    if (T(dev)) closeLine(T(dev));
}

void txt_drop(fz_context*, fz_device* dev) {
    sTextState* st = T(dev);
    if (!st) return;
    closeLine(st);
    delete st;
    ((sTextDevice*)dev)->st = nullptr;
}

}  // namespace

float WordGapThreshold(const sFontRecord* font, float size) {
    // Tight justification leaves at least about three quarters of a space.
    constexpr float kWordGapOfSpace = 0.6f;
    // Below this a space share could meet ordinary positive kerning.
    constexpr float kMinWordGapOfSize = 0.12f;
    // Space advances outside this range (per em) are taken as unknown.
    constexpr float kMinPlausibleSpace = 0.15f, kMaxPlausibleSpace = 1.0f;
    const float rule = kWordGapOfSize * size;
    if (!font || font->spaceAdvance < kMinPlausibleSpace || font->spaceAdvance > kMaxPlausibleSpace) return rule;
    const float share = kWordGapOfSpace * font->spaceAdvance * size;
    return std::clamp(share, kMinWordGapOfSize * size, rule);
}

fz_device* NewTextCaptureDevice(fz_context* ctx, CTextCapturePage* page, const sDocFontState* fonts) {
    sTextDevice* d = fz_new_derived_device(ctx, sTextDevice);
    d->st = new sTextState();
    d->st->page = page;
    d->st->fonts = fonts;
    Engine().currTextSeqNum = 0;
    d->super.close_device = txt_close;
    d->super.drop_device = txt_drop;
    d->super.fill_text = txt_fill_text;
    d->super.stroke_text = txt_stroke_text;
    d->super.clip_text = txt_clip_text;
    d->super.clip_stroke_text = txt_clip_stroke_text;
    d->super.ignore_text = txt_ignore_text;
    return &d->super;
}

}  // namespace nsDvEngine
