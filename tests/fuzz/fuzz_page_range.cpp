// The page-range language of the file list and the command line's ordered
// page list: any text, any page count. Beyond not crashing, a text either
// parser accepts must select only pages of the document, each once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "jobs/PageRange.h"

namespace {

// Page counts up to a long book; a larger count only makes getPagesIndex
// list more pages of "All" without reaching other code.
constexpr int kLargestPageCount = 5000;

void CheckSelection(const std::vector<int>& pages, int pageCount, const char* parser) {
    std::set<int> seen;
    for (int page : pages) {
        if (page < 1 || page > pageCount) dvfuzz::Finding(std::string(parser) + " selected a page outside the file");
        if (!seen.insert(page).second) dvfuzz::Finding(std::string(parser) + " selected a page twice");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int pageCount = int((unsigned(data[0]) << 8 | data[1]) % (kLargestPageCount + 1));
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    (void)getPageNum(text, 0, int64_t(text.size()));
    if (isPageRangeValid(text, pageCount)) {
        std::vector<int> pages;
        getPagesIndex(text, pageCount, pages);
        CheckSelection(pages, pageCount, "getPagesIndex");
        for (size_t at = 1; at < pages.size(); ++at)
            if (pages[at - 1] >= pages[at]) dvfuzz::Finding("getPagesIndex listed pages out of order");
    }
    std::vector<int> ordered;
    if (ParseOrderedPageList(text, pageCount, ordered)) {
        CheckSelection(ordered, pageCount, "ParseOrderedPageList");
    } else if (!ordered.empty()) {
        dvfuzz::Finding("ParseOrderedPageList refused a list but left pages behind");
    }
    return 0;
}
