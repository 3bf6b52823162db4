// An index of boxes by position for the steps that ask it while they add to
// it: the capture asks for every white fill whether paint came before it
// under it, and for every text line which block built so far takes it in
// (a block then grows). Asked by a scan of everything placed so far, such a
// step costs the square of what the page holds; a static index (BoxIndex.h)
// would have to be built again for every question.
//
// Boxes are placed by number (0, 1, 2, … as they come); placing a number
// again moves its box there. Like CBoxIndex it only narrows the candidates:
// a caller asks for a region that holds every box its own test could
// accept and applies that test to what comes back, in ascending number,
// so that a step keeps exactly the result of its scan. A box with a
// coordinate that is not a number comes back from every question, and a
// region with such a coordinate finds every box.
//
// Inside, boxes placed lately wait in a short list; full, it is indexed as
// one part, and parts of like size are joined into one (each box is indexed
// again a logarithm's times at most). A question asks every part, so it
// costs about the square of the logarithm plus what it finds.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/BoxIndex.h"

namespace nsCommon {

class CGrowingBoxIndex {
public:
    // Places box `id` at `box`: a new number must be the next one
    // (Size()); a number placed before moves there.
    void Place(uint32_t id, const SRegion& box);
    // How many numbers were placed.
    size_t Size() const { return m_current.size(); }
    // Forgets every box.
    void Clear();

    // The numbers of the boxes that meet `region` (edges touching count),
    // ascending, into `found` (cleared first).
    void Find(const SRegion& region, std::vector<uint32_t>& found) const;
    // Whether test(id) holds for a box that meets `region`; the boxes are
    // asked in no particular order, and the first that passes ends it.
    template <class Test>
    bool Any(const SRegion& region, Test&& test) const {
        thread_local std::vector<uint32_t> found;
        std::vector<uint32_t> mine;
        mine.swap(found);  // a test may ask the index again
        collect(region, mine);
        bool hit = false;
        for (uint32_t id : mine)
            if (test(id)) {
                hit = true;
                break;
            }
        mine.swap(found);
        return hit;
    }

private:
    // One placement of a box: the number and which of its placements.
    struct sEntry {
        uint32_t id = 0;
        uint32_t version = 0;
    };
    struct sPart {
        CBoxIndex index;
        std::vector<sEntry> entries;  // by the index's positions
    };
    bool live(const sEntry& e) const { return m_version[e.id] == e.version; }
    // Every live number meeting region, unordered.
    void collect(const SRegion& region, std::vector<uint32_t>& found) const;
    void indexRecent();
    void rebuild(std::vector<sEntry>& entries, sPart& part) const;

    std::vector<SRegion> m_current;   // by number: where each box is now
    std::vector<uint32_t> m_version;  // by number: its placements so far
    std::vector<sEntry> m_recent;     // placed since the last indexing
    std::vector<sPart> m_parts;       // each smaller than the one before
    size_t m_indexedEntries = 0;      // entries held by the parts, stale ones too
};

}  // namespace nsCommon
