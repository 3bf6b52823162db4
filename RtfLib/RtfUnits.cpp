/*
 * Turns lengths in points into twips for either generation, and hands out shape numbers from a
 * random engine or from a source the caller passes in.
 */
#include "RtfLib/RtfUnits.h"

#include "Common/StringHelper.h"

namespace nsRtf {

int RtfFlavor::twips(float points) const {
    if (generation == RtfGeneration::Current) return POUNDS_TO_T(points);
    const float scaled = points * 20.0f;
    // Lengths beyond the 32-bit range only come from broken pages; clamp
    // instead of converting out of range.
    constexpr float kIntRange = 2147483520.0f;
    // NaN is unequal to itself and becomes 0; both range tests below would let it through to the
    // cast.
    if (!(scaled == scaled)) return 0;
    if (scaled >= kIntRange) return static_cast<int>(kIntRange);
    if (scaled <= -kIntRange) return -static_cast<int>(kIntRange);
    return static_cast<int>(scaled);
}

std::wstring RtfFlavor::twipsText(float points) const { return ConvertIntToWstring(twips(points), 10); }

CShapeNumbers::CShapeNumbers() : m_engine(std::random_device{}()) {}

CShapeNumbers::CShapeNumbers(std::function<int()> source) : m_source(std::move(source)) {}

int CShapeNumbers::next() {
    if (m_source) {
        const int value = m_source() % kLimit;
        // The remainder keeps the sign of the source's value: -1 becomes 65534.
        return value < 0 ? value + kLimit : value;
    }
    return static_cast<int>(m_engine() % static_cast<unsigned>(kLimit));
}

}  // namespace nsRtf
