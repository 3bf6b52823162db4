#include "engine/TextCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Common/GrowingBoxIndex.h"
#include "engine/EngineDoc.h"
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
// A page drawn as one text of tens of thousands of glyphs takes seconds to
// capture; the pass's cancel is looked at every so many glyphs.
constexpr int kGlyphsPerCancelCheck = 256;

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

// The page's style sheet by font, size and writing mode, and by colour:
// a page of many sizes or colours (a tag cloud, a coloured listing) asks
// for a style with every text command, and a scan of the sheet costs the
// square of what the page holds. The sheet's rule stays: the first style
// of the sheet (the newest) that matches, a colour matching when each of
// its components lies within kSameColour of the asked one.
class CStyleIndex {
public:
    static constexpr double kSameColour = 0.001;

    sTextStyle* find(CTextCapturePage& page, const fz_font* font, float size, int wmode, const double* rgb) {
        sync(page);
        const SKey key{font, size == 0.0f ? 0.0f : size, wmode};
        if (rgb[0] < -1) {
            const auto it = m_newest.find(key);
            return it == m_newest.end() ? nullptr : it->second;
        }
        // A matching colour lies in the asked colour's cell or a neighbour.
        sTextStyle* best = nullptr;
        const long long c[3] = {cell(rgb[0]), cell(rgb[1]), cell(rgb[2])};
        for (long long dr = -1; dr <= 1; ++dr)
            for (long long dg = -1; dg <= 1; ++dg)
                for (long long db = -1; db <= 1; ++db) {
                    const auto it = m_byColour.find(SColourKey{key, c[0] + dr, c[1] + dg, c[2] + db});
                    if (it == m_byColour.end()) continue;
                    for (sTextStyle* s : it->second)
                        if ((!best || s->id > best->id) && near(s->color, rgb)) best = s;
                }
        return best;
    }
    // A style just put at the front of the sheet.
    void added(sTextStyle* s) {
        const SKey key{s->font, s->size == 0.0f ? 0.0f : s->size, s->wmode};
        m_newest[key] = s;
        m_byColour[SColourKey{key, cell(s->color[0]), cell(s->color[1]), cell(s->color[2])}].push_back(s);
        ++m_indexed;
    }

private:
    struct SKey {
        const fz_font* font;
        float size;
        int wmode;
        bool operator==(const SKey&) const = default;
    };
    struct SColourKey {
        SKey key;
        long long r, g, b;
        bool operator==(const SColourKey&) const = default;
    };
    static size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }
    struct SHash {
        size_t operator()(const SKey& k) const {
            return mix(mix(std::hash<const void*>()(k.font), std::hash<float>()(k.size)), size_t(k.wmode));
        }
        size_t operator()(const SColourKey& k) const {
            return mix(mix(mix((*this)(k.key), size_t(k.r)), size_t(k.g)), size_t(k.b));
        }
    };
    // Cells twice as wide as the match: two components that match lie in
    // one cell or two neighbouring ones, float rounding of the division
    // included. A component that is not a number matches nothing.
    static long long cell(double v) {
        constexpr double kFarthest = 1e15;  // beyond any colour; clamping keeps neighbours neighbours
        if (!std::isfinite(v)) return 0;
        return (long long)std::floor(std::clamp(v, -kFarthest, kFarthest) / (2 * kSameColour));
    }
    static bool near(const double* a, const double* b) {
        return std::fabs(b[0] - a[0]) < kSameColour && std::fabs(b[1] - a[1]) < kSameColour &&
               std::fabs(b[2] - a[2]) < kSameColour;
    }
    // Styles the sheet held before this device came are indexed first,
    // oldest first, as they were added.
    void sync(CTextCapturePage& page) {
        if (m_indexed == page.styles.size()) return;
        m_newest.clear();
        m_byColour.clear();
        m_indexed = 0;
        for (auto it = page.styles.rbegin(); it != page.styles.rend(); ++it) added(&*it);
    }

    std::unordered_map<SKey, sTextStyle*, SHash> m_newest;
    std::unordered_map<SColourKey, std::vector<sTextStyle*>, SHash> m_byColour;
    size_t m_indexed = 0;
};

// One glyph item of a text command as the pen sees it.
struct sPenItem {
    fz_matrix trm;
    fz_point origin;
    fz_point dir;  // unit vector of the writing direction
    float adv = 0;
    int group = 1;  // characters the glyph stands for (the items after it carry none)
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
    // The letter gaps of the line so far (runs of one size): a line set
    // with character spacing shows it in its longer words, and a word of
    // two letters in a command of its own is spaced the same.
    float lineNarrowestGap = 0;
    size_t lineGaps = 0;
    float lineSize = 0;
    std::vector<sPenItem> items;  // the glyph items of the run being read
    CStyleIndex styleIndex;
    // The page's blocks by position, by their place in page->blocks.
    nsCommon::CGrowingBoxIndex blockIndex;
    // Soft masks being defined: what their forms draw, words included, only
    // sets how much of the masked painting shows and is not on the page.
    int maskDepth = 0;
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

// A line joins a block whose bottom lies less than this many sizes of the
// line below the line's top (the line starts inside the block's last line)...
constexpr float kJoinOverlapOfSize = 1.5f;
// ... or less than this many above it (the line space of a paragraph).
constexpr float kJoinGapOfSize = 0.5f;

bool joinsBlock(const sTextBlock& b, const fz_rect& ln, float s) {
    const float gap = ln.y0 - b.bbox.y1;
    return b.bbox.x1 >= ln.x0 && ln.x1 >= b.bbox.x0 && gap > -kJoinOverlapOfSize * s && gap < kJoinGapOfSize * s &&
           std::fabs(ln.x0 - b.bbox.x0) < (b.bbox.x1 - b.bbox.x0) / 2;
}

nsCommon::SRegion regionOf(const fz_rect& r) {
    return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

// Where every block that may take in a line of size s lies: across, it
// meets the line; its bottom lies within the join's reach of the line's
// top, give or take the float rounding of the test (a point, and a share
// of the coordinates far from the origin).
nsCommon::SRegion joinRegion(const fz_rect& ln, float s) {
    constexpr double kRoundingPoints = 1.0, kRoundingShare = 1e-5;
    const double slack = kRoundingPoints + kRoundingShare * (std::fabs(double(ln.y0)) + std::fabs(double(s)));
    const double a = double(ln.y0) - kJoinGapOfSize * double(s), b = double(ln.y0) + kJoinOverlapOfSize * double(s);
    return {std::min(ln.x0, ln.x1), float(std::min(a, b) - slack), std::max(ln.x0, ln.x1),
            float(std::max(a, b) + slack)};
}

void closeLine(sTextState* st) {
    closeSpan(st);
    st->lineGaps = 0;
    if (st->line.spans.empty()) return;
    CTextCapturePage* page = st->page;
    const sTextLine& ln = st->line;
    float s = 1.0f;
    if (!ln.spans.front().chars.empty() && ln.spans.front().style) s = ln.spans.front().style->size;
    // The first block, in the order they were made, that takes the line in.
    if (st->blockIndex.Size() != page->blocks.size()) {
        st->blockIndex.Clear();
        for (size_t i = 0; i < page->blocks.size(); ++i) st->blockIndex.Place(uint32_t(i), regionOf(page->blocks[i].bbox));
    }
    thread_local std::vector<uint32_t> candidates;
    st->blockIndex.Find(joinRegion(ln.bbox, s), candidates);
    sTextBlock* target = nullptr;
    size_t at = page->blocks.size();
    for (uint32_t i : candidates)
        if (joinsBlock(page->blocks[i], ln.bbox, s)) {
            at = i;
            break;
        }
    if (at == page->blocks.size()) page->blocks.emplace_back();
    target = &page->blocks[at];
    target->bbox = unionRect(target->bbox, ln.bbox);
    st->blockIndex.Place(uint32_t(at), regionOf(target->bbox));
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
    if (sTextStyle* known = st->styleIndex.find(*st->page, font, size, wmode, rgb)) return known;
    st->page->styles.emplace_front();
    sTextStyle& s = st->page->styles.front();
    s.font = fz_keep_font(ctx, font);
    s.size = size;
    s.wmode = wmode;
    s.id = st->page->nextStyleId++;
    s.color[0] = rgb[0];
    s.color[1] = rgb[1];
    s.color[2] = rgb[2];
    st->styleIndex.added(&s);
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

// The advance the PDF positions the glyph with. An engine stand-in for a
// CID font the PDF does not carry is drawn at its own widths, not stretched
// to the PDF's, so its own advances put every pen position off by the
// difference (a twentieth of an em per digit, enough to hide a word space).
// The font's record holds the PDF's widths by the stand-in's glyphs.
float PdfAdvance(fz_context* ctx, fz_font* font, const sFontRecord* rec, int gid, int wmode) {
    constexpr float kUnitsPerEm = 1000.0f;
    if (wmode == 0 && rec && !rec->standInWidths.empty() && gid >= 0) {
        const size_t g = static_cast<size_t>(gid);
        return (g < rec->standInWidths.size() ? rec->standInWidths[g] : rec->standInDefaultWidth) / kUnitsPerEm;
    }
    return GlyphAdvance(ctx, font, gid, wmode);
}

// Spaces as the capture maps them (a code below 32 among them).
bool isSpaceCode(int c) { return c == 32 || (c >= 0 && c < 32) || c == 0xA0 || c == 0x2029 || c == 0x3000; }

void penItems(fz_context* ctx, sTextState* st, const fz_text_span* span, fz_matrix ctm, std::vector<sPenItem>& out) {
    out.clear();
    for (int i = 0; i < span->len;) {
        const fz_text_item& it = span->items[i];
        sPenItem p;
        while (i + p.group < span->len && span->items[i + p.group].gid < 0) ++p.group;
        p.trm = span->trm;
        p.trm.e = it.x;
        p.trm.f = it.y;
        p.trm = fz_concat(p.trm, ctm);
        if (it.gid >= 0)
            p.adv = st->advances.get(span->font, it.gid, span->wmode, [&] {
                return PdfAdvance(ctx, span->font, st->fonts ? st->fonts->find(span->font) : nullptr, it.gid,
                                  span->wmode);
            });
        p.origin = fz_make_point(p.trm.e, p.trm.f);
        p.dir = fz_transform_vector(span->wmode ? fz_make_point(0, -1) : fz_make_point(1, 0), p.trm);
        const float dl = std::hypot(p.dir.x, p.dir.y);
        if (dl > 0) {
            p.dir.x /= dl;
            p.dir.y /= dl;
        }
        out.push_back(p);
        i += p.group;
    }
}

fz_point penAfter(const sPenItem& p, int wmode) {
    fz_point v = fz_transform_vector(wmode ? fz_make_point(0, -p.adv) : fz_make_point(p.adv, 0), p.trm);
    return fz_make_point(p.origin.x + v.x, p.origin.y + v.y);
}

// A move of the pen within one line, along the writing direction.
struct sPenMove {
    float dist = 0;   // how far
    float along = 0;  // its part along the writing direction (negative: back)
    bool newLine = false;
    bool inDirection = false;  // it runs along the writing direction
};

sPenMove penMove(fz_point from, const sPenItem& to, float size) {
    constexpr float kNewLineOfSize = 0.9f;  // farther than this starts a new line
    constexpr float kInDirectionCosine = 0.95f;
    sPenMove m;
    const float dx = to.origin.x - from.x, dy = to.origin.y - from.y;
    m.dist = std::hypot(dx, dy);
    m.along = dx * to.dir.x + dy * to.dir.y;
    m.newLine = m.dist > kNewLineOfSize * size;
    m.inDirection = m.dist > 0 && std::fabs(m.along / m.dist) > kInDirectionCosine;
    return m;
}

// The letter spacing of one run of glyphs (one font and size of a text
// command) in its line, from its forward gaps between two neighbouring
// glyphs, none of them a space, and those of the line's earlier runs of
// the same size.
float runLetterSpacing(sTextState* st, const fz_text_span* span, float size) {
    // Runs whose sizes differ by more than this share are of another size.
    constexpr float kSameSizeShare = 0.01f;
    const std::vector<sPenItem>& items = st->items;
    float narrowest = 0;
    size_t gaps = 0;
    int item = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const int ucs = span->items[item].ucs;
        const int prevItem = k > 0 ? item - items[k - 1].group : -1;
        item += items[k].group;
        if (k == 0 || isSpaceCode(ucs) || isSpaceCode(span->items[prevItem].ucs)) continue;
        const sPenMove m = penMove(penAfter(items[k - 1], span->wmode), items[k], size);
        if (m.newLine || (m.dist > 0 && !m.inDirection)) continue;
        narrowest = gaps == 0 ? m.along : std::min(narrowest, m.along);
        ++gaps;
    }
    if (st->lineGaps > 0 && std::fabs(st->lineSize - size) <= kSameSizeShare * size) {
        narrowest = gaps == 0 ? st->lineNarrowestGap : std::min(narrowest, st->lineNarrowestGap);
        gaps += st->lineGaps;
    }
    if (gaps > 0) {
        st->lineNarrowestGap = narrowest;
        st->lineGaps = gaps;
        st->lineSize = size;
    }
    return LetterSpacing(narrowest, gaps, size);
}

// A code the font has no glyph for and the PDF gives no text for is no
// letter: a blank where it moves the pen, nothing where it does not.
int visibleCode(const fz_text_item& item, float adv) {
    constexpr int kReplacement = 0xFFFD;
    if (item.ucs != kReplacement || item.gid != 0) return item.ucs;
    return adv > 0 ? 32 : -1;
}

void addItem(sTextState* st, sTextStyle* style, const fz_text_span* span, int i, const sPenItem& p, float desc,
             float asc, int index) {
    fz_rect box;
    if (span->wmode)
        box = fz_transform_rect(fz_make_rect(-0.5f, -p.adv, 0.5f, 0), p.trm);
    else
        box = fz_transform_rect(fz_make_rect(0, desc, p.adv, asc), p.trm);
    for (int j = 0; j < p.group; ++j) {
        const fz_text_item& gi = span->items[i + j];
        fz_rect part = box;
        if (p.group > 1) {
            const float w = (box.x1 - box.x0) / p.group;
            part.x0 = box.x0 + w * j;
            part.x1 = part.x0 + w;
        }
        Engine().charSeqNum = index + j;
        addChar(st, style, visibleCode(gi, p.adv), part, index + j);
    }
}

void extract(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, const double* rgb, bool setMatrix) {
    sTextState* st = T(dev);
    if (st->maskDepth > 0) return;
    Engine().charSeqNum = 0;
    int index = 0;
    int looked = 0;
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
        penItems(ctx, st, span, ctm, st->items);
        const float spacing = runLetterSpacing(st, span, size);
        int i = 0;
        for (size_t k = 0; k < st->items.size(); ++k) {
            // Cancelled, the page is dropped: the rest of its text is not wanted.
            if (++looked % kGlyphsPerCancelCheck == 0 && PassAborted()) return;
            const sPenItem& p = st->items[k];
            if (index == 0) style->first = 1;
            if (st->havePen) {
                const sPenMove m = penMove(st->pen, p, size);
                // The run's own spacing counts from its second glyph on; the
                // first one's gap is to whatever came before.
                const float forwardGap = wordGap + (k > 0 ? spacing : 0.0f);
                if (m.newLine) {
                    closeLine(st);
                    st->lastChar = 32;
                } else if (m.dist > (m.along > 0 ? forwardGap : kBackwardWordGap * size) && m.inDirection &&
                           st->lastChar != 32) {
                    fz_rect sp = fz_transform_rect(fz_make_rect(-0.2f, 0, 0, 1), p.trm);
                    Engine().charSeqNum = index;
                    addChar(st, style, 32, sp, index);
                }
            }
            addItem(st, style, span, i, p, desc, asc, index);
            st->pen = penAfter(p, span->wmode);
            st->havePen = true;
            i += p.group;
            index += p.group;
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

void txt_begin_mask(fz_context*, fz_device* dev, fz_rect, int, fz_colorspace*, const float*, fz_color_params) {
    ++T(dev)->maskDepth;
}

// The mask is defined; what follows is the masked painting, which is read.
void txt_end_mask(fz_context*, fz_device* dev) {
    sTextState* st = T(dev);
    if (st->maskDepth > 0) --st->maskDepth;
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

float LetterSpacing(float narrowest, size_t gaps, float size) {
    // Tracked text (a spaced-out title, a line set with character spacing)
    // leaves its spacing between every pair of letters; ordinary text has
    // pairs that touch, and its spacing is 0. Two glyphs alone cannot tell a
    // word space from spacing, so a run needs more gaps than one to show it.
    constexpr size_t kMinGaps = 2;
    // Letters set farther apart than this are words or cells, not a spaced word.
    constexpr float kMaxLetterSpacingOfSize = 0.3f;
    if (gaps < kMinGaps || !(narrowest > 0) || narrowest > kMaxLetterSpacingOfSize * size) return 0;
    return narrowest;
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
    d->super.begin_mask = txt_begin_mask;
    d->super.end_mask = txt_end_mask;
    return &d->super;
}

}  // namespace nsDvEngine
