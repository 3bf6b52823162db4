/*
 * Turns the device calls of a page into a list of nodes and plays that list back onto another
 * device. While recording, each hook set by NewRecordDevice appends one node through push and
 * takes its own references to the objects the call passed in, so the list can outlive the
 * interpreter's run. RunDisplayList then walks the nodes in order and sets numbers and flags in
 * the shared Engine() state before it makes the matching device call, so that the target can read
 * them during that call. It also tracks the levels it has opened, so that clips, masks, groups and
 * tiles end up balanced even when the recording or the replay stops early. Recording must be
 * finished before a replay starts, and the list must outlive the recording device.
 */
#include "engine/DisplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/EngineDoc.h"

namespace nsDvEngine {

namespace {

// The engine's device with the recording state behind it. `super` has to stay the first member,
// because the hooks receive an fz_device pointer and cast it to this type. `list` is borrowed, not
// owned. lastFillPath is only compared by address, never read through; the fill node holds a
// reference to that path, so the address cannot pass to another path meanwhile.
struct sRecordDevice {
    fz_device super;
    CDisplayList* list;
    const fz_path* lastFillPath;  // the path of the fill node just recorded
    fz_seqnum lastFillSeq;
};

// Appends an empty node of the given kind and returns it for the hook to fill in. Its pointers
// start as null, so a node that is only partly filled when an engine call throws can still be
// dropped by the list's destructor. A kind other than a stroke or a group edge also ends the wait
// for a stroke that pairs with the last fill.
sDisplayNode& push(fz_context* ctx, fz_device* dev, int kind) {
    sRecordDevice* d = (sRecordDevice*)dev;
    // The list weighs on the page's budget as the engine's own records do.
    d->list->nodes.emplace_back();
    CountEngineBytes(ctx, ptrdiff_t(sizeof(sDisplayNode)));
    sDisplayNode& n = d->list->nodes.back();
    n.kind = kind;
    // A knockout group may stand between the fill and the stroke of one path.
    if (kind != emNodeStrokePath && kind != emNodeBeginGroup && kind != emNodeEndGroup) d->lastFillPath = nullptr;
    return n;
}

// Stores the paint of a node and takes a reference to its colour space. Without a colour space or
// components the node's colour stays all zeros, as the node was created.
void setColor(fz_context* ctx, sDisplayNode& n, fz_colorspace* cs, const float* color, float alpha,
              fz_color_params cp) {
    n.cs = fz_keep_colorspace(ctx, cs);
    if (cs && color) {
        int k = fz_colorspace_n(ctx, cs);
        // The node's array holds FZ_MAX_COLORS floats, so the copy must not go past that.
        if (k > FZ_MAX_COLORS) k = FZ_MAX_COLORS;
        std::memcpy(n.color, color, sizeof(float) * (size_t)k);
    }
    n.alpha = alpha;
    n.cp = cp;
}

// Hands out the current graphic number and moves the counter on. The counter belongs to the engine
// state and not to the list, so a new list by itself does not start the numbers again.
fz_seqnum nextSeq() { return Engine().graphicSeqNum++; }

void rec_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp) {
    sDisplayNode& n = push(ctx, dev, emNodeFillPath);
    n.path = fz_keep_path(ctx, path);
    n.evenOdd = eo;
    n.ctm = ctm;
    setColor(ctx, n, cs, color, alpha, cp);
    n.seq = nextSeq();
    sRecordDevice* d = (sRecordDevice*)dev;
    // Set after push, which has just cleared it for this fill node; in the other order the pairing
    // would be lost.
    d->lastFillPath = path;
    d->lastFillSeq = n.seq;
}

void rec_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    sRecordDevice* d = (sRecordDevice*)dev;
    // The interpreter fills and then strokes the very same path object for
    // "B" and "b": that stroke shares the fill's number.
    const bool paired = d->lastFillPath && d->lastFillPath == path;
    fz_seqnum pairSeq = d->lastFillSeq;
    sDisplayNode& n = push(ctx, dev, emNodeStrokePath);
    // One fill pairs with one stroke at most. If a fill took 7, the stroke of the same path right
    // after it takes 7 too and leaves the counter alone, while a second stroke of that path takes
    // 8.
    d->lastFillPath = nullptr;
    n.path = fz_keep_path(ctx, path);
    n.stroke = fz_keep_stroke_state(ctx, stroke);
    n.ctm = ctm;
    setColor(ctx, n, cs, color, alpha, cp);
    n.seq = paired ? pairSeq : nextSeq();
}

// Clips paint nothing, so they take no graphic number and `seq` stays 0. The scissor goes into
// `rect`, which the replay maps by its own matrix only, apart from the path's matrix.
void rec_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int eo, fz_matrix ctm, fz_rect scissor) {
    sDisplayNode& n = push(ctx, dev, emNodeClipPath);
    n.path = fz_keep_path(ctx, path);
    n.evenOdd = eo;
    n.ctm = ctm;
    n.rect = scissor;
}

void rec_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor) {
    sDisplayNode& n = push(ctx, dev, emNodeClipStrokePath);
    n.path = fz_keep_path(ctx, path);
    n.stroke = fz_keep_stroke_state(ctx, stroke);
    n.ctm = ctm;
    n.rect = scissor;
}

// Text takes no graphic number; in a replay it is known by its command number, the position of its
// node.
void rec_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp) {
    sDisplayNode& n = push(ctx, dev, emNodeFillText);
    n.text = fz_keep_text(ctx, text);
    n.ctm = ctm;
    setColor(ctx, n, cs, color, alpha, cp);
}

void rec_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    sDisplayNode& n = push(ctx, dev, emNodeStrokeText);
    n.text = fz_keep_text(ctx, text);
    n.stroke = fz_keep_stroke_state(ctx, stroke);
    n.ctm = ctm;
    setColor(ctx, n, cs, color, alpha, cp);
}

void rec_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    sDisplayNode& n = push(ctx, dev, emNodeClipText);
    n.text = fz_keep_text(ctx, text);
    n.ctm = ctm;
    n.rect = scissor;
}

void rec_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor) {
    sDisplayNode& n = push(ctx, dev, emNodeClipStrokeText);
    n.text = fz_keep_text(ctx, text);
    n.stroke = fz_keep_stroke_state(ctx, stroke);
    n.ctm = ctm;
    n.rect = scissor;
}

void rec_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    sDisplayNode& n = push(ctx, dev, emNodeIgnoreText);
    n.text = fz_keep_text(ctx, text);
    n.ctm = ctm;
}

// A shading brings its own colours, so only alpha and the colour parameters are kept here and
// setColor is not needed.
void rec_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                    fz_color_params cp) {
    sDisplayNode& n = push(ctx, dev, emNodeFillShade);
    n.shade = fz_keep_shade(ctx, shade);
    n.ctm = ctm;
    n.alpha = alpha;
    n.cp = cp;
    n.seq = nextSeq();
}

void rec_fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                    fz_color_params cp) {
    sDisplayNode& n = push(ctx, dev, emNodeFillImage);
    n.image = fz_keep_image(ctx, image);
    n.ctm = ctm;
    n.alpha = alpha;
    n.cp = cp;
    n.seq = nextSeq();
}

// Unlike a full picture, a picture mask takes no graphic number, and the replay leaves
// currGraphicSeqNum as the node before it had it.
void rec_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp) {
    sDisplayNode& n = push(ctx, dev, emNodeFillImageMask);
    n.image = fz_keep_image(ctx, image);
    n.ctm = ctm;
    setColor(ctx, n, cs, color, alpha, cp);
}

void rec_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor) {
    sDisplayNode& n = push(ctx, dev, emNodeClipImageMask);
    n.image = fz_keep_image(ctx, image);
    n.ctm = ctm;
    n.rect = scissor;
}

void rec_pop_clip(fz_context* ctx, fz_device* dev) { push(ctx, dev, emNodePopClip); }

void rec_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                    const float* bc, fz_color_params cp) {
    sDisplayNode& n = push(ctx, dev, emNodeBeginMask);
    n.rect = area;
    n.luminosity = luminosity;
    // The backdrop colour goes where other nodes keep their paint. A mask has no alpha of its own,
    // hence the 1.
    setColor(ctx, n, cs, bc, 1.0f, cp);
}

void rec_end_mask(fz_context* ctx, fz_device* dev) { push(ctx, dev, emNodeEndMask); }

void rec_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated, int knockout,
                     int blendmode, float alpha) {
    sDisplayNode& n = push(ctx, dev, emNodeBeginGroup);
    n.rect = area;
    n.cs = fz_keep_colorspace(ctx, cs);
    n.isolated = isolated;
    n.knockout = knockout;
    n.blendmode = blendmode;
    n.alpha = alpha;
}

void rec_end_group(fz_context* ctx, fz_device* dev) { push(ctx, dev, emNodeEndGroup); }

int rec_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                   fz_matrix ctm, int id) {
    sDisplayNode& n = push(ctx, dev, emNodeBeginTile);
    n.rect = area;
    n.view = view;
    n.xstep = xstep;
    n.ystep = ystep;
    n.ctm = ctm;
    n.id = id;
    // Zero tells the interpreter that the tile is not cached, so it goes on to run the tile's
    // content and that content gets recorded. Any other value would leave the tile empty in the
    // list.
    return 0;
}

void rec_end_tile(fz_context* ctx, fz_device* dev) {
    sDisplayNode& n = push(ctx, dev, emNodeEndTile);
    // The tile as a whole is numbered when it ends, after its content: with two filled paths
    // inside that took 12 and 13, the tile takes 14.
    n.seq = nextSeq();
}

void rec_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
    sDisplayNode& n = push(ctx, dev, emNodeRenderFlags);
    // The flags have no fields of their own: `id` holds the ones to set and `luminosity` the ones
    // to clear. The replay reads them back the same way, so both places must change together.
    n.id = set;
    n.luminosity = clear;
}

void rec_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* dcs) {
    sDisplayNode& n = push(ctx, dev, emNodeDefaultColorspaces);
    n.dcs = fz_keep_default_colorspaces(ctx, dcs);
}

void rec_begin_layer(fz_context* ctx, fz_device* dev, const char* name) {
    sDisplayNode& n = push(ctx, dev, emNodeBeginLayer);
    // The caller's string may not last as long as the list, so the node owns a copy, which the
    // destructor frees. A null name becomes an empty string.
    n.layer = fz_strdup(ctx, name ? name : "");
}

void rec_end_layer(fz_context* ctx, fz_device* dev) { push(ctx, dev, emNodeEndLayer); }

// Fill text followed by an identical stroke text: the same font names, the
// same items with the same Unicode values and glyphs, positions within 1.
bool sameText(fz_context* ctx, const fz_text* a, const fz_text* b) {
    if (!a || !b) return false;
    const fz_text_span* sa = a->head;
    const fz_text_span* sb = b->head;
    int ia = 0, ib = 0;
    for (;;) {
        // Items are compared one by one whatever the spans they sit in, so spans of 3 and 2 items
        // can match a single span of 5. The loop also steps over spans without items.
        while (sa && ia >= sa->len) {
            sa = sa->next;
            ia = 0;
        }
        while (sb && ib >= sb->len) {
            sb = sb->next;
            ib = 0;
        }
        // Equal only if both texts run out at the same step; a text that is merely the beginning
        // of the other does not match.
        if (!sa || !sb) return !sa && !sb;
        // Two font objects may stand for the same font, so the names decide when the pointers
        // differ.
        if (sa->font != sb->font && std::strcmp(fz_font_name(ctx, sa->font), fz_font_name(ctx, sb->font)) != 0)
            return false;
        const fz_text_item& x = sa->items[ia];
        const fz_text_item& y = sb->items[ib];
        // A shift of exactly 1.0 in x or y still matches, 1.1 does not. These are the positions
        // stored in the items, before the node's matrix is applied.
        if (x.ucs != y.ucs || x.gid != y.gid || std::fabs(x.x - y.x) > 1.0f || std::fabs(x.y - y.y) > 1.0f)
            return false;
        ++ia;
        ++ib;
    }
}

}  // namespace

// Gives back the one reference each node took. The engine's drop calls accept null, so a single
// loop serves every kind of node. The context handed to the constructor must still be alive here.
CDisplayList::~CDisplayList() {
    // Takes off in one step what push added node by node, which balances only as long as nodes are
    // added through push and never removed.
    CountEngineBytes(m_ctx, -ptrdiff_t(nodes.size() * sizeof(sDisplayNode)));
    for (sDisplayNode& n : nodes) {
        fz_drop_path(m_ctx, n.path);
        fz_drop_text(m_ctx, n.text);
        fz_drop_image(m_ctx, n.image);
        fz_drop_shade(m_ctx, n.shade);
        fz_drop_stroke_state(m_ctx, n.stroke);
        fz_drop_colorspace(m_ctx, n.cs);
        fz_drop_default_colorspaces(m_ctx, n.dcs);
        fz_free(m_ctx, n.layer);
    }
}

// Creates the recording device and ties it to the list, which it does not own. Hooks not set here
// stay null, and the engine skips a device call whose hook is null, so such calls leave no node
// and use up no command number. A new hook needs a node kind here and a case in RunDisplayList.
fz_device* NewRecordDevice(fz_context* ctx, CDisplayList* list) {
    sRecordDevice* d = fz_new_derived_device(ctx, sRecordDevice);
    d->list = list;
    d->lastFillPath = nullptr;
    d->lastFillSeq = 0;
    d->super.fill_path = rec_fill_path;
    d->super.stroke_path = rec_stroke_path;
    d->super.clip_path = rec_clip_path;
    d->super.clip_stroke_path = rec_clip_stroke_path;
    d->super.fill_text = rec_fill_text;
    d->super.stroke_text = rec_stroke_text;
    d->super.clip_text = rec_clip_text;
    d->super.clip_stroke_text = rec_clip_stroke_text;
    d->super.ignore_text = rec_ignore_text;
    d->super.fill_shade = rec_fill_shade;
    d->super.fill_image = rec_fill_image;
    d->super.fill_image_mask = rec_fill_image_mask;
    d->super.clip_image_mask = rec_clip_image_mask;
    d->super.pop_clip = rec_pop_clip;
    d->super.begin_mask = rec_begin_mask;
    d->super.end_mask = rec_end_mask;
    d->super.begin_group = rec_begin_group;
    d->super.end_group = rec_end_group;
    d->super.begin_tile = rec_begin_tile;
    d->super.end_tile = rec_end_tile;
    d->super.render_flags = rec_render_flags;
    d->super.set_default_colorspaces = rec_set_default_colorspaces;
    d->super.begin_layer = rec_begin_layer;
    d->super.end_layer = rec_end_layer;
    return &d->super;
}

namespace {

// A picture whose data cannot be decoded is left out; the rest of the page
// still counts. Each engine call sits in a function of its own so that the
// replay loop's state never lives across the engine's setjmp.
[[gnu::noinline]] void FillImageOrSkip(fz_context* ctx, fz_device* dev, const sDisplayNode& n, fz_matrix ctm) {
    fz_try(ctx) fz_fill_image(ctx, dev, n.image, ctm, n.alpha, n.cp);
    fz_catch(ctx) {
        // An abort is a cancel and not a bad picture, so it has to travel on to the caller; every
        // other error ends here as a warning and the replay continues with the next node.
        if (fz_caught(ctx) == FZ_ERROR_ABORT) fz_rethrow(ctx);
        fz_warn(ctx, "skipping a picture that cannot be decoded: %s", fz_caught_message(ctx));
    }
}

[[gnu::noinline]] void FillImageMaskOrSkip(fz_context* ctx, fz_device* dev, const sDisplayNode& n, fz_matrix ctm) {
    fz_try(ctx) fz_fill_image_mask(ctx, dev, n.image, ctm, n.cs, n.color, n.alpha, n.cp);
    fz_catch(ctx) {
        if (fz_caught(ctx) == FZ_ERROR_ABORT) fz_rethrow(ctx);
        fz_warn(ctx, "skipping a picture that cannot be decoded: %s", fz_caught_message(ctx));
    }
}

// The table rules a replay leaves out, asked for every path: the list is
// walked from the front for each (isTableLine), which on a page of tens of
// thousands of rules costs the square of them. Sorted, as the page read
// leaves it, it is searched by halves; in any other order the walk stays.
void GatherTableRules(CDisplayList* list) {
    // Gathered anew for each replay, since the same list can be replayed with other table rules or
    // with the rules drawn.
    list->replayRules.clear();
    list->replayRulesSorted = false;
    // With drawTableLine at 1 the rules are painted like any other path, so there is nothing to
    // leave out.
    if (Engine().drawTableLine == 1) return;
    for (const sTableLine& t : Engine().tableLines) list->replayRules.push_back(t.index);
    list->replayRulesSorted = std::is_sorted(list->replayRules.begin(), list->replayRules.end());
}

bool LeftOutAsTableRule(const CDisplayList* list, fz_seqnum seq) {
    if (Engine().drawTableLine == 1) return false;
    if (!list->replayRulesSorted) return isTableLine(seq);
    // With rules 4, 9 and 15 a path numbered 9 is found and left out, while one numbered 10 is
    // painted.
    return std::binary_search(list->replayRules.begin(), list->replayRules.end(), seq);
}

}  // namespace

// Plays the nodes onto `dev` in recorded order. The stack of open levels lives in the list and the
// counters in Engine(), so a list can serve only one replay at a time. An engine error leaves this
// function at once, without closing the levels still open.
void RunDisplayList(fz_context* ctx, CDisplayList* list, fz_device* dev, fz_matrix top) {
    Engine().cmdSeqNum = 0;
    // A replay that stopped right after a fill text may have left this flag set; it would then
    // mark the first node of this one.
    Engine().ignoreNext = 0;
    const size_t count = list->nodes.size();
    int tileSkipDepth = 0;  // inside a tile the target already has cached
    // What is open on the target, innermost last. A recording the engine
    // cut short (content nested past the engine's limit) ends with levels
    // open or closes one it never opened: the replay closes the first and
    // leaves out the second, so the target is balanced and keeps what was
    // drawn.
    std::vector<int>& open = list->replayOpen;
    // Entries can remain from a replay that an engine error unwound.
    open.clear();
    GatherTableRules(list);
    // Succeeds only if the innermost open level is the one this kind closes, and then takes it off
    // the stack. With a clip and then a group open, a pop is refused and the stack stays as it is;
    // the group's end is accepted, and after it the pop.
    auto closes = [&](int kind) {
        if (open.empty() || open.back() != kind) return false;
        open.pop_back();
        return true;
    };
    for (size_t i = 0; i < count; ++i) {
        // A cancel ends the replay at the node it comes to; the levels open
        // are closed below, as for a recording cut short.
        if (PassAborted()) break;
        const sDisplayNode& n = list->nodes[i];
        // Set before anything can skip the node, so that skipped nodes use up their numbers too.
        // The first node is 1.
        Engine().cmdSeqNum = (int)(i + 1);
        Engine().ignoreText = 0;
        // Hands the mark of a fill text on to the very next node only. If the fill is command 5,
        // its twin stroke, command 6, runs with ignoreText at 1, and command 7 starts at 0 again.
        if (Engine().extractText == 1 && Engine().ignoreNext == 1) {
            Engine().ignoreText = 1;
            Engine().ignoreNext = 0;
        }
        // Counts nested tiles to find the end of the cached one. The cached tile sets the depth to
        // 1, a tile inside raises it to 2 and that tile's end lowers it to 1, all skipped. The
        // cached tile's own end brings it to 0 and falls through to the switch, because the target
        // still needs that call.
        if (tileSkipDepth > 0) {
            if (n.kind == emNodeBeginTile) ++tileSkipDepth;
            if (n.kind == emNodeEndTile && --tileSkipDepth > 0) continue;
            if (n.kind != emNodeEndTile) continue;
        }
        // The node's own matrix applies first, then the replay's. Recorded scissors and areas are
        // already in the recording's device space, so the rectangle takes the replay's matrix
        // alone.
        const fz_matrix ctm = fz_concat(n.ctm, top);
        const fz_rect rect = fz_transform_rect(n.rect, top);
        switch (n.kind) {
        case emNodeFillPath:
        case emNodeStrokePath:
            Engine().currGraphicSeqNum = n.seq;
            // A fill and its paired stroke share one number, so a single entry leaves out both.
            // The break leaves only the switch; the walk goes on.
            if (LeftOutAsTableRule(list, n.seq)) break;
            if (n.kind == emNodeFillPath)
                fz_fill_path(ctx, dev, n.path, n.evenOdd, ctm, n.cs, n.color, n.alpha, n.cp);
            else
                fz_stroke_path(ctx, dev, n.path, n.stroke, ctm, n.cs, n.color, n.alpha, n.cp);
            break;
        case emNodeClipPath:
            fz_clip_path(ctx, dev, n.path, n.evenOdd, ctm, rect);
            // The stack holds the kind of node that will close the level, not the kind that opened
            // it, so all four sorts of clip are entered alike.
            open.push_back(emNodePopClip);
            break;
        case emNodeClipStrokePath:
            fz_clip_stroke_path(ctx, dev, n.path, n.stroke, ctm, rect);
            open.push_back(emNodePopClip);
            break;
        case emNodeFillText:
            fz_fill_text(ctx, dev, n.text, ctm, n.cs, n.color, n.alpha, n.cp);
            // Only the node directly after the fill is looked at, and only during text extraction.
            // A match reports the fill's command number, not the stroke's, and marks the stroke
            // for the next turn of the loop.
            if (Engine().extractText == 1 && i + 1 < count && list->nodes[i + 1].kind == emNodeStrokeText &&
                sameText(ctx, n.text, list->nodes[i + 1].text)) {
                Engine().ignoreNext = 1;
                addBoldText(Engine().cmdSeqNum);
            }
            break;
        case emNodeStrokeText:
            fz_stroke_text(ctx, dev, n.text, n.stroke, ctm, n.cs, n.color, n.alpha, n.cp);
            break;
        case emNodeClipText:
            fz_clip_text(ctx, dev, n.text, ctm, rect);
            open.push_back(emNodePopClip);
            break;
        case emNodeClipStrokeText:
            fz_clip_stroke_text(ctx, dev, n.text, n.stroke, ctm, rect);
            open.push_back(emNodePopClip);
            break;
        case emNodeIgnoreText:
            // Must be set before the call, while the target can still see it; the next node resets
            // it.
            Engine().ignoreText = 1;
            fz_ignore_text(ctx, dev, n.text, ctm);
            break;
        case emNodeFillShade:
            Engine().currGraphicSeqNum = n.seq;
            fz_fill_shade(ctx, dev, n.shade, ctm, n.alpha, n.cp);
            break;
        case emNodeFillImage:
            Engine().currGraphicSeqNum = n.seq;
            FillImageOrSkip(ctx, dev, n, ctm);
            break;
        case emNodeFillImageMask:
            FillImageMaskOrSkip(ctx, dev, n, ctm);
            break;
        case emNodeClipImageMask:
            fz_clip_image_mask(ctx, dev, n.image, ctm, rect);
            open.push_back(emNodePopClip);
            break;
        case emNodePopClip:
            if (closes(emNodePopClip)) fz_pop_clip(ctx, dev);
            break;
        case emNodeBeginMask:
            fz_begin_mask(ctx, dev, rect, n.luminosity, n.cs, n.color, n.cp);
            open.push_back(emNodeEndMask);
            break;
        case emNodeEndMask:
            // The mask becomes a clip, closed by a pop.
            if (closes(emNodeEndMask)) {
                fz_end_mask(ctx, dev);
                open.push_back(emNodePopClip);
            }
            break;
        case emNodeBeginGroup:
            fz_begin_group(ctx, dev, rect, n.cs, n.isolated, n.knockout, n.blendmode, n.alpha);
            open.push_back(emNodeEndGroup);
            break;
        case emNodeEndGroup:
            if (closes(emNodeEndGroup)) fz_end_group(ctx, dev);
            break;
        case emNodeBeginTile: {
            // The tile's area and view are in the tile's own space and `ctm` carries them to the
            // target, so the recorded rectangles go in, not the mapped one.
            int cached = fz_begin_tile_id(ctx, dev, n.rect, n.view, n.xstep, n.ystep, ctm, n.id);
            // Entered for a cached tile as well, since its end node is still played and has to
            // find its level open.
            open.push_back(emNodeEndTile);
            if (cached) tileSkipDepth = 1;
            break;
        }
        case emNodeEndTile:
            Engine().currGraphicSeqNum = n.seq;
            if (closes(emNodeEndTile)) fz_end_tile(ctx, dev);
            break;
        case emNodeRenderFlags:
            fz_render_flags(ctx, dev, n.id, n.luminosity);
            break;
        case emNodeDefaultColorspaces:
            fz_set_default_colorspaces(ctx, dev, n.dcs);
            break;
        case emNodeBeginLayer:
            fz_begin_layer(ctx, dev, n.layer);
            break;
        case emNodeEndLayer:
            fz_end_layer(ctx, dev);
            break;
        default:
            break;
        }
    }
    // Closes what is still open from the innermost outwards: with a clip and then a group on the
    // stack, the group ends first and the clip is popped after it.
    while (!open.empty()) {
        const int kind = open.back();
        open.pop_back();
        // A mask cut off before its end needs two calls, because ending it leaves a clip on the
        // target that must be popped too.
        if (kind == emNodeEndMask) {
            fz_end_mask(ctx, dev);
            fz_pop_clip(ctx, dev);
        } else if (kind == emNodeEndGroup) {
            fz_end_group(ctx, dev);
        } else if (kind == emNodeEndTile) {
            fz_end_tile(ctx, dev);
        } else {
            fz_pop_clip(ctx, dev);
        }
    }
}

}  // namespace nsDvEngine
