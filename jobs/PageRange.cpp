/*
 * Turns page-selection text into page numbers. The checker and the expander walk the text alike:
 * each ',' or '-' closes the number before it, and the end of the text closes the last one. The
 * expander trusts its input, so the check must run first. The ordered list tries the whole text as
 * one ascending selection, then falls back to checking and expanding it item by item.
 */
#include "PageRange.h"

#include <limits>
#include <set>

namespace {

bool IsAll(const std::string& text) {
    if (text.empty()) return true;
    if (text.size() != 3) return false;
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    return up(text[0]) == 'A' && up(text[1]) == 'L' && up(text[2]) == 'L';
}

}  // namespace

int64_t getPageNum(const std::string& text, int64_t start, int64_t end) {
    if (start < 0) start = 0;
    if (end > int64_t(text.size())) end = int64_t(text.size());
    if (end <= start) return 0;
    int64_t value = 0;
    bool saturated = false;
    for (int64_t i = start; i < end; ++i) {
        char c = text[size_t(i)];
        if (c < '0' || c > '9') return -1;
        // Scanning goes on after saturation so that a later non-digit still gives -1.
        if (saturated) continue;
        int digit = c - '0';
        // Tests before multiplying, so value * 10 + digit cannot overflow: with value
        // 922337203685477580 a digit 7 still fits, while 8 saturates.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
            saturated = true;
            value = std::numeric_limits<int64_t>::max();
        } else {
            value = value * 10 + digit;
        }
    }
    return value;
}

bool isPageRangeValid(const std::string& text, int pageCount) {
    if (IsAll(text)) return true;
    int64_t prevSep = -1;
    int64_t prevNum = 0;
    int dashes = 0;
    for (int64_t i = 0; i < int64_t(text.size()); ++i) {
        char c = text[size_t(i)];
        if (c != ',' && c != '-') continue;
        if (c == ',') {
            // A comma allows a new range, so "1-3,5-7" passes and "1-3-5" does not.
            dashes = 0;
        } else if (++dashes > 1) {
            return false;
        }
        int64_t num = getPageNum(text, prevSep + 1, i);
        // As prevNum starts at 0, the second test also rejects an empty item (0), a non-digit (-1)
        // and a range such as "3-3".
        if (num > pageCount || num <= prevNum) return false;
        prevNum = num;
        prevSep = i;
    }
    int64_t last = getPageNum(text, prevSep + 1, int64_t(text.size()));
    return last != -1 && last > prevNum && last <= pageCount;
}

void getPagesIndex(const std::string& text, int pageCount, std::vector<int>& pages) {
    if (IsAll(text)) {
        for (int p = 1; p <= pageCount; ++p) pages.push_back(p);
        return;
    }
    char prevSepChar = ' ';
    int64_t prevNum = 0;
    int64_t prevSep = -1;
    // Emits what stands before num but not num itself, which the next call or the final push_back
    // adds. For "1-3,5" the ',' emits 1 and 2, the end emits 3, and then 5 is pushed.
    auto apply = [&](int64_t num) {
        if (prevSepChar == ',') {
            pages.push_back(int(prevNum));
        } else if (prevSepChar == '-' && prevNum < num) {
            for (int64_t p = prevNum; p < num; ++p) pages.push_back(int(p));
        }
    };
    for (int64_t i = 0; i < int64_t(text.size()); ++i) {
        char c = text[size_t(i)];
        if (c != ',' && c != '-') continue;
        int64_t num = getPageNum(text, prevSep + 1, i);
        apply(num);
        prevSepChar = c;
        prevSep = i;
        prevNum = num;
    }
    int64_t last = getPageNum(text, prevSep + 1, int64_t(text.size()));
    apply(last);
    pages.push_back(int(last));
}

bool ParseOrderedPageList(const std::string& text, int pageCount, std::vector<int>& pages) {
    if (isPageRangeValid(text, pageCount)) {
        getPagesIndex(text, pageCount, pages);
        return true;
    }
    // Gathered apart from pages, so that a bad later item leaves the caller's list untouched.
    std::vector<int> result;
    std::set<int> seen;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Each item is a number or one ascending range; "all" only stands alone.
        if (item.empty() || IsAll(item) || !isPageRangeValid(item, pageCount)) return false;
        std::vector<int> sel;
        getPagesIndex(item, pageCount, sel);
        for (int p : sel) {
            // Catches repeats across items: "1-3,2" fails at the second 2.
            if (!seen.insert(p).second) return false;
            result.push_back(p);
        }
        if (comma == std::string::npos) break;
        // After a trailing comma start equals the text's size, so the next item is empty and the
        // list is rejected.
        start = comma + 1;
    }
    pages.insert(pages.end(), result.begin(), result.end());
    return true;
}
