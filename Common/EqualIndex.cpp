#include "Common/EqualIndex.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace nsCommon {

namespace {

// A part within a tolerance is filed by the cell of a grid this many times
// coarser than the tolerance, so that nearly every value lies well inside
// its cell and has one key.
constexpr double kCellsPerTolerance = 1024.0;
// An entry is filed under its neighbouring cell when it lies within this
// many tolerances of its cell's edge: more than one, for the rounding of
// the subtraction.
constexpr double kEdgeMargin = 2.0;
// Cell numbers beyond this are not made; such values are far apart by more
// than any tolerance between neighbouring numbers, so they are filed by
// their exact value.
constexpr double kLargestCell = 4.0e18;
// Mark the kinds of codes apart, so that a cell number never meets the bits
// of a number or a text's hash by design.
constexpr uint64_t kCellTag = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kExactTag = 0xc2b2ae3d27d4eb4full;
constexpr uint64_t kTextTag = 0x165667b19e3779f9ull;

// The multipliers of splitmix64's finaliser, which spreads every bit of a
// code over the key.
constexpr uint64_t kSpreadFirst = 0xbf58476d1ce4e5b9ull;
constexpr uint64_t kSpreadSecond = 0x94d049bb133111ebull;

uint64_t Mixed(uint64_t key, uint64_t code) {
    uint64_t z = key ^ (code + kCellTag + (key << 6) + (key >> 2));
    z = (z ^ (z >> 30)) * kSpreadFirst;
    z = (z ^ (z >> 27)) * kSpreadSecond;
    return z ^ (z >> 31);
}

uint64_t BitsOf(double value) {
    if (value == 0.0) value = 0.0;                  // -0 is 0
    if (std::isnan(value)) value = std::nan("");   // every not-a-number alike
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The cell of `value` on a grid of `cell` wide cells centred on the
// multiples of `cell`; values too large for a cell number keep their bits.
uint64_t CellOf(double value, double cell) {
    const double scaled = value / cell;
    if (!(std::fabs(scaled) < kLargestCell)) return kExactTag ^ BitsOf(value);
    return kCellTag ^ static_cast<uint64_t>(static_cast<int64_t>(std::floor(scaled + 0.5)));
}

}  // namespace

CEqualityKey::CEqualityKey(EUse use) : m_use(use) {}

void CEqualityKey::Mix(uint64_t low, uint64_t high) {
    if (m_bUnfiled) return;
    if (low == high || m_use == EUse::Probe) {
        for (size_t k = 0; k < m_count; ++k) m_keys[k] = Mixed(m_keys[k], low);
        return;
    }
    if (m_count * 2 > kMostKeys) {
        m_bUnfiled = true;
        m_count = 0;
        return;
    }
    for (size_t k = 0; k < m_count; ++k) {
        m_keys[m_count + k] = Mixed(m_keys[k], high);
        m_keys[k] = Mixed(m_keys[k], low);
    }
    m_count *= 2;
}

CEqualityKey& CEqualityKey::Exact(std::wstring_view text) {
    const uint64_t code = kTextTag ^ std::hash<std::wstring_view>{}(text);
    Mix(code, code);
    return *this;
}

CEqualityKey& CEqualityKey::Exact(int64_t value) {
    Mix(static_cast<uint64_t>(value), static_cast<uint64_t>(value));
    return *this;
}

CEqualityKey& CEqualityKey::Exact(double value) {
    const uint64_t code = kExactTag ^ BitsOf(value);
    Mix(code, code);
    return *this;
}

CEqualityKey& CEqualityKey::Near(double value, double tolerance) {
    const double cell = tolerance * kCellsPerTolerance;
    if (m_use == EUse::Probe) {
        const uint64_t code = CellOf(value, cell);
        Mix(code, code);
        return *this;
    }
    // Every value within the tolerance of this one lies between these two,
    // whose cells are this one's or a neighbour.
    const double margin = tolerance * kEdgeMargin;
    Mix(CellOf(value - margin, cell), CellOf(value + margin, cell));
    return *this;
}

CEqualityKey& CEqualityKey::Near(const nsPDFData::CColor& colour) {
    constexpr double kWithin = nsPDFData::CColor::kEqualWithin;
    return Near(colour.r, kWithin).Near(colour.g, kWithin).Near(colour.b, kWithin).Near(colour.a, kWithin);
}

void CEqualIndex::Add(const CEqualityKey& key, size_t position) {
    if (key.Unfiled()) {
        m_unfiled.push_back(position);
        return;
    }
    for (uint64_t k : key.Keys()) {
        std::vector<size_t>& bucket = m_buckets[k];
        if (bucket.empty() || bucket.back() != position) bucket.push_back(position);
    }
}

void CEqualIndex::Clear() {
    m_buckets.clear();
    m_unfiled.clear();
}

namespace {

uint32_t FloatKey(float value) {
    if (value == 0.0f) value = 0.0f;  // -0 is 0
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void CNumberIndex::Add(float value, size_t position) {
    if (!std::isnan(value)) m_first.try_emplace(FloatKey(value), position);
}

std::optional<size_t> CNumberIndex::First(float value) const {
    if (std::isnan(value)) return std::nullopt;
    const auto found = m_first.find(FloatKey(value));
    if (found == m_first.end()) return std::nullopt;
    return found->second;
}

CEqualityKey KeyOf(const nsPDFData::CharacterInfo& info, CEqualityKey::EUse use) {
    CEqualityKey key(use);
    key.Exact(std::wstring_view(info.m_strFontName))
        .Exact(info.m_fFontSize)
        .Exact(info.m_bBold)
        .Exact(info.m_bItalic)
        .Exact(info.m_bStrike)
        .Exact(info.m_bUnderline)
        .Near(info.m_underlineColor)
        .Near(info.m_textColor)
        .Exact(int64_t(info.m_iUnderlineType))
        .Exact(int64_t(info.m_iStrikeType))
        .Near(info.m_highlightColor);
    return key;
}

}  // namespace nsCommon
