// Area templates (.vnsp/.vnap) come from other people's machines: any bytes
// are read as a template and put on a small document, once on every page and
// once on one page. Beyond not crashing, what loading leaves in the store must
// save as a template that reads back, and loading that saved template into a
// fresh store must save the same bytes again: a template that drifts on each
// round would change a user's areas every time they are saved.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzInput.h"
#include "app/areas/AreaStore.h"
#include "app/areas/AreaTemplate.h"

namespace {

// Enough pages that "PageN" names reach a page other than the first and one
// past the end of the document.
constexpr int kStorePages = 3;
// The page a one-page template is put on: not the first, so a name that
// differs from the page's number is reached too.
constexpr long kOnePage = 2;
// Every page at once, as LoadArea spells it.
constexpr long kAllPages = 0;

std::string SavedAfterLoading(_xmlDoc* doc, long page) {
    dvareas::CAreaStore store;
    store.setPageCount(kStorePages);
    dvareas::LoadArea(store, page, doc);
    return dvareas::TemplateBytes(dvareas::SaveArea(store, page).get());
}

void CheckRoundTrip(_xmlDoc* doc, long page) {
    const std::string first = SavedAfterLoading(doc, page);
    dvareas::TemplateDoc again;
    if (dvareas::ReadTemplateBytes(first, again) != dvareas::TemplateRead::Read)
        dvfuzz::Finding("a saved template does not read back");
    const std::string second = SavedAfterLoading(again.get(), page);
    if (second != first) {
        std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n", first.c_str(), second.c_str());
        dvfuzz::Finding("loading a saved template and saving it again changed it");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    dvareas::TemplateDoc doc;
    if (dvareas::ReadTemplateBytes(bytes, doc) != dvareas::TemplateRead::Read) {
        if (doc) dvfuzz::Finding("a refused template left a document behind");
        return 0;
    }
    CheckRoundTrip(doc.get(), kAllPages);
    CheckRoundTrip(doc.get(), kOnePage);
    return 0;
}
