#pragma once
// Types shared by every layer of the Word writers.
#include <string>
#include <utility>
#include <vector>

#include "Common/StringHelper.h"

namespace nsDocxWriter {

// Kinds of the document's relationship entries beyond the six fixed parts.
enum ERelationshipKind : unsigned long {
    emRelPicture = 0,
    emRelWebLink = 1,
    emRelMailLink = 2,
};

// The document's relationships in the order they were added; entry k
// (from 0) is written as "rId" + (k + 7). Pictures and links share it.
typedef std::vector<std::pair<unsigned long, std::wstring>> RelationshipList;

// Identifier number of the entry that the next append will create.
inline long NextRelationshipNumber(const RelationshipList& rels) { return static_cast<long>(rels.size()) + 7; }

// Points as style text ("12.500"). Positions a damaged file puts beyond a
// billion points are held there, so that the number text stays a number.
inline std::wstring PointsText(float v) {
    if (v > 1e9f) v = 1e9f;
    if (v < -1e9f) v = -1e9f;
    return ConvertFloatToWstring(v);
}

}  // namespace nsDocxWriter
