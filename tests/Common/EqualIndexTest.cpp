// The index of a registry by value gives the first equal entry a scan of
// every entry gives, also where equality allows a tolerance: colours a hair
// apart across the edge of a grid cell, components that are not numbers,
// and entries too ambiguous to file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "Common/EqualIndex.h"

using nsCommon::CEqualIndex;
using nsCommon::CEqualityKey;
using nsCommon::CNumberIndex;
using nsPDFData::CColor;
using nsPDFData::CharacterInfo;

namespace {

constexpr double kWithin = CColor::kEqualWithin;

template <class T, class Equal>
std::optional<size_t> ScanFirst(const std::vector<T>& entries, const T& probe, Equal equal) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (equal(entries[i], probe)) return i;
    return std::nullopt;
}

// Components on and near the edges of the index's cells and of each other:
// every pair within the tolerance must still meet.
std::vector<double> AwkwardComponents() {
    const double cell = kWithin * 1024.0;
    std::vector<double> values = {0.0, -0.0, 1.0, 255.0, 0.5, 1.0 / 255.0, 128.0 / 255.0,
                                  std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double edge : {0.5 * cell, 37.5 * cell, 1.0 + 0.5 * cell, 200.0 - 0.5 * cell})
        for (double offset : {-1.5 * kWithin, -0.6 * kWithin, -0.1 * kWithin, 0.0, 0.1 * kWithin, 0.6 * kWithin,
                              1.5 * kWithin})
            values.push_back(edge + offset);
    for (double near : {0.0, 1.0, 255.0})
        for (double offset : {-0.9 * kWithin, 0.4 * kWithin, 0.99 * kWithin, 1.01 * kWithin})
            values.push_back(near + offset);
    return values;
}

// A registry as the writers keep one: the first equal entry's position, or
// a new entry at the end.
TEST(EqualIndex, ColoursFindTheFirstEqualEntryOfTheScan) {
    std::mt19937 random(7);
    const std::vector<double> components = AwkwardComponents();
    auto pick = [&] { return components[random() % components.size()]; };
    std::vector<CColor> entries;
    CEqualIndex index;
    auto key = [](const CColor& c, CEqualityKey::EUse use) { return CEqualityKey(use).Near(c); };
    for (int round = 0; round < 20000; ++round) {
        // Most colours vary in one or two components, as a page's do.
        CColor probe(pick(), round % 3 ? 0.0 : pick(), round % 5 ? 1.0 : pick(), round % 7 ? 1.0 : pick());
        const auto scanned = ScanFirst(entries, probe, [](const CColor& a, const CColor& b) { return a == b; });
        const auto found = index.First(key(probe, CEqualityKey::EUse::Probe),
                                       [&](size_t i) { return entries[i] == probe; });
        ASSERT_EQ(found, scanned) << "round " << round;
        if (!scanned) {
            entries.push_back(probe);
            index.Add(key(probe, CEqualityKey::EUse::File), entries.size() - 1);
        }
    }
    EXPECT_GT(entries.size(), 100u);
}

// Character styles compare eleven fields, three of them colours; an entry
// that lies near a cell edge in many components is kept aside, and still
// found.
TEST(EqualIndex, CharacterStylesFindTheFirstEqualEntryOfTheScan) {
    std::mt19937 random(11);
    const std::vector<double> components = AwkwardComponents();
    auto pick = [&] { return components[random() % components.size()]; };
    const std::wstring fonts[] = {L"Arial", L"Times New Roman", L"", L"Arial Bold"};
    const float sizes[] = {10.0f, 10.5f, -0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    std::vector<CharacterInfo> entries;
    CEqualIndex index;
    for (int round = 0; round < 20000; ++round) {
        CharacterInfo probe;
        probe.m_strFontName = fonts[random() % 4];
        probe.m_fFontSize = sizes[random() % 5];
        probe.m_bBold = random() % 2;
        probe.m_bUnderline = random() % 5 == 0;
        probe.m_iUnderlineType = int(random() % 2);
        probe.m_textColor = CColor(pick(), pick(), round % 4 ? 0.0 : pick(), 1.0);
        probe.m_underlineColor = round % 9 ? CColor(0, 0, 0, 0) : CColor(pick(), pick(), pick(), pick());
        probe.m_highlightColor = round % 11 ? CColor(0, 0, 0, 1) : CColor(pick(), pick(), pick(), pick());
        const auto scanned = ScanFirst(entries, probe, [](const CharacterInfo& a, const CharacterInfo& b) { return a == b; });
        const auto found = index.First(nsCommon::KeyOf(probe, CEqualityKey::EUse::Probe),
                                       [&](size_t i) { return entries[i] == probe; });
        ASSERT_EQ(found, scanned) << "round " << round;
        if (!scanned) {
            entries.push_back(probe);
            index.Add(nsCommon::KeyOf(probe, CEqualityKey::EUse::File), entries.size() - 1);
        }
    }
}

// Line spacings compare as numbers: 0 and -0 are one, not-a-number none.
TEST(EqualIndex, NumbersFindTheFirstEqualEntryOfTheScan) {
    std::mt19937 random(3);
    const float values[] = {0.0f,  -0.0f, 12.0f, 12.000001f, 13.5f, std::numeric_limits<float>::quiet_NaN(),
                            -4.0f, std::numeric_limits<float>::infinity()};
    std::vector<float> entries;
    CNumberIndex index;
    for (int round = 0; round < 2000; ++round) {
        const float probe = values[random() % 8];
        const bool tabbed = random() % 4 == 0;  // a tabbed line takes a new entry without asking
        if (!tabbed) {
            const auto scanned = ScanFirst(entries, probe, [](float a, float b) { return a == b; });
            ASSERT_EQ(index.First(probe), scanned) << "round " << round;
            if (scanned) continue;
        }
        index.Add(probe, entries.size());
        entries.push_back(probe);
    }
}

}  // namespace
