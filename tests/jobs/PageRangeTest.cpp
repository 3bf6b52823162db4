// The page-range language and the command line's ordered page list.
#include <gtest/gtest.h>

#include "jobs/PageRange.h"

namespace {

// Pins two readings of page-range text, both with pages numbered from 1 and empty text meaning
// every page. isPageRangeValid and getPagesIndex want rising pages, while ParseOrderedPageList
// keeps the order given; both refuse repeats. getPageNum reads one number out of such a text.
std::vector<int> Pages(const std::string& text, int count) {
    std::vector<int> pages;
    getPagesIndex(text, count, pages);
    return pages;
}

}  // namespace

TEST(PageRange, ValidTextsSelectTheirPages) {
    struct Case {
        const char* text;
        int count;
        std::vector<int> pages;
    };
    std::vector<Case> cases = {
        {"", 3, {1, 2, 3}},        {"all", 2, {1, 2}},      {"All", 2, {1, 2}},
        {"ALL", 1, {1}},           {"1-3,5", 5, {1, 2, 3, 5}}, {"2,4-5", 5, {2, 4, 5}},
        {"05", 5, {5}},            {"1-3,5-7", 7, {1, 2, 3, 5, 6, 7}}, {"", 0, {}},
        {"3", 3, {3}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(isPageRangeValid(c.text, c.count)) << c.text;
        EXPECT_EQ(Pages(c.text, c.count), c.pages) << c.text;
    }
}

// The count is 5, so "6" fails only by being past the end. A range must rise, which rules out
// "2-2".
TEST(PageRange, InvalidTextsAreRefused) {
    for (const char* text : {"3,2", "2-2", "1,1", "1-3-5", "0", "1,", ",1", "1,,2", " 1", "1 ,2", "6", "9-3",
                             "-1", "1-", "a", "1.5", "allx", "99999999999999999999999"})
        EXPECT_FALSE(isPageRangeValid(text, 5)) << text;
}

// The end index is exclusive: 3 to 5 reads "34". An empty span gives 0, a non-digit -1, and too
// large a number saturates.
TEST(PageRange, GetPageNumReadsDigitsOnly) {
    EXPECT_EQ(getPageNum("12,34", 0, 2), 12);
    EXPECT_EQ(getPageNum("12,34", 3, 5), 34);
    EXPECT_EQ(getPageNum("12,34", 2, 2), 0);
    EXPECT_EQ(getPageNum("1a", 0, 2), -1);
    EXPECT_EQ(getPageNum("99999999999999999999999", 0, 23), INT64_MAX);
}

TEST(PageRange, OrderedListKeepsTheUsersOrder) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> pages;
    };
    std::vector<Case> cases = {
        {"3,1", true, {3, 1}},       {"1-3,5", true, {1, 2, 3, 5}}, {"5,1-2", true, {5, 1, 2}},
        {"", true, {1, 2, 3, 4, 5}}, {"3,3", false, {}},            {"2-4,3", false, {}},
        {"9-3", false, {}},          {"0", false, {}},              {"1,,2", false, {}},
        {"6,1", false, {}},          {"all,1", false, {}},          {"4-2,1", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> pages;
        EXPECT_EQ(ParseOrderedPageList(c.text, 5, pages), c.ok) << c.text;
        // A refused text leaves the list empty, even when good pages came before the fault, as in
        // "3,3".
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}
