#pragma once
// The page-range language of the file list ("All", "1-3,5", ...), shared by
// the command line and the main window. Plain C++ on UTF-8 text.
#include <cstdint>
#include <string>
#include <vector>

// The number written in text[start, end): 0 for an empty item, -1 when a
// character is not an ASCII digit, else its value (saturating at INT64_MAX).
int64_t getPageNum(const std::string& text, int64_t start, int64_t end);

// True when the text selects pages of a document of pageCount pages: empty or
// "all" in any case, or strictly increasing numbers 1..pageCount joined by ','
// and '-' with at most one '-' between two ','.
bool isPageRangeValid(const std::string& text, int pageCount);

// Appends the pages a valid text selects, ascending, each once. Does no
// checking of its own: call isPageRangeValid first.
void getPagesIndex(const std::string& text, int pageCount, std::vector<int>& pages);

// The command line's page list: a valid range text as above, or a
// comma-separated list of items that are each valid on their own and are
// converted in the order given ("3,1" converts page 3 and then page 1).
// No page may be selected twice. False (pages untouched) when the text is
// not such a list.
bool ParseOrderedPageList(const std::string& text, int pageCount, std::vector<int>& pages);
