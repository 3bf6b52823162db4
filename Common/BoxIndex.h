// An index of boxes by position, for the steps that ask of every box on a
// page which other boxes come near it: asked by a scan of every box, such
// a step costs the square of what the page holds, and a plan of 200,000
// strokes or a table of 90,000 cells takes minutes. The index answers in
// about the logarithm of the count plus what it finds.
//
// It only narrows the candidates: a caller asks for a region that holds
// every box its own test could accept, and applies that test to what comes
// back, in the order of the boxes given, so that a step keeps exactly the
// result of its scan. A box with a coordinate that is not a number comes
// back from every question (no test of position can rule it out), and a
// region with such a coordinate finds every box.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsCommon {

// A closed region [x0, x1] x [y0, y1] of the page (y grows downwards, as in
// the page model).
struct SRegion {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The region a box covers (whichever way its size points), grown by
// `margin` on every side; for a box or margin with a part that is not
// finite, a region of NaN, which meets every box (and, in an index, is met
// by every question), so that the caller's exact test decides.
SRegion RegionOf(const nsPDFData::CLayout& box, float margin = 0);

class CBoxIndex {
public:
    CBoxIndex() = default;
    explicit CBoxIndex(const std::vector<SRegion>& boxes) { Build(boxes); }
    explicit CBoxIndex(const std::vector<nsPDFData::CLayout>& boxes);

    // Indexes `boxes` anew; box i is known by its position i.
    void Build(const std::vector<SRegion>& boxes);
    size_t Size() const { return m_count; }

    // The positions of the boxes that meet `region` (edges touching count),
    // ascending, into `found` (cleared first).
    void Find(const SRegion& region, std::vector<uint32_t>& found) const;
    std::vector<uint32_t> Find(const SRegion& region) const;

    // Calls visit(i) for each box i that meets `region`, in ascending i,
    // until it returns false; false when it did.
    template <class Visit>
    bool ForEach(const SRegion& region, Visit&& visit) const {
        thread_local std::vector<uint32_t> found;
        std::vector<uint32_t> mine;
        mine.swap(found);  // a visit may ask the index again
        Find(region, mine);
        bool whole = true;
        for (uint32_t i : mine)
            if (!visit(i)) {
                whole = false;
                break;
            }
        mine.swap(found);
        return whole;
    }

private:
    struct sNode {
        SRegion box;
        uint32_t first = 0;  // children (inner node) or entries (leaf)
        uint32_t count = 0;
        bool leaf = true;
    };
    std::vector<sNode> m_nodes;        // the root last
    std::vector<uint32_t> m_entries;   // box positions, leaves' order
    std::vector<SRegion> m_boxes;
    std::vector<uint32_t> m_unplaced;  // boxes not a number
    size_t m_count = 0;
};

}  // namespace nsCommon
