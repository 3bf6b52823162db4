// Capture state of the recording, replay, draw-capture and text-capture
// devices: the switches and counters that steer them, the lists they fill
// and the records the draw capture hands to the content builder. The state
// belongs to one extractor (see sEngineState); nothing here is process-wide.
#pragma once

#include <list>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "extraction/engine/PageLimits.h"

// The engine's stop request of an extractor's passes (EngineDoc.h).
struct sEngineCookie;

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

// ---- the state of one extractor's passes ---------------------------------
// Every extractor owns one; each of its engine passes (a page read or a
// recognition) binds it to the thread for the pass (CEnginePass), and the
// devices and builders of that pass read and fill it through Engine(). Two
// extractors on two threads therefore never see each other's records.
struct sEngineState {
    // switches and counters
    float renderDpi = 120.0f;        // device pixels per inch of the capture raster
    int drawText = 0;                // > 0: text is painted (page pictures), nothing recorded
    int drawTile = 0;
    int drawTableLine = 1;           // 0: replays leave out the paths that became table rules
    int extractText = 0;             // 1: the text replay runs the fake-bold test
    fz_seqnum graphicSeqNum = 0;     // drawing-order numbers: never reset, never wrapped
    fz_seqnum currGraphicSeqNum = 0;
    int cmdSeqNum = 0;
    int ignoreNext = 0;
    int ignoreText = 0;
    int currTextSeqNum = 0;
    int charSeqNum = 0;
    // lists
    std::list<fz_bbox> paintedArea;
    std::vector<sClippedGlyph> clippedText;
    std::list<sTableLine> tableLines;
    std::vector<int> boldText;
    // Where a cancel reaches the engine during this extractor's passes; null
    // outside an extractor (checks that drive the devices directly).
    sEngineCookie* cookie = nullptr;
    // What each page may cost to draw and read on this extractor.
    nsDvEngine::sPageLimits pageLimits;
};

// The state of the pass running on this thread; outside any pass, the
// thread's own (checks drive the devices directly).
sEngineState& Engine();

// Binds an extractor's state to this thread for one pass; the state bound
// before comes back at the end.
class CEnginePass {
public:
    explicit CEnginePass(sEngineState& state);
    ~CEnginePass();
    CEnginePass(const CEnginePass&) = delete;
    CEnginePass& operator=(const CEnginePass&) = delete;

private:
    sEngineState* m_pPrevious;
};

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

// Puts every switch of the bound state back to its start value and empties
// the per-page lists (the graphic counter is left alone: it never goes back).
void ResetCaptureSwitches();
