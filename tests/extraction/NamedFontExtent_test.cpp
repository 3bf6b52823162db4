#include <gtest/gtest.h>

#include "extraction/engine/FontLoading.h"

using nsDvEngine::NamedFontExtent;

// A font the PDF names without a file gets the extent the PDF states, or
// for a standard font that of the face it is written with; the engine's
// stand-in (a third taller for Helvetica) must not decide the word box.
TEST(NamedFontExtent, DescriptorThenStandardFontsThenNothing) {
    const struct {
        const char* name;
        float descAscent, descDescent;
        bool known;
        float ascent, descent;
    } cases[] = {
        {"Helvetica", 0, 0, true, 0.905f, -0.212f},
        {"Helvetica-BoldOblique", 0, 0, true, 0.905f, -0.212f},
        {"ABCDEF+Times-Roman", 0, 0, true, 0.891f, -0.216f},
        {"Courier", 0, 0, true, 0.833f, -0.300f},
        {"ArialMT", 905, -212, true, 0.905f, -0.212f},  // the descriptor states it
        {"Helvetica", 750, -250, true, 0.75f, -0.25f},  // the descriptor wins
        {"ArialMT", 0, 0, false, 0, 0},                 // nothing says: keep the engine's face
        {"Helvetica", 5000, -250, true, 0.905f, -0.212f},  // an absurd descriptor is ignored
        {"Unknown", 800, 300, false, 0, 0},             // a positive descent is no extent
    };
    for (const auto& c : cases) {
        float a = -9, d = -9;
        EXPECT_EQ(NamedFontExtent(c.name, c.descAscent, c.descDescent, a, d), c.known) << c.name;
        if (c.known) {
            EXPECT_FLOAT_EQ(a, c.ascent) << c.name;
            EXPECT_FLOAT_EQ(d, c.descent) << c.name;
        }
    }
}
