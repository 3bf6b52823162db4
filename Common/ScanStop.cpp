#include "Common/ScanStop.h"

#include <algorithm>
#include <cmath>

namespace nsCommon {

void CScanStop::Build(const std::vector<float>& keys) {
    m_reach.clear();
    m_reach.reserve(keys.size());
    float reach = -INFINITY;
    for (float key : keys) {
        if (key > reach) reach = key;  // a key that is not a number leaves it
        m_reach.push_back(reach);
    }
}

size_t CScanStop::Reached(float bound) const {
    // The first item whose largest key so far passes the bound is the one
    // the scan stops at; a bound that is not a number passes no key.
    auto stop = std::upper_bound(m_reach.begin(), m_reach.end(), bound,
                                 [](float b, float reach) { return reach > b; });
    return size_t(stop - m_reach.begin());
}

}  // namespace nsCommon
