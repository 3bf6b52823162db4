// An index of an append-only list by the values of its entries, for the
// registries that hand out the position of the first entry equal to a new
// one (a character style, a fill, a line spacing, a link target) and found
// it by comparing the new one with every entry: on a page of many fonts,
// colours or links each such question costs the length of the list, and the
// page the square of what it holds.
//
// The index only narrows the candidates. A key is made of the parts the
// registry's own equality compares; the index returns the positions filed
// under the key, in ascending order, and the caller applies its own
// equality to them, so the first one it accepts is the first equal entry of
// the list, exactly as the scan found it.
//
// A part compared within a tolerance (colours whose components differ by
// less than 1e-10 are one colour) is filed by the cell of a grid much
// coarser than the tolerance; an entry within the tolerance of a cell's
// edge is filed under the neighbouring cell as well, so that a probe equal
// to it finds it under the probe's own one key. An entry with more such
// parts than the index will file under every combination is kept aside and
// offered to every probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsCommon {

class CEqualityKey {
public:
    // What the key is for: to file an entry (all the keys it may be found
    // under) or to look a value up (its one key).
    enum class EUse { File, Probe };

    explicit CEqualityKey(EUse use);

    // A part compared with ==.
    CEqualityKey& Exact(std::wstring_view text);
    CEqualityKey& Exact(int64_t value);
    CEqualityKey& Exact(bool value) { return Exact(int64_t(value ? 1 : 0)); }
    // A number compared with == (0 and -0 alike; not-a-number equal to none).
    CEqualityKey& Exact(double value);
    CEqualityKey& Exact(float value) { return Exact(double(value)); }
    // A number compared by |a - b| < tolerance.
    CEqualityKey& Near(double value, double tolerance);
    // A colour compared as nsPDFData::CColor compares colours.
    CEqualityKey& Near(const nsPDFData::CColor& colour);

    // An entry is filed under at most this many keys (each of its parts
    // near a cell edge doubles them); one with more is kept aside.
    static constexpr size_t kMostKeys = 16;

    // The keys of an entry (one or a few); none when it has too many
    // ambiguous parts to file under all of them.
    std::span<const uint64_t> Keys() const { return {m_keys.data(), m_count}; }
    bool Unfiled() const { return m_bUnfiled; }

private:
    void Mix(uint64_t low, uint64_t high);

    EUse m_use;
    // Held in place: every word of a page makes a key to look its style up.
    std::array<uint64_t, kMostKeys> m_keys{};
    size_t m_count = 1;
    bool m_bUnfiled = false;
};

class CEqualIndex {
public:
    // Files the entry at `position`; positions come in ascending order.
    void Add(const CEqualityKey& key, size_t position);

    // The first position, among those that may equal the probe, that
    // `equalAt(position)` accepts.
    template <class Equal>
    std::optional<size_t> First(const CEqualityKey& probe, Equal&& equalAt) const {
        static const std::vector<size_t> kNone;
        const std::vector<size_t>* filed = &kNone;
        if (!probe.Keys().empty())
            if (auto it = m_buckets.find(probe.Keys().front()); it != m_buckets.end()) filed = &it->second;
        // Both lists ascend: walk them merged, so the first accepted is the lowest.
        size_t a = 0, b = 0;
        while (a < filed->size() || b < m_unfiled.size()) {
            const bool fromFiled =
                b == m_unfiled.size() || (a < filed->size() && (*filed)[a] < m_unfiled[b]);
            const size_t position = fromFiled ? (*filed)[a++] : m_unfiled[b++];
            if (equalAt(position)) return position;
        }
        return std::nullopt;
    }

    void Clear();

private:
    std::unordered_map<uint64_t, std::vector<size_t>> m_buckets;
    std::vector<size_t> m_unfiled;
};

// The first position of each number of an append-only list of numbers
// compared with == (0 and -0 alike; not-a-number equal to none): the
// registries of line spacings, which style every line of a page.
class CNumberIndex {
public:
    // Files `value` at `position` unless it is filed already.
    void Add(float value, size_t position);
    std::optional<size_t> First(float value) const;
    void Clear() { m_first.clear(); }

private:
    std::unordered_map<uint32_t, size_t> m_first;
};

// The key of a character style: every field nsPDFData::CharacterInfo compares.
CEqualityKey KeyOf(const nsPDFData::CharacterInfo& info, CEqualityKey::EUse use);

}  // namespace nsCommon
