// What the capture says of each span the text builder reads: which of its
// glyphs a clip cut away, whether it was drawn as fake bold, and whether a
// fill or a picture painted after it covers it. The capture's lists are
// asked once per span or glyph; walked from their start for each, as their
// rules read, they cost the square of a page of clipped cells, bold words
// or captioned pictures. These answer each question as that walk would.
#pragma once

#include <unordered_map>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/BoxIndex.h"
#include "engine/EngineState.h"

namespace nsDvBuilder {

// isGlyphClipped over a list of clipped glyphs.
class CClippedGlyphs {
public:
    explicit CClippedGlyphs(const std::vector<sClippedGlyph>& clipped);
    bool clipped(int cmd, unsigned short index) const;

private:
    // The walk stops at the first entry of a larger command; the largest
    // command so far, entry by entry, finds where.
    std::vector<int> m_largestCmdSoFar;
    // Entries by command, in list order.
    std::unordered_map<int, std::vector<size_t>> m_byCmd;
    // Per entry: the largest glyph index so far, glyph by glyph (the walk
    // of an entry's glyphs stops at the first not smaller than the asked).
    std::vector<std::vector<unsigned short>> m_largestGlyphSoFar;
    const std::vector<sClippedGlyph>& m_clipped;
};

// The fake-bold test of the text builder: the list is walked from the start
// while its commands are not greater than the span's; an equal one makes
// the span bold.
class CBoldCommands {
public:
    explicit CBoldCommands(const std::vector<int>& bold);
    bool bold(int cmd) const;

private:
    std::vector<int> m_largestSoFar;
    std::unordered_map<int, size_t> m_firstAt;
};

// The commands whose paint a reader shows what lies under it through: a
// fill or picture with a constant alpha below 1, under a blend mode other
// than Normal, or through a soft mask. Ascending, as the capture made them.
using SeeThroughCommands = std::vector<int>;

// Whether a picture or filled rectangle painted after the span (a larger
// command number) hides it: one that holds the span up to a point, is no
// effect or clipped graphic, and shows nothing through.
bool CoverHides(const nsPDFData::CLayout& cover, int coverCmd, const nsPDFData::CLayout& span, int spanCmd,
                const SeeThroughCommands& seeThrough);

// SpanUnderImage, asked of the covers by position. rects and the page's
// pictures must stay as they are while this lives.
class CCovers {
public:
    CCovers(const nsPDFData::CTextPage* page, const std::vector<nsPDFData::CGraphicsLine*>& rects,
            const SeeThroughCommands& seeThrough);
    bool hides(const nsPDFData::CLayout& span, int cmd) const;

private:
    std::vector<const nsPDFData::CImage*> m_images;  // no effects
    std::vector<const nsPDFData::CGraphicsLine*> m_rects;  // no clipped ones
    nsCommon::CBoxIndex m_imageIndex, m_rectIndex;
    const SeeThroughCommands& m_seeThrough;
};

}  // namespace nsDvBuilder
