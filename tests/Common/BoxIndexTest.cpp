// The index by position finds exactly what a scan of every box finds, in
// the boxes' order, whatever their sizes and places, and wherever a box or
// a question holds a coordinate that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Common/BoxIndex.h"

using nsCommon::CBoxIndex;
using nsCommon::RegionOf;
using nsCommon::SRegion;
using nsPDFData::CLayout;

namespace {

std::vector<uint32_t> Scan(const std::vector<SRegion>& boxes, const SRegion& q) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        const SRegion& b = boxes[i];
        const bool placed = std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
        if (!placed || (b.x0 <= q.x1 && q.x0 <= b.x1 && b.y0 <= q.y1 && q.y0 <= b.y1)) out.push_back(i);
    }
    return out;
}

// Small marks, page-wide rules and points on one spot: the shapes whose
// mix makes a tree's nodes overlap most.
std::vector<SRegion> Boxes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> at(0, 1000), size(0, 20);
    std::vector<SRegion> boxes;
    for (size_t i = 0; i < n; ++i) {
        const float x = at(rng), y = at(rng);
        switch (i % 4) {
        case 0: boxes.push_back({x, y, x + size(rng), y + size(rng)}); break;
        case 1: boxes.push_back({0, y, 1000, y + 0.5f}); break;
        case 2: boxes.push_back({500, 500, 500, 500}); break;
        default: boxes.push_back({x, 0, x + 1, 1000}); break;
        }
    }
    return boxes;
}

TEST(BoxIndex, FindsWhatAScanFindsInTheBoxesOrder) {
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 300u, 5000u}) {
        const std::vector<SRegion> boxes = Boxes(n, unsigned(n) + 7);
        const CBoxIndex index(boxes);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(-50, 1050), size(0, 200);
        for (int q = 0; q < 200; ++q) {
            const float x = at(rng), y = at(rng);
            const SRegion region{x, y, x + size(rng), y + size(rng)};
            ASSERT_EQ(index.Find(region), Scan(boxes, region)) << n << " boxes, question " << q;
        }
        const SRegion point{500, 500, 500, 500};  // edges touching count
        EXPECT_EQ(index.Find(point), Scan(boxes, point));
    }
}

TEST(BoxIndex, BoxesAndQuestionsThatAreNotNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<SRegion> boxes = Boxes(100, 3);
    boxes[5] = {nan, 0, 10, 10};
    boxes[60] = {0, 0, inf, 10};
    const CBoxIndex index(boxes);
    // Far from every placed box, only those two come back.
    EXPECT_EQ(index.Find(SRegion{5000, 5000, 5001, 5001}), (std::vector<uint32_t>{5, 60}));
    // A question that is not a number finds every box.
    EXPECT_EQ(index.Find(SRegion{nan, 0, 10, 10}).size(), boxes.size());
}

TEST(BoxIndex, RegionOfTakesEitherDirectionAndAMargin) {
    const SRegion r = RegionOf(CLayout(10, 20, -4, 6), 1);
    EXPECT_FLOAT_EQ(r.x0, 5);
    EXPECT_FLOAT_EQ(r.x1, 11);
    EXPECT_FLOAT_EQ(r.y0, 19);
    EXPECT_FLOAT_EQ(r.y1, 27);
    const CBoxIndex index(std::vector<CLayout>{CLayout(0, 0, 10, 10), CLayout(100, 100, 10, 10)});
    EXPECT_EQ(index.Find(RegionOf(CLayout(12, 12, 1, 1), 2)), (std::vector<uint32_t>{0}));
}

TEST(BoxIndex, ABoxWithAPartThatIsNotFiniteIsFoundByEveryQuestion) {
    // A scan's own test compares such a box (a NaN side, an endless
    // corner); the index must hand it over wherever it is asked, and a
    // question made of it must find every box.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<CLayout> odd{CLayout(10, 10, nan, 5), CLayout(10, 10, 5, nan), CLayout(nan, 10, 5, 5),
                                   CLayout(10, nan, 5, 5),  CLayout(inf, 10, -inf, 5), CLayout(10, -inf, 5, 5)};
    for (size_t k = 0; k < odd.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<CLayout> boxes{CLayout(0, 0, 10, 10), CLayout(500, 500, 10, 10), odd[k]};
        const CBoxIndex index(boxes);
        // Far from both of its finite corners, and far from every placed box.
        EXPECT_EQ(index.Find(RegionOf(CLayout(900, 900, 1, 1))), (std::vector<uint32_t>{2}));
        EXPECT_EQ(index.Find(RegionOf(odd[k])).size(), boxes.size());
    }
    // A margin that is not finite asks for everything too.
    const CBoxIndex index(std::vector<CLayout>{CLayout(0, 0, 10, 10), CLayout(500, 500, 10, 10)});
    EXPECT_EQ(index.Find(RegionOf(CLayout(900, 900, 1, 1), nan)).size(), 2u);
}

TEST(BoxIndex, AVisitMayAskAgainAndStopEarly) {
    const std::vector<SRegion> boxes = Boxes(2000, 5);
    const CBoxIndex index(boxes);
    const SRegion all{0, 0, 1000, 1000};
    size_t inner = 0, outer = 0;
    index.ForEach(all, [&](uint32_t i) {
        ++outer;
        if (i % 500 == 0) index.ForEach(RegionOf(CLayout(0, 0, 10, 10)), [&](uint32_t) { return ++inner, true; });
        return true;
    });
    EXPECT_EQ(outer, Scan(boxes, all).size());
    EXPECT_EQ(inner, 4 * Scan(boxes, RegionOf(CLayout(0, 0, 10, 10))).size());
    size_t seen = 0;
    EXPECT_FALSE(index.ForEach(all, [&](uint32_t) { return ++seen < 3; }));
    EXPECT_EQ(seen, 3u);
}

}  // namespace
