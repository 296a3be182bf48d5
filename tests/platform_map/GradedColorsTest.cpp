#include <gtest/gtest.h>

#include <vector>

#include "platform/map/BreaksRenderer.h"

using pdv::map::GradedColors;

namespace {

constexpr long rgb(int r, int g, int b) {
    return long(r) | (long(g) << 8) | (long(b) << 16);
}

} // namespace

TEST(GradedColors, GradesEachChannelFromTheFirstToTheLast) {
    struct Case {
        const char* what;
        long start, end;
        int count;
        std::vector<long> colors;
    };
    const Case cases[] = {
        {"no class", rgb(0, 0, 0), rgb(255, 255, 255), 0, {}},
        {"a count below zero", rgb(0, 0, 0), rgb(255, 255, 255), -3, {}},
        {"one class takes the start", rgb(10, 20, 30), rgb(200, 100, 50), 1, {rgb(10, 20, 30)}},
        {"two classes are the ends",
         rgb(10, 20, 30),
         rgb(200, 100, 50),
         2,
         {rgb(10, 20, 30), rgb(200, 100, 50)}},
        {"the middle of three",
         rgb(0, 0, 0),
         rgb(200, 100, 50),
         3,
         {rgb(0, 0, 0), rgb(100, 50, 25), rgb(200, 100, 50)}},
        // A half goes up, whichever way the channel runs.
        {"halves rounded up",
         rgb(0, 1, 0),
         rgb(1, 0, 0),
         3,
         {rgb(0, 1, 0), rgb(1, 1, 0), rgb(1, 0, 0)}},
        {"yellow to blue",
         rgb(255, 255, 0),
         rgb(13, 0, 130),
         5,
         {rgb(255, 255, 0), rgb(195, 191, 33), rgb(134, 128, 65), rgb(74, 64, 98),
          rgb(13, 0, 130)}},
        {"one colour throughout",
         rgb(7, 8, 9),
         rgb(7, 8, 9),
         4,
         {rgb(7, 8, 9), rgb(7, 8, 9), rgb(7, 8, 9), rgb(7, 8, 9)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradedColors(c.start, c.end, c.count), c.colors) << c.what;
}
