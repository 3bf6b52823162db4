/*
 * Keeps a binary tree of minima in one array: the children of node k are 2k and 2k + 1, and
 * position i is leaf m_leaves + i. Taking a position out raises its leaf to infinity and refreshes
 * its ancestors, so both searches can skip any subtree whose minimum is not below the bound.
 */
#include "epub/KeyQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nsEPubWriter {

namespace {

// What a position out (or a number that is not one) holds: below no bound.
constexpr float kNever = std::numeric_limits<float>::infinity();

}  // namespace

CKeyQueue::CKeyQueue(const std::vector<float>& keys) : m_count(keys.size()) {
    while (m_leaves < m_count) m_leaves *= 2;
    // Five keys give 8 leaves and 16 entries: entry 0 is unused and leaves 13 to 15 stay at
    // infinity.
    m_min.assign(2 * m_leaves, kNever);
    for (size_t i = 0; i < m_count; ++i) m_min[m_leaves + i] = std::isnan(keys[i]) ? kNever : keys[i];
    for (size_t node = m_leaves - 1; node >= 1; --node) m_min[node] = std::min(m_min[2 * node], m_min[2 * node + 1]);
}

void CKeyQueue::remove(size_t position) {
    if (position >= m_count) return;
    size_t node = m_leaves + position;
    m_min[node] = kNever;
    for (node /= 2; node >= 1; node /= 2) m_min[node] = std::min(m_min[2 * node], m_min[2 * node + 1]);
}

size_t CKeyQueue::firstBelow(float bound) const {
    if (m_count == 0 || !(m_min[1] < bound)) return m_count;
    // If the left minimum fails, the right one must pass, since the parent did; preferring left
    // gives the lowest position.
    size_t node = 1;
    while (node < m_leaves) node = m_min[2 * node] < bound ? 2 * node : 2 * node + 1;
    return node - m_leaves;
}

void CKeyQueue::allBelow(size_t end, float bound, std::vector<size_t>& out) const {
    if (m_count > 0) collect(1, 0, m_leaves, std::min(end, m_count), bound, out);
}

void CKeyQueue::collect(size_t node, size_t low, size_t high, size_t end, float bound,
                        std::vector<size_t>& out) const {
    if (low >= end || !(m_min[node] < bound)) return;
    if (node >= m_leaves) {
        out.push_back(low);
        return;
    }
    const size_t middle = low + (high - low) / 2;
    collect(2 * node, low, middle, end, bound, out);
    collect(2 * node + 1, middle, high, end, bound, out);
}

}  // namespace nsEPubWriter
