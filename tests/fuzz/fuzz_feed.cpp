// The promotional feed arrives over the network, so any bytes are parsed as
// a feed. Beyond not crashing, a feed that parses yields only the three
// element names the window reads, each with a non-empty trimmed text.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "app/gui/FeedParser.h"

namespace {

bool IsFeedElement(const std::string& name) {
    return name == "PictureR" || name == "WebURLR" || name == "imagesizeR";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray feed(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto objects = ParseFeed(feed);
    if (!objects) return 0;
    if (feed.isEmpty() || feed.size() > kFeedSizeLimit) dvfuzz::Finding("a feed past the limits was read");
    for (const auto& [name, text] : *objects) {
        if (!IsFeedElement(name)) dvfuzz::Finding("the feed yielded an element the window does not read");
        if (text.isEmpty() || text != text.trimmed()) dvfuzz::Finding("a feed text is empty or untrimmed");
    }
    return 0;
}
