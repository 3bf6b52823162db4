/*
 * Answers three yes-or-no questions about a span from lists made ready once in constructors.
 * Clipped glyphs and bold commands share one method: a running maximum shows by binary search
 * where a walk of the list would have stopped, and a map by command gives the positions to compare
 * with that stop. Covers are narrowed by position first, then put to the exact test in CoverHides.
 */
#include "builder/SpanFacts.h"

#include <algorithm>

#include "builder/ContentBuilder.h"

namespace nsDvBuilder {

using nsPDFData::CGraphicsLine;
using nsPDFData::CImage;
using nsPDFData::CLayout;

namespace {

// The running maximum never falls, so it can be binary searched even when the list itself is out
// of order: 3, 7, 5 becomes 3, 7, 7, and a walk for 5 stops at position 1, before the 5.
template <class T>
std::vector<T> LargestSoFar(const std::vector<T>& values) {
    std::vector<T> out;
    out.reserve(values.size());
    for (const T& v : values) out.push_back(out.empty() ? v : std::max(out.back(), v));
    return out;
}

// Where a walk that stops at the first value greater than `v` stops.
template <class T>
size_t StopOfWalk(const std::vector<T>& largestSoFar, T v) {
    return size_t(std::upper_bound(largestSoFar.begin(), largestSoFar.end(), v) - largestSoFar.begin());
}

}  // namespace

// The list is kept by reference and read again in clipped(), so it must outlive this object
// unchanged.
CClippedGlyphs::CClippedGlyphs(const std::vector<sClippedGlyph>& clipped) : m_clipped(clipped) {
    std::vector<int> cmds;
    cmds.reserve(clipped.size());
    for (size_t i = 0; i < clipped.size(); ++i) {
        cmds.push_back(clipped[i].cmdSeqNum);
        m_byCmd[clipped[i].cmdSeqNum].push_back(i);
        m_largestGlyphSoFar.push_back(LargestSoFar(clipped[i].glyphs));
    }
    m_largestCmdSoFar = LargestSoFar(cmds);
}

bool CClippedGlyphs::clipped(int cmd, unsigned short index) const {
    const auto it = m_byCmd.find(cmd);
    if (it == m_byCmd.end()) return false;
    const size_t stop = StopOfWalk(m_largestCmdSoFar, cmd);
    for (size_t e : it->second) {
        if (e >= stop) break;
        // The first glyph not smaller than the asked one decides the entry.
        const std::vector<unsigned short>& largest = m_largestGlyphSoFar[e];
        // Glyphs 2, 6, 4 asked for 4 land on the 6, so this entry says no and the next one is
        // tried.
        const size_t at =
            size_t(std::lower_bound(largest.begin(), largest.end(), index) - largest.begin());
        if (at < largest.size() && m_clipped[e].glyphs[at] == index) return true;
    }
    return false;
}

CBoldCommands::CBoldCommands(const std::vector<int>& bold) : m_largestSoFar(LargestSoFar(bold)) {
    // try_emplace keeps the earliest position of a repeated command; if that lies past the stop,
    // so do the later ones.
    for (size_t i = 0; i < bold.size(); ++i) m_firstAt.try_emplace(bold[i], i);
}

bool CBoldCommands::bold(int cmd) const {
    const auto it = m_firstAt.find(cmd);
    return it != m_firstAt.end() && it->second < StopOfWalk(m_largestSoFar, cmd);
}

bool CoverHides(const CLayout& cover, int coverCmd, const CLayout& span, int spanCmd,
                const SeeThroughCommands& seeThrough) {
    return coverCmd > spanCmd && ContainLargeRect(cover, span) &&
           !std::binary_search(seeThrough.begin(), seeThrough.end(), coverCmd);
}

CCovers::CCovers(const nsPDFData::CTextPage* page, const std::vector<CGraphicsLine*>& rects,
                 const SeeThroughCommands& seeThrough)
    : m_seeThrough(seeThrough) {
    std::vector<CLayout> boxes;
    for (const CImage* im : page->m_lstImages)
        if (!im->m_bEffect) {
            m_images.push_back(im);
            boxes.push_back(im->m_layout);
        }
    m_imageIndex = nsCommon::CBoxIndex(boxes);
    boxes.clear();
    for (const CGraphicsLine* r : rects)
        if (!r->m_bClip) {
            m_rects.push_back(r);
            boxes.push_back(r->m_layout);
        }
    m_rectIndex = nsCommon::CBoxIndex(boxes);
}

bool CCovers::hides(const CLayout& span, int cmd) const {
    // A cover that holds the span meets it by a positive area.
    const nsCommon::SRegion at = nsCommon::RegionOf(span);
    // False means hidden here, and a false from ForEach is read the same way below.
    auto image = [&](uint32_t i) {
        return !CoverHides(m_images[i]->m_layout, m_images[i]->m_iCmdSeqNum, span, cmd, m_seeThrough);
    };
    auto rect = [&](uint32_t i) {
        return !CoverHides(m_rects[i]->m_layout, m_rects[i]->m_iCmdSeqNum, span, cmd, m_seeThrough);
    };
    return !m_imageIndex.ForEach(at, image) || !m_rectIndex.ForEach(at, rect);
}

}  // namespace nsDvBuilder
