// The index that grows while it is asked finds exactly what a scan of the
// boxes placed so far finds, in ascending number, while boxes come and
// move (grow, as a block taking in lines does), and wherever a box or a
// question holds a coordinate that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Common/GrowingBoxIndex.h"

using nsCommon::CGrowingBoxIndex;
using nsCommon::SRegion;

namespace {

bool Placed(const SRegion& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

std::vector<uint32_t> Scan(const std::vector<SRegion>& boxes, const SRegion& q) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        const SRegion& b = boxes[i];
        if (!Placed(b) || !Placed(q) || (b.x0 <= q.x1 && q.x0 <= b.x1 && b.y0 <= q.y1 && q.y0 <= b.y1))
            out.push_back(i);
    }
    return out;
}

TEST(GrowingBoxIndex, FindsWhatAScanFindsWhileBoxesComeAndGrow) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> at(0, 1000), size(0, 20), share(0, 1);
    CGrowingBoxIndex index;
    std::vector<SRegion> boxes;
    for (int step = 0; step < 6000; ++step) {
        const float x = at(rng), y = at(rng);
        if (boxes.empty() || share(rng) < 0.6f) {
            // Small marks, page-wide rules and boxes on one spot.
            SRegion b{x, y, x + size(rng), y + size(rng)};
            if (step % 7 == 0) b = {0, y, 1000, y + 0.5f};
            if (step % 11 == 0) b = {500, 500, 500, 500};
            index.Place(uint32_t(boxes.size()), b);
            boxes.push_back(b);
        } else {
            // A box grows downwards, as a block that takes in a line.
            const uint32_t id = uint32_t(rng() % boxes.size());
            SRegion& b = boxes[id];
            b.y1 += size(rng);
            b.x1 = std::max(b.x1, b.x0 + size(rng));
            index.Place(id, b);
        }
        if (step % 13 == 0) {
            const SRegion q{x - 30, y - 30, x + 30, y + 30};
            std::vector<uint32_t> found;
            index.Find(q, found);
            ASSERT_EQ(found, Scan(boxes, q)) << "step " << step;
            const size_t expected = Scan(boxes, q).size();
            size_t seen = 0;
            EXPECT_EQ(index.Any(q, [&](uint32_t) { return ++seen, false; }), false);
            EXPECT_EQ(seen, expected);
        }
    }
    EXPECT_EQ(index.Size(), boxes.size());
}

TEST(GrowingBoxIndex, BoxesAndQuestionsThatAreNotNumbersAndAnEarlyEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CGrowingBoxIndex index;
    std::vector<SRegion> boxes;
    for (uint32_t i = 0; i < 300; ++i) {
        const float v = float(i);
        boxes.push_back({v, v, v + 1, v + 1});
    }
    boxes[5] = {nan, 0, 10, 10};
    boxes[250] = {0, 0, std::numeric_limits<float>::infinity(), 10};
    for (uint32_t i = 0; i < boxes.size(); ++i) index.Place(i, boxes[i]);
    std::vector<uint32_t> found;
    index.Find(SRegion{5000, 5000, 5001, 5001}, found);
    EXPECT_EQ(found, (std::vector<uint32_t>{5, 250}));
    index.Find(SRegion{nan, 0, 1, 1}, found);
    EXPECT_EQ(found.size(), boxes.size());
    // A test that passes ends the question.
    size_t asked = 0;
    EXPECT_TRUE(index.Any(SRegion{0, 0, 300, 300}, [&](uint32_t) { return ++asked == 3; }));
    EXPECT_EQ(asked, 3u);
    index.Clear();
    index.Find(SRegion{0, 0, 300, 300}, found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
