/*
 * Supplies the writers with lengths in EMU, relationship ids and the check of page links, so that
 * text and integer forms of a value agree.
 */
#include "pptx/PptxCommon.h"

#include <charconv>

#include "Common/StringHelper.h"

namespace PptxWriter {

namespace {
// The scale from points to English Metric Units (914400 per inch, 72 points per inch).
constexpr float kEmuPerPoint = 12700.0f;
// A page number longer than this cannot name a slide of any job.
constexpr std::size_t kLongestPageNumber = 9;
}  // namespace

long PointsToEmu(float points) {
    const float emu = points * kEmuPerPoint;
    return static_cast<long>(emu);
}

std::wstring POUNDS_TO_UNIT(float points) { return ConvertLongToWstring(PointsToEmu(points), 10); }

std::optional<std::size_t> RelationshipList::Find(unsigned long kind, const std::wstring& target) const {
    // Indexes only the entries added since the last call. try_emplace keeps an existing key, so a
    // duplicate still yields its first position. Though const, this changes the mutable index.
    for (; m_indexed < m_entries.size(); ++m_indexed) m_first.try_emplace(m_entries[m_indexed], m_indexed);
    const auto found = m_first.find(Entry(kind, target));
    if (found == m_first.end()) return std::nullopt;
    return found->second;
}

// Valid only after an append: an empty list would give "rId1", the slide layout's id.
std::wstring RelIdOfLast(const RelationshipList& list) {
    return L"rId" + ConvertLongToWstring(static_cast<long>(list.size()) + 1, 10);
}

std::wstring RelIdAt(std::size_t position) {
    return L"rId" + ConvertLongToWstring(static_cast<long>(position) + 2, 10);
}

int PageLinkSlide(const std::wstring& target, int slideCount) {
    if (target.empty() || target.size() > kLongestPageNumber) return 0;
    std::string digits;
    for (wchar_t c : target) {
        if (c < L'0' || c > L'9') return 0;
        digits += static_cast<char>(c);
    }
    // Nine digits are at most 999999999, which fits an int, so the parse cannot overflow. "007"
    // gives 7.
    int page = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), page);
    return page >= 1 && page <= slideCount ? page : 0;
}

}  // namespace PptxWriter
