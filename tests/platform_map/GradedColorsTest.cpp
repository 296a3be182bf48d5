#include <gtest/gtest.h>

#include <vector>

#include "MapTestSupport.h"

#include "platform/map/BreaksRenderer.h"

using maptest::ColorInt;
using pdv::map::GradedColors;

TEST(GradedColors, GradesEachChannelFromTheFirstToTheLast) {
    struct Case {
        const char* what;
        long start, end;
        int count;
        std::vector<long> colors;
    };
    const Case cases[] = {
        {"no class", ColorInt(0, 0, 0), ColorInt(255, 255, 255), 0, {}},
        {"a count below zero", ColorInt(0, 0, 0), ColorInt(255, 255, 255), -3, {}},
        {"one class takes the start",
         ColorInt(10, 20, 30),
         ColorInt(200, 100, 50),
         1,
         {ColorInt(10, 20, 30)}},
        {"two classes are the ends",
         ColorInt(10, 20, 30),
         ColorInt(200, 100, 50),
         2,
         {ColorInt(10, 20, 30), ColorInt(200, 100, 50)}},
        {"the middle of three",
         ColorInt(0, 0, 0),
         ColorInt(200, 100, 50),
         3,
         {ColorInt(0, 0, 0), ColorInt(100, 50, 25), ColorInt(200, 100, 50)}},
        // A half goes up, whichever way the channel runs.
        {"halves rounded up",
         ColorInt(0, 1, 0),
         ColorInt(1, 0, 0),
         3,
         {ColorInt(0, 1, 0), ColorInt(1, 1, 0), ColorInt(1, 0, 0)}},
        {"yellow to blue",
         ColorInt(255, 255, 0),
         ColorInt(13, 0, 130),
         5,
         {ColorInt(255, 255, 0), ColorInt(195, 191, 33), ColorInt(134, 128, 65),
          ColorInt(74, 64, 98), ColorInt(13, 0, 130)}},
        {"one colour throughout",
         ColorInt(7, 8, 9),
         ColorInt(7, 8, 9),
         4,
         {ColorInt(7, 8, 9), ColorInt(7, 8, 9), ColorInt(7, 8, 9), ColorInt(7, 8, 9)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradedColors(c.start, c.end, c.count), c.colors) << c.what;
}
