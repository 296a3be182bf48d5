#include <gtest/gtest.h>

#include <vector>

#include "classification/ColorRamps.h"

using namespace pdv::classify;

namespace {

constexpr long rgb(int r, int g, int b) {
    return long(r) | (long(g) << 8) | (long(b) << 16);
}

} // namespace

TEST(ColorRamps, EndColoursOfEveryRamp) {
    struct Expected {
        const char* name;
        long start, end;
    };
    const Expected expected[] = {
        {"Rosso monocromatico", 0xDFDFFF, 0x0000FF},   {"Giallo monocromatico", 0xE1FAFE, 0x007186},
        {"Blu monocromatico", 0xFFDFDF, 0xFF0000},     {"Verde monocromatico", 0xDFF3DF, 0x009C00},
        {"Marrone monocromatico", 0xE1EEFE, 0x003C86}, {"Ciano monocromatico", 0xFEFEE1, 0x9A9A00},
        {"Viola monocromatico", 0xFED7FA, 0x63005C},   {"Da giallo a blu", 0x00FFFF, 0x82000D},
    };
    ASSERT_EQ(ColorRamps::all().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(ColorRamps::names()[qsizetype(i)], expected[i].name); // the list's order
        const ColorRampDef* ramp = ColorRamps::find(expected[i].name);
        ASSERT_NE(ramp, nullptr);
        EXPECT_EQ(ramp->start, expected[i].start);
        EXPECT_EQ(ramp->end, expected[i].end);
        // The first class takes the start colour, the last the end colour.
        const std::vector<long> c = ColorRamps::interpolate(ramp->start, ramp->end, 7);
        EXPECT_EQ(c.front(), expected[i].start);
        EXPECT_EQ(c.back(), expected[i].end);
    }
    EXPECT_EQ(ColorRamps::find("rosso monocromatico"), nullptr); // looked up exactly
    EXPECT_EQ(ColorRamps::find(""), nullptr);
}

TEST(ColorRamps, YellowToBlueOnFiveClasses) {
    const ColorRampDef* ramp = ColorRamps::find("Da giallo a blu");
    ASSERT_NE(ramp, nullptr);
    const std::vector<long> colors = ColorRamps::interpolate(ramp->start, ramp->end, 5);
    EXPECT_EQ(colors, (std::vector<long>{rgb(255, 255, 0), rgb(195, 191, 33), rgb(134, 128, 65),
                                         rgb(74, 64, 98), rgb(13, 0, 130)}));
}

TEST(ColorRamps, SpreadBetweenRecolouredEndClasses) {
    std::vector<long> colors = ColorRamps::interpolate(0xDFDFFF, 0x0000FF, 4);
    colors.front() = rgb(0, 100, 200);
    colors.back() = rgb(240, 40, 0);
    EXPECT_EQ(ColorRamps::spread(colors), (std::vector<long>{rgb(0, 100, 200), rgb(80, 80, 133),
                                                             rgb(160, 60, 67), rgb(240, 40, 0)}));
    EXPECT_TRUE(ColorRamps::spread({}).empty());
}

TEST(ColorRamps, InvertingTwiceRestoresColoursAndHiddenLists) {
    const std::vector<long> colors = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12)};
    std::vector<long> c = colors;
    ColorRamps::invert(c, 4);
    EXPECT_EQ(c, (std::vector<long>{colors[3], colors[2], colors[1], colors[0]}));
    ColorRamps::invert(c, 4);
    EXPECT_EQ(c, colors);
    // Only the classes the grid counts are turned round.
    c = colors;
    ColorRamps::invert(c, 3);
    EXPECT_EQ(c, (std::vector<long>{colors[2], colors[1], colors[0], colors[3]}));
    c = colors;
    ColorRamps::invert(c, 0);
    EXPECT_EQ(c, colors);

    HiddenLists lists;
    lists.stili = {"0", "1", "2"};
    lists.dimensione = {"4", "6", "8"};
    lists.outcolor = {"0", "255", "65280"};
    lists.outline = {"1", "0", "0"};
    const HiddenLists original = lists;
    ColorRamps::invert(lists);
    EXPECT_EQ(lists.stili, (QStringList{"2", "1", "0"}));
    EXPECT_EQ(lists.dimensione, (QStringList{"8", "6", "4"}));
    EXPECT_EQ(lists.outcolor, (QStringList{"65280", "255", "0"}));
    EXPECT_EQ(lists.outline, (QStringList{"0", "0", "1"}));
    ColorRamps::invert(lists);
    EXPECT_EQ(lists, original);
}

TEST(ColorRamps, DefaultEntriesOfTheHiddenLists) {
    const HiddenLists points = HiddenLists::defaults(3, 0);
    EXPECT_EQ(points.stili, (QStringList{"0", "0", "0"}));
    EXPECT_EQ(points.outcolor, (QStringList{"0", "0", "0"}));
    EXPECT_EQ(points.outline, (QStringList{"1", "1", "1"}));
    EXPECT_EQ(points.dimensione, (QStringList{"4", "4", "4"}));
    EXPECT_EQ(HiddenLists::defaults(2, 1).dimensione, (QStringList{"1", "1"}));
    EXPECT_TRUE(HiddenLists::defaults(2, 2).dimensione.isEmpty());
    EXPECT_EQ(HiddenLists::defaults(2, 2).stili.size(), 2);
}
