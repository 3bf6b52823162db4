#pragma once
// Types shared by every layer of the Word writers.
#include <string>
#include <utility>
#include <vector>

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

}  // namespace nsDocxWriter
