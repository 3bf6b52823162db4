// The graphics filter: groups the graphics left on a page into bands of
// vertically overlapping graphics and, inside each band, clusters of
// horizontally overlapping ones. Dense clusters (charts, logos, maps)
// become picture records that the image stage cuts out of the page raster;
// clipped graphics become pictures of their clip rectangle; everything else
// stays a vector graphic, in drawing order.
#pragma once

#include <list>

#include "Common/BaseData/PDFData.h"

namespace nsPDFData {

// A node of the grouping tree: a band (holding clusters) or a cluster
// (holding graphics). Deleting a node deletes its child nodes and only
// unlinks the graphics.
struct sGraphics {
    std::list<CGraphicsLine*> m_lstGraphics;  // not owned
    std::list<sGraphics*> m_lstChildren;      // owned
    CLayout m_layout;

    sGraphics() = default;
    ~sGraphics();
    sGraphics(const sGraphics&) = delete;
    sGraphics& operator=(const sGraphics&) = delete;
};

}  // namespace nsPDFData

void GraphicsFilter(nsPDFData::CTextPage* page);

// True when some word of the area's table cells is near white (red, green
// and blue all above 0.9 on a word colour's 0..1 scale). False for an area
// without a table.
bool HasWhiteText(nsPDFData::CGrid* area);

// Replaces every picture and graphic of the page by one picture covering
// the whole page.
void AllInOneImage(nsPDFData::CTextPage* page);

bool SortLineByYPos(const nsPDFData::sGraphics* a, const nsPDFData::sGraphics* b);
bool SortLineByXPos(const nsPDFData::sGraphics* a, const nsPDFData::sGraphics* b);
// Drawing order, ascending.
bool SortGraphicsLinesBySeqNum(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b);

// True when a and b look like the fill and the stroke of one rectangle.
bool NeedMergeItems(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b);
