#pragma once
// What every part of the PowerPoint writer shares: EMU lengths, the slide's
// relationship list and the per-slide state the element writers read.
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace PptxWriter {

// Points to English Metric Units as decimal text: points x 12700 in single
// precision, truncated toward zero (0.5 gives "6350", -1.25 gives "-15875").
std::wstring POUNDS_TO_UNIT(float points);
// The same product as an integer, for the table writer's attribute helpers.
long PointsToEmu(float points);

// The slide sides a presentation may declare: 1 to 56 inches.
constexpr float kSmallestSlidePoints = 72.0f;
constexpr float kLargestSlidePoints = 56.0f * 72.0f;

// Kinds of the slide's relationship entries; the link kinds are the values
// of CHyperLink::m_iLinkType.
enum ERelationKind : unsigned long {
    emRelPicture = 0,
    emRelWebLink = 1,
    emRelMailLink = 2,
    emRelPageLink = 3,
};

// (kind, target) pairs in the order the element writers add them. The entry
// at position p is relationship "rId<p+2>"; "rId1" is the slide layout.
class RelationshipList {
public:
    using Entry = std::pair<unsigned long, std::wstring>;

    RelationshipList() = default;
    RelationshipList(std::initializer_list<Entry> entries) : m_entries(entries) {}

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Entry& operator[](std::size_t position) const { return m_entries[position]; }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }
    void clear() {
        m_entries.clear();
        m_first.clear();
        m_indexed = 0;
    }
    template <class... Parts>
    const Entry& emplace_back(Parts&&... parts) {
        return m_entries.emplace_back(std::forward<Parts>(parts)...);
    }

    // The position of the first entry of this kind and target. A slide of
    // many linked words asks it for every word: the entries are looked up
    // by their value, not scanned.
    std::optional<std::size_t> Find(unsigned long kind, const std::wstring& target) const;

private:
    std::vector<Entry> m_entries;
    // The first position of every (kind, target) among the first m_indexed
    // entries; entries appended since are taken in at the next Find.
    mutable std::map<std::pair<unsigned long, std::wstring>, std::size_t> m_first;
    mutable std::size_t m_indexed = 0;
};

// "rId" + (size + 1): the id of the entry just appended to a list of that size.
std::wstring RelIdOfLast(const RelationshipList& list);
// "rId" + (position + 2).
std::wstring RelIdAt(std::size_t position);

// What one slide's element writers share besides the relationship list:
// the job's width callback, the number of slides of the job (a page link to
// a later number would name a slide part that does not exist) and the
// running number of the slide's table frames.
struct SlideContext {
    GetStringWidthFunc widthFunc = nullptr;
    int slideCount = 0;
    int tableIndex = 2;
};

// The target slide number of a page link when the job has that slide,
// else 0: such a link is left out.
int PageLinkSlide(const std::wstring& target, int slideCount);

}  // namespace PptxWriter
