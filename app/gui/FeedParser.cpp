/*
 * Runs libxml2's event parser over a feed held in memory and collects the texts of a few known
 * elements. Two callbacks do the collecting: one notes the latest opened element, the other files
 * text under that name. They share their state through the parser context, and the result is
 * handed out only if the whole document was well-formed.
 */
#include "app/gui/FeedParser.h"

#include <cstdio>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

namespace {

const char* const kFeedElements[] = {"PictureR", "WebURLR", "imagesizeR"};

struct FeedReading {
    std::map<std::string, QString> objects;
    std::string currentTagName;
};

void StartElement(void* context, const xmlChar* localname, const xmlChar*, const xmlChar*, int, const xmlChar**,
                  int, int, const xmlChar**) {
    auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
    auto* reading = static_cast<FeedReading*>(parserContext->_private);
    reading->currentTagName = reinterpret_cast<const char*>(localname);
}

void Characters(void* context, const xmlChar* text, int length) {
    auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
    auto* reading = static_cast<FeedReading*>(parserContext->_private);
    const QString piece = QString::fromUtf8(reinterpret_cast<const char*>(text), length).trimmed();
    // The whitespace between elements trims to nothing, and skipping it keeps it from replacing a
    // value already stored.
    if (piece.isEmpty()) return;
    for (const char* name : kFeedElements)
        if (reading->currentTagName == name) reading->objects[name] = piece;
}

}  // namespace

std::optional<std::map<std::string, QString>> ParseFeed(const QByteArray& feed) {
    // A feed of exactly 65536 bytes is still read. The limit also keeps the size within an int for
    // the cast below.
    if (feed.isEmpty() || feed.size() > kFeedSizeLimit) return std::nullopt;
    xmlSAXHandler handler;
    // Callbacks left null are skipped by the parser; the magic number below is what makes it call
    // the namespace-aware startElementNs.
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = StartElement;
    handler.characters = Characters;
    // No entity callbacks: a declared entity is never looked up or loaded,
    // so an external one cannot reach a file or the network.
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(feed.constData(), static_cast<int>(feed.size()));
    if (!context) return std::nullopt;
    FeedReading reading;
    // The context frees its own handler at the end, and ours lives on the stack, so the original
    // is kept and put back before the context is freed.
    xmlSAXHandlerPtr defaultHandler = context->sax;
    context->sax = &handler;
    // The callbacks receive userData as their first argument and cast it to the context.
    context->userData = context;
    context->_private = &reading;
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    context->replaceEntities = 0;
    context->loadsubset = 0;
    context->validate = 0;
    const int result = xmlParseDocument(context);
    const bool wellFormed = result == 0 && context->wellFormed;
    if (!wellFormed) {
        // The error belongs to the context, so it is printed before that is freed.
        const xmlError* error = xmlCtxtGetLastError(context);
        std::fprintf(stderr, "%s\n", error && error->message ? error->message : "feed: not well-formed XML");
    }
    context->sax = defaultHandler;
    // With no document callbacks libxml2 still makes a document of its own
    // to hold the entities a DOCTYPE declares; the context does not free it.
    if (context->myDoc) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    xmlFreeParserCtxt(context);
    // Texts gathered before the error are dropped too. A well-formed feed with none of the names
    // gives an empty map instead.
    if (!wellFormed) return std::nullopt;
    return reading.objects;
}
