#include "Common/BoxIndex.h"

#include <algorithm>
#include <cmath>

namespace nsCommon {

namespace {

// Boxes a node holds: wide enough that the tree is shallow (five levels for
// a million boxes), small enough that a leaf is a quick look.
constexpr uint32_t kNodeSize = 16;

bool Placed(const SRegion& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

bool Meets(const SRegion& a, const SRegion& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

SRegion Unite(const SRegion& a, const SRegion& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Orders `items` (positions into `boxes`) for packing, by the sort-tile
// way: vertical slices by centre x, each slice by centre y. Neighbours on
// the page then share a node, which keeps every question's path short.
void TileOrder(std::vector<uint32_t>& items, const std::vector<SRegion>& boxes) {
    auto cx = [&](uint32_t i) { return boxes[i].x0 * 0.5f + boxes[i].x1 * 0.5f; };
    auto cy = [&](uint32_t i) { return boxes[i].y0 * 0.5f + boxes[i].y1 * 0.5f; };
    std::stable_sort(items.begin(), items.end(), [&](uint32_t a, uint32_t b) { return cx(a) < cx(b); });
    const size_t nodes = (items.size() + kNodeSize - 1) / kNodeSize;
    const size_t slices = std::max<size_t>(1, size_t(std::ceil(std::sqrt(double(nodes)))));
    const size_t perSlice = slices * kNodeSize;
    for (size_t s = 0; s < items.size(); s += perSlice) {
        auto end = items.begin() + std::ptrdiff_t(std::min(items.size(), s + perSlice));
        std::stable_sort(items.begin() + std::ptrdiff_t(s), end, [&](uint32_t a, uint32_t b) { return cy(a) < cy(b); });
    }
}

}  // namespace

SRegion RegionOf(const nsPDFData::CLayout& box, float margin) {
    // std::min and std::max keep the finite one of a pair with a NaN, so a
    // box with a side that is not a number would get a region of its other
    // corner and be missed where a scan's own test would have compared it;
    // such a box (or margin) gets the region that meets everything instead.
    if (!(std::isfinite(box.pos.x) && std::isfinite(box.pos.y) && std::isfinite(box.siz.sx) &&
          std::isfinite(box.siz.sy) && std::isfinite(margin)))
        return {NAN, NAN, NAN, NAN};
    const float xa = box.pos.x, xb = box.pos.x + box.siz.sx;
    const float ya = box.pos.y, yb = box.pos.y + box.siz.sy;
    return {std::min(xa, xb) - margin, std::min(ya, yb) - margin, std::max(xa, xb) + margin,
            std::max(ya, yb) + margin};
}

CBoxIndex::CBoxIndex(const std::vector<nsPDFData::CLayout>& boxes) {
    std::vector<SRegion> regions;
    regions.reserve(boxes.size());
    for (const nsPDFData::CLayout& b : boxes) regions.push_back(RegionOf(b));
    Build(regions);
}

void CBoxIndex::Build(const std::vector<SRegion>& boxes) {
    m_nodes.clear();
    m_entries.clear();
    m_unplaced.clear();
    m_boxes = boxes;
    m_count = boxes.size();
    std::vector<uint32_t> items;
    items.reserve(boxes.size());
    for (uint32_t i = 0; i < uint32_t(boxes.size()); ++i) (Placed(boxes[i]) ? items : m_unplaced).push_back(i);
    if (items.empty()) return;

    TileOrder(items, m_boxes);
    m_entries = items;
    std::vector<SRegion> level;  // the boxes of the nodes made last
    for (size_t s = 0; s < items.size(); s += kNodeSize) {
        sNode leaf;
        leaf.first = uint32_t(s);
        leaf.count = uint32_t(std::min<size_t>(kNodeSize, items.size() - s));
        leaf.box = m_boxes[items[s]];
        for (uint32_t k = 1; k < leaf.count; ++k) leaf.box = Unite(leaf.box, m_boxes[items[s + k]]);
        m_nodes.push_back(leaf);
        level.push_back(leaf.box);
    }
    size_t levelStart = 0;
    while (level.size() > 1) {
        // The level's nodes in packing order, then one parent per run.
        std::vector<uint32_t> order(level.size());
        for (uint32_t i = 0; i < uint32_t(order.size()); ++i) order[i] = i;
        TileOrder(order, level);
        std::vector<sNode> sorted;
        sorted.reserve(order.size());
        for (uint32_t i : order) sorted.push_back(m_nodes[levelStart + i]);
        std::copy(sorted.begin(), sorted.end(), m_nodes.begin() + std::ptrdiff_t(levelStart));
        const size_t next = m_nodes.size();
        std::vector<SRegion> parents;
        for (size_t s = 0; s < sorted.size(); s += kNodeSize) {
            sNode inner;
            inner.leaf = false;
            inner.first = uint32_t(levelStart + s);
            inner.count = uint32_t(std::min<size_t>(kNodeSize, sorted.size() - s));
            inner.box = sorted[s].box;
            for (uint32_t k = 1; k < inner.count; ++k) inner.box = Unite(inner.box, sorted[s + k].box);
            m_nodes.push_back(inner);
            parents.push_back(inner.box);
        }
        levelStart = next;
        level.swap(parents);
    }
}

void CBoxIndex::Find(const SRegion& region, std::vector<uint32_t>& found) const {
    found.clear();
    if (!Placed(region)) {
        // No test of position can rule a box out of such a region either.
        for (uint32_t i = 0; i < uint32_t(m_count); ++i) found.push_back(i);
        return;
    }
    found.insert(found.end(), m_unplaced.begin(), m_unplaced.end());
    if (!m_nodes.empty()) {
        thread_local std::vector<uint32_t> stack;
        const size_t base = stack.size();  // a nested question keeps the outer one's part
        stack.push_back(uint32_t(m_nodes.size() - 1));
        while (stack.size() > base) {
            const sNode& n = m_nodes[stack.back()];
            stack.pop_back();
            if (!Meets(n.box, region)) continue;
            for (uint32_t k = 0; k < n.count; ++k) {
                if (n.leaf) {
                    const uint32_t i = m_entries[n.first + k];
                    if (Meets(m_boxes[i], region)) found.push_back(i);
                } else {
                    stack.push_back(n.first + k);
                }
            }
        }
    }
    std::sort(found.begin(), found.end());
}

std::vector<uint32_t> CBoxIndex::Find(const SRegion& region) const {
    std::vector<uint32_t> found;
    Find(region, found);
    return found;
}

}  // namespace nsCommon
