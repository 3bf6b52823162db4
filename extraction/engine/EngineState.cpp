/*
 * Holds the working state of a page pass per thread and the helpers that fill and query it.
 * Engine() hands out the state bound by the innermost CEnginePass, and the painted-area,
 * clipped-glyph, bold-text and table-line helpers below read or write that state, so the same call
 * answers differently inside and outside a pass. Graphics and images are singly linked chains
 * owned by whoever holds the head. Some lookups stop early and rely on their records standing in
 * ascending order.
 */
#include "engine/EngineState.h"

#include <algorithm>

namespace {
thread_local sEngineState* t_pBound = nullptr;
}  // namespace

sEngineState& Engine() {
    if (t_pBound) return *t_pBound;
    // Each thread has a fallback of its own, so calls outside a pass share nothing between
    // threads, but what they record stays until it is reset.
    thread_local sEngineState outsideAnyPass;
    return outsideAnyPass;
}

// Passes nest: the previous binding is restored on destruction, so they must end in reverse order,
// on the thread that began them, and the state must outlive its pass.
CEnginePass::CEnginePass(sEngineState& state) : m_pPrevious(t_pBound) { t_pBound = &state; }

CEnginePass::~CEnginePass() { t_pBound = m_pPrevious; }

fz_line* fz_new_line() { return new fz_line(); }

void fz_free_line(fz_line* first) {
    while (first) {
        fz_line* n = first->next;
        delete first;
        first = n;
    }
}

// Appends at the tail to keep drawing order, and g then owns l. A line from (10,20) to (50,20) of
// width 2 gets the box 10, 20, 52, 22.
void fz_push_line(fz_graphic* g, fz_line* l) {
    // The box grows by the stroke width on the far side only.
    l->bbox[0] = std::min(l->start.x, l->end.x);
    l->bbox[1] = std::min(l->start.y, l->end.y);
    l->bbox[2] = std::max(l->start.x, l->end.x) + l->width;
    l->bbox[3] = std::max(l->start.y, l->end.y) + l->width;
    l->next = nullptr;
    if (!g->lines) {
        g->lines = l;
        return;
    }
    fz_line* t = g->lines;
    while (t->next) t = t->next;
    t->next = l;
}

fz_graphic* fz_new_graphic() { return new fz_graphic(); }

void fz_free_graphic(fz_graphic* g) {
    if (!g) return;
    fz_free_line(g->lines);
    delete g;
}

void fz_free_graphic_chain(fz_graphic* first) {
    while (first) {
        // The link is read first, since the node is gone after the free.
        fz_graphic* n = first->next;
        fz_free_graphic(first);
        first = n;
    }
}

fz_graphic* fz_find_graphic(fz_graphic* first, fz_seqnum seq) {
    for (; first; first = first->next)
        if (first->seq == seq) return first;
    return nullptr;
}

cd_image* cd_new_image() { return new cd_image(); }
void cd_free_image(cd_image* image) { delete image; }
void cd_free_image_chain(cd_image* first) {
    while (first) {
        cd_image* n = first->next;
        delete first;
        first = n;
    }
}

void addAreaPainted(fz_bbox box) { Engine().paintedArea.push_back(box); }

bool HasCommonPaintedArea(fz_bbox a, fz_bbox b) {
    float ax = (float)std::min(a.x0, a.x1), ay = (float)std::min(a.y0, a.y1);
    float aw = (float)std::abs(a.x1 - a.x0), ah = (float)std::abs(a.y1 - a.y0);
    float bx = (float)std::min(b.x0, b.x1), by = (float)std::min(b.y0, b.y1);
    float bw = (float)std::abs(b.x1 - b.x0), bh = (float)std::abs(b.y1 - b.y0);
    float w = std::min(ax + aw, bx + bw) - std::max(ax, bx);
    float h = std::min(ay + ah, by + bh) - std::max(ay, by);
    return w > 0 && h > 0;
}

bool isAreaPainted(fz_bbox box) {
    for (const fz_bbox& p : Engine().paintedArea)
        if (HasCommonPaintedArea(p, box)) return true;
    return false;
}

void addClippedGlyph(int cmd, unsigned short index) {
    // Only the last entry is extended, so a command's glyphs gather in one entry when they arrive
    // consecutively.
    if (!Engine().clippedText.empty() && Engine().clippedText.back().cmdSeqNum == cmd) {
        Engine().clippedText.back().glyphs.push_back(index);
        return;
    }
    sClippedGlyph e;
    e.cmdSeqNum = cmd;
    e.glyphs.push_back(index);
    Engine().clippedText.push_back(std::move(e));
}

// Needs commands, and the glyphs within an entry, in ascending order. With glyphs 3, 7, 9, a
// search for 5 passes 3 and gives up at 7.
bool isGlyphClipped(int cmd, unsigned short index) {
    for (const sClippedGlyph& e : Engine().clippedText) {
        if (e.cmdSeqNum < cmd) continue;
        if (e.cmdSeqNum > cmd) return false;
        for (unsigned short g : e.glyphs) {
            if (g < index) continue;
            if (g == index) return true;
            break;
        }
    }
    return false;
}

void addBoldText(int cmd) { Engine().boldText.push_back(cmd); }

bool isBoldText(int cmd) {
    return std::find(Engine().boldText.begin(), Engine().boldText.end(), cmd) != Engine().boldText.end();
}

void addTableLines(fz_seqnum seq, const nsPDFData::CLayout& rect) {
    // A repeated number keeps its first rectangle.
    for (const sTableLine& t : Engine().tableLines)
        if (t.index == seq) return;
    sTableLine t;
    t.index = seq;
    t.rect = rect;
    Engine().tableLines.push_back(t);
}

bool isTableLine(fz_seqnum seq) {
    for (const sTableLine& t : Engine().tableLines) {
        if (t.index == seq) return true;
        // Ends the search early, which holds only while the list is in SortByIndex order.
        if (t.index > seq) return false;
    }
    return false;
}

bool SortByIndex(const sTableLine& a, const sTableLine& b) { return a.index < b.index; }

bool SortGraphicsLinesByCmdSeqNum(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b) {
    return a->m_iCmdSeqNum < b->m_iCmdSeqNum;
}

bool SortImageByCmdSeqNum(const nsPDFData::CImage* a, const nsPDFData::CImage* b) {
    return a->m_iCmdSeqNum < b->m_iCmdSeqNum;
}

// Acts on the state bound to the calling thread, so bind the pass first; the cookie is left as it
// is.
void ResetCaptureSwitches() {
    Engine().renderDpi = 120.0f;
    Engine().drawText = 0;
    Engine().drawTile = 0;
    Engine().drawTableLine = 1;
    Engine().extractText = 0;
    Engine().cmdSeqNum = 0;
    Engine().ignoreNext = 0;
    Engine().ignoreText = 0;
    Engine().charSeqNum = 0;
    Engine().paintedArea.clear();
    Engine().clippedText.clear();
    Engine().tableLines.clear();
    Engine().boldText.clear();
}
