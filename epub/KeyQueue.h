#pragma once
// Positions 0 .. n-1, each with a number, that are taken out one by one,
// asked which of those still in have a number below a bound: a page's
// pictures asked by each paragraph which of them stand before it, or its
// link destinations which of them lie above it. Asked by a scan, a catalogue
// page of 16,000 thumbnails and captions asks every picture for every
// caption; a question here costs the logarithm of the count per answer.
#include <cstddef>
#include <vector>

namespace nsEPubWriter {

class CKeyQueue {
public:
    // A number that is not a number is below no bound.
    explicit CKeyQueue(const std::vector<float>& keys);
    size_t size() const { return m_count; }
    void remove(size_t position);
    // The first position still in whose number is below `bound`; size()
    // when there is none.
    size_t firstBelow(float bound) const;
    // Every position before `end` still in whose number is below `bound`,
    // ascending, appended to `out`.
    void allBelow(size_t end, float bound, std::vector<size_t>& out) const;

private:
    void collect(size_t node, size_t low, size_t high, size_t end, float bound, std::vector<size_t>& out) const;

    size_t m_count = 0;
    size_t m_leaves = 1;
    std::vector<float> m_min;  // a heap of node minima, leaves from m_leaves
};

}  // namespace nsEPubWriter
