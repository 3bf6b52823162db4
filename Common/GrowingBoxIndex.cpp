#include "Common/GrowingBoxIndex.h"

#include <algorithm>
#include <cmath>

namespace nsCommon {

namespace {

// Boxes placed since the last indexing wait in a list every question
// scans: long enough that indexing is rare, short enough to scan at once.
constexpr size_t kRecentBoxes = 64;
// Moved boxes leave their old entries in the parts; past this many entries
// a number, the parts are indexed again as one.
constexpr size_t kMaxEntriesPerBox = 2;

bool Placed(const SRegion& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

bool Meets(const SRegion& a, const SRegion& b) {
    if (!Placed(a) || !Placed(b)) return true;
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

void CGrowingBoxIndex::Place(uint32_t id, const SRegion& box) {
    if (id >= m_current.size()) {
        m_current.resize(size_t(id) + 1);
        m_version.resize(size_t(id) + 1, 0);
    } else {
        ++m_version[id];
    }
    m_current[id] = box;
    m_recent.push_back({id, m_version[id]});
    if (m_recent.size() >= kRecentBoxes) indexRecent();
}

void CGrowingBoxIndex::Clear() {
    m_current.clear();
    m_version.clear();
    m_recent.clear();
    m_parts.clear();
    m_indexedEntries = 0;
}

void CGrowingBoxIndex::rebuild(std::vector<sEntry>& entries, sPart& part) const {
    std::vector<SRegion> regions;
    regions.reserve(entries.size());
    for (const sEntry& e : entries) regions.push_back(m_current[e.id]);
    part.index.Build(regions);
    part.entries.swap(entries);
}

void CGrowingBoxIndex::indexRecent() {
    std::vector<sEntry> joined;
    for (const sEntry& e : m_recent)
        if (live(e)) joined.push_back(e);
    m_recent.clear();
    // Parts no larger than what comes are joined with it, as a binary
    // counter carries: there are never more parts than a logarithm.
    const bool whole = m_indexedEntries > kMaxEntriesPerBox * m_current.size();
    while (!m_parts.empty() && (whole || m_parts.back().entries.size() <= joined.size())) {
        for (const sEntry& e : m_parts.back().entries)
            if (live(e)) joined.push_back(e);
        m_indexedEntries -= m_parts.back().entries.size();
        m_parts.pop_back();
    }
    if (joined.empty()) return;
    m_indexedEntries += joined.size();
    m_parts.emplace_back();
    rebuild(joined, m_parts.back());
}

void CGrowingBoxIndex::collect(const SRegion& region, std::vector<uint32_t>& found) const {
    found.clear();
    for (const sEntry& e : m_recent)
        if (live(e) && Meets(m_current[e.id], region)) found.push_back(e.id);
    thread_local std::vector<uint32_t> positions;
    for (const sPart& part : m_parts) {
        part.index.Find(region, positions);
        for (uint32_t p : positions)
            if (live(part.entries[p])) found.push_back(part.entries[p].id);
    }
}

void CGrowingBoxIndex::Find(const SRegion& region, std::vector<uint32_t>& found) const {
    collect(region, found);
    std::sort(found.begin(), found.end());
}

}  // namespace nsCommon
