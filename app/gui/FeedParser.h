#pragma once
// Reads the promotional feed: a small XML document naming a banner picture,
// its size and its link. The feed comes from outside, so it is read with
// libxml2's event parser with no DTD loading, no entity substitution, no
// network access and a size limit.
#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <string>

// A feed larger than this is dropped unread; the real one is a few hundred bytes.
inline constexpr qsizetype kFeedSizeLimit = 64 * 1024;

// The texts of "PictureR", "WebURLR" and "imagesizeR", by element name.
// Within an element, each non-empty trimmed piece of text replaces the one
// before (an entity reference splits the text); a later element of the same
// name replaces an earlier one. Empty when the feed is too large or is not
// well-formed (the error is logged to standard error).
std::optional<std::map<std::string, QString>> ParseFeed(const QByteArray& feed);
