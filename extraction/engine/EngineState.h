// Capture state shared by the recording, replay, draw-capture and
// text-capture devices: the switches and counters that steer them, the lists
// they fill and the records the draw capture hands to the content builder.
//
// The state is process-wide. One engine pass (a page read or a recognition,
// from its first switch to its last free) must hold EnginePassMutex() for its
// whole length, so that two extractors on different threads never mix their
// records.
#pragma once

#include <list>
#include <mutex>
#include <vector>

#include "Common/BaseData/PDFData.h"

// Drawing-order numbers of painting nodes: never reset, never wrapped.
typedef long long fz_seqnum;

// The engine's integer box: x0 <= x1, y0 <= y1 in normal use.
struct fz_bbox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct fz_pointf {
    float x = 0.0f, y = 0.0f;
};

// One segment of a captured path, in points.
struct fz_line {
    fz_line* next = nullptr;
    float bbox[4] = {0, 0, 0, 0};
    fz_pointf start, end, ctrl1, ctrl2;
    float color[3] = {0, 0, 0};  // stroke colour on 0..255
    float width = 1.0f;          // stroke width in points
    int curve = 0;
    int stroke = 0;
    int dash = 0;  // dash kind 0..4
};

// One subpath group of a fill or a stroke.
struct fz_graphic {
    fz_graphic* next = nullptr;
    fz_line* lines = nullptr;
    int clipped = 0;
    float color[3] = {0, 0, 0};  // fill colour on 0..255
    int closed = 0;
    int filled = 0;
    fz_bbox bbox;
    fz_bbox clip;
    fz_seqnum seq = -2;
    int cmd = 0;
    int visible = 1;
};

// One picture, or one area painted by a shading or a tiling pattern.
struct cd_image {
    cd_image* next = nullptr;
    fz_bbox bbox;
    float width = 0;
    float height = 0;
    fz_seqnum seq = 0;
    int cmd = 0;
    int effect = 0;
};

struct sClippedGlyph {
    int cmdSeqNum = 0;
    std::vector<unsigned short> glyphs;
};

struct sTableLine {
    fz_seqnum index = 0;
    nsPDFData::CLayout rect;
};

// ---- switches and counters ------------------------------------------------
extern float g_render_dpi;
extern int g_drawText;
extern int g_drawTile;
extern int g_drawTableLine;
extern int g_extractText;
extern fz_seqnum g_graphicSeqNum;
extern fz_seqnum g_currGraphicSeqNum;
extern int g_cmdSeqNum;
extern int g_ignoreNext;
extern int g_ignoreText;
extern int g_currTextSeqNum;
extern int g_charSeqNum;

// ---- lists ------------------------------------------------------------------
extern std::list<fz_bbox> g_lstPaintedArea;
extern std::vector<sClippedGlyph> g_vecClippedText;
extern std::list<sTableLine> g_lstTableLines;
extern std::vector<int> g_vecBoldText;

// Held for the whole of one engine pass.
std::mutex& EnginePassMutex();

// ---- record functions -------------------------------------------------------
fz_line* fz_new_line();
void fz_free_line(fz_line* first);
void fz_push_line(fz_graphic* g, fz_line* l);
fz_graphic* fz_new_graphic();
void fz_free_graphic(fz_graphic* g);
void fz_free_graphic_chain(fz_graphic* first);
fz_graphic* fz_find_graphic(fz_graphic* first, fz_seqnum seq);
cd_image* cd_new_image();
void cd_free_image(cd_image* image);
void cd_free_image_chain(cd_image* first);

// ---- list functions -------------------------------------------------------
void addAreaPainted(fz_bbox box);
bool isAreaPainted(fz_bbox box);
bool HasCommonPaintedArea(fz_bbox a, fz_bbox b);
void addClippedGlyph(int cmd, unsigned short index);
bool isGlyphClipped(int cmd, unsigned short index);
void addBoldText(int cmd);
bool isBoldText(int cmd);
void addTableLines(fz_seqnum seq, const nsPDFData::CLayout& rect);
bool isTableLine(fz_seqnum seq);

bool SortByIndex(const sTableLine& a, const sTableLine& b);
bool SortGraphicsLinesByCmdSeqNum(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b);
bool SortImageByCmdSeqNum(const nsPDFData::CImage* a, const nsPDFData::CImage* b);

// Puts every switch back to its start value and empties the per-page lists
// (the graphic counter is left alone: it never goes back).
void ResetCaptureSwitches();
