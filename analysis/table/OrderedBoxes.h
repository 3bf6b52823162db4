// A list the recognizer walks in order, passing over some items and
// stopping at the first whose key (its top y or left x) passes a bound,
// made a search by position: asked once per cell or rule, the walk costs
// the square of what a table holds. The search finds the items the walk
// would have acted on, in list order, so that a step that takes the first
// match, or keeps the last, answers as the walk did.
//
// It stands for the walk only when the walk stops at an item it does not
// pass over first; for boxes of no negative size the callers' tests make
// sure of that (see each use). A list with a box that is not finite or has
// a negative size is not Usable(), and the caller walks it instead.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/BoxIndex.h"
#include "Common/ScanStop.h"

namespace nsTableDetail {

// What a region found by position must add to a "within d points" test to
// hold every box the test accepts, whatever the rounding of the single
// precision sums: a millionth of the value and a little.
inline float Slack(float v) { return std::fabs(v) * 1e-6f + 1e-5f; }

inline bool ProperBox(const nsPDFData::CLayout& b)
{
    return std::isfinite(b.pos.x) && std::isfinite(b.pos.y) && std::isfinite(b.siz.sx) && std::isfinite(b.siz.sy) &&
           b.siz.sx >= 0.0f && b.siz.sy >= 0.0f;
}

// The region of a box for a search by position: nsCommon::RegionOf, but
// for a box with a part that is not finite a region that finds (or, in an
// index, is found by) everything: RegionOf would quietly drop a size that
// is not a number, while the tests it stands for do not.
inline nsCommon::SRegion SearchRegion(const nsPDFData::CLayout& b, float margin = 0)
{
    if (!(std::isfinite(b.pos.x) && std::isfinite(b.pos.y) && std::isfinite(b.siz.sx) && std::isfinite(b.siz.sy)))
        return {NAN, NAN, NAN, NAN};
    return nsCommon::RegionOf(b, margin);
}

template <class Item>
class COrderedBoxes {
public:
    COrderedBoxes() = default;

    // items in list order; box(item) the box the walk's tests read (it
    // decides Usable()); region(item) a region holding every place a
    // question can come from for which the walk acts on the item; key(item)
    // the value the walk stops on.
    template <class List, class Box, class Region, class Key>
    void Build(const List& items, Box box, Region region, Key key)
    {
        m_items.assign(items.begin(), items.end());
        m_usable = true;
        std::vector<nsCommon::SRegion> regions;
        std::vector<float> keys;
        regions.reserve(m_items.size());
        keys.reserve(m_items.size());
        for (const Item& item : m_items) {
            m_usable = m_usable && ProperBox(box(item));
            regions.push_back(region(item));
            keys.push_back(key(item));
        }
        if (!m_usable) return;
        m_index.Build(regions);
        m_stop.Build(keys);
    }

    bool Usable() const { return m_usable; }
    const std::vector<Item>& Items() const { return m_items; }

    // Calls visit(item) in list order for the items whose region meets
    // `region` and that come before the first item whose key is greater
    // than `bound`, until visit returns false.
    template <class Visit>
    void ForEach(const nsCommon::SRegion& region, float bound, Visit&& visit) const
    {
        const size_t reached = m_stop.Reached(bound);
        // Ascending positions: the first one past the stop ends the search.
        m_index.ForEach(region, [&](uint32_t i) { return i < reached && visit(m_items[i]); });
    }

private:
    std::vector<Item> m_items;
    nsCommon::CBoxIndex m_index;
    nsCommon::CScanStop m_stop;
    bool m_usable = false;
};

}  // namespace nsTableDetail
