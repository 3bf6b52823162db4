// Our own display list: a page is recorded once into a list of nodes (one per
// device call, in call order) and replayed into the text capture and the draw
// capture. Recording gives every painting node its graphic number; replay
// gives every node its command number and runs the fake-bold test and the
// leaving-out of table rules.
//
// Command numbers: a node's command number is its 1-based position in the
// list, in every replay. The replay itself culls nothing: a node outside the
// target simply paints (and records) nothing, because the draw capture tests
// each painted box against its scissor. So the text replay (unbounded) and
// the draw replay (page raster) give the same number to the same node, and
// text can be compared with paint by these numbers without any correction.
// Nodes the engine leaves out (the content of a cached tile) and table rules
// that a re-render leaves out keep their numbers as well.
#pragma once

#include <deque>
#include <vector>

#include <mupdf/fitz.h>

#include "engine/EngineState.h"

namespace nsDvEngine {

enum eNodeKind {
    emNodeFillPath,
    emNodeStrokePath,
    emNodeClipPath,
    emNodeClipStrokePath,
    emNodeFillText,
    emNodeStrokeText,
    emNodeClipText,
    emNodeClipStrokeText,
    emNodeIgnoreText,
    emNodeFillShade,
    emNodeFillImage,
    emNodeFillImageMask,
    emNodeClipImageMask,
    emNodePopClip,
    emNodeBeginMask,
    emNodeEndMask,
    emNodeBeginGroup,
    emNodeEndGroup,
    emNodeBeginTile,
    emNodeEndTile,
    emNodeRenderFlags,
    emNodeDefaultColorspaces,
    emNodeBeginLayer,
    emNodeEndLayer,
};

struct sDisplayNode {
    int kind = 0;
    fz_seqnum seq = 0;  // graphic number; 0 for nodes that get none
    fz_matrix ctm = fz_identity;
    fz_path* path = nullptr;
    fz_text* text = nullptr;
    fz_image* image = nullptr;
    fz_shade* shade = nullptr;
    fz_stroke_state* stroke = nullptr;
    fz_colorspace* cs = nullptr;
    fz_default_colorspaces* dcs = nullptr;
    char* layer = nullptr;
    float color[FZ_MAX_COLORS] = {0};
    float alpha = 1.0f;
    fz_color_params cp = {0, 0, 0, 0};
    int evenOdd = 0;
    fz_rect rect = fz_empty_rect;  // scissor, mask or group area, tile area
    fz_rect view = fz_empty_rect;
    float xstep = 0, ystep = 0;
    int id = 0;
    int luminosity = 0, isolated = 0, knockout = 0, blendmode = 0;
};

class CDisplayList {
public:
    explicit CDisplayList(fz_context* ctx) : m_ctx(ctx) {}
    ~CDisplayList();
    CDisplayList(const CDisplayList&) = delete;
    CDisplayList& operator=(const CDisplayList&) = delete;

    // In blocks rather than one run: a long page grows without copying all
    // it holds, and without twice its size at once.
    std::deque<sDisplayNode> nodes;
    // The replay's levels open on its target (RunDisplayList). Kept here,
    // not in the replay, because an engine error unwinds the replay by a
    // long jump that would skip a local's destructor.
    std::vector<int> replayOpen;
    // The table rules the replay leaves out, by graphic number, and whether
    // they are in ascending order (RunDisplayList); kept here for the same
    // reason.
    std::vector<fz_seqnum> replayRules;
    bool replayRulesSorted = false;
    fz_context* ctx() const { return m_ctx; }

private:
    fz_context* m_ctx;
};

// A device that appends every call to the list. Painting nodes (fill path,
// stroke path, fill shade, fill image, end tile) take the next graphic
// number; the stroke of a path just filled with a colour takes the fill's.
fz_device* NewRecordDevice(fz_context* ctx, CDisplayList* list);

// Replays the list into dev with ctm applied after each node's own matrix.
// May throw (an engine error of the target device); callers wrap it.
void RunDisplayList(fz_context* ctx, CDisplayList* list, fz_device* dev, fz_matrix ctm);

}  // namespace nsDvEngine
