// Where a scan of a list stops. Many steps walk a list in its order and
// stop at the first item whose key (a top y, a left x) passes a bound,
// skipping some items before it; asked once per box of a page, such a walk
// costs the square of what the page holds. The largest key met so far only
// grows along the list, so the number of items such a scan reaches is a
// binary search away; with a CBoxIndex for the items it could act on, a
// step finds the same items, in the same order, as its walk did.
//
// A key that is not a number stops no scan (every comparison with it is
// false), and neither does any key when the bound is not a number.
#pragma once

#include <cstddef>
#include <vector>

namespace nsCommon {

class CScanStop {
public:
    CScanStop() = default;
    explicit CScanStop(const std::vector<float>& keys) { Build(keys); }

    // The keys of the list's items, in list order.
    void Build(const std::vector<float>& keys);
    size_t Size() const { return m_reach.size(); }

    // How many leading items a scan reaches that stops at the first item
    // whose key is greater than bound (that item is not reached).
    size_t Reached(float bound) const;

    // The largest key of the first i + 1 items (minus infinity while every
    // key so far is not a number).
    float Reach(size_t i) const { return m_reach[i]; }

private:
    std::vector<float> m_reach;
};

}  // namespace nsCommon
