#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "services/NumeriLocali.h"
#include "services/Scala.h"

using namespace pdv;

TEST(NumeriLocali, WrittenNumbersReadBackExactly) {
    const double values[] = {0,
                             5245267,
                             285674.123456789,
                             -3907573.5,
                             0.1,
                             1.0 / 3.0,
                             1e-12,
                             123456789012.25,
                             std::nextafter(1e6, 2e6),
                             std::numeric_limits<double>::max()};
    for (double v : values) {
        const QString text = TestoNumero(v);
        EXPECT_FALSE(text.contains('.')) << text.toStdString();
        EXPECT_EQ(LeggiNumero(text), v) << text.toStdString();
    }
    EXPECT_EQ(TestoNumero(285674.5), "285674,5");
    EXPECT_EQ(TestoNumero(5245267), "5245267");
    // Round figures stay in plain digits, as a label height or an extent edge is read.
    EXPECT_EQ(TestoNumero(4500000), "4500000");
    EXPECT_EQ(TestoNumero(100000), "100000");
    EXPECT_EQ(TestoNumero(-0.5), "-0,5");
}

TEST(NumeriLocali, ReadingAcceptsTheDecimalPointOfOtherLocales) {
    EXPECT_EQ(LeggiNumero("10,5"), 10.5);
    EXPECT_EQ(LeggiNumero(" 10.5 "), 10.5);
    EXPECT_EQ(LeggiNumero("-7"), -7);
    {
        // A project written under the Italian locale opens under another one.
        const QLocale italian = UserLocale();
        SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        const double comma = LeggiNumero("612345,678901234");
        const double point = LeggiNumero("612345.678901234");
        SetUserLocale(italian);
        EXPECT_EQ(comma, 612345.678901234);
        EXPECT_EQ(point, 612345.678901234);
    }
    for (const char* bad : {"", "abc", "1,2,3", "1.000,5"}) {
        try {
            LeggiNumero(bad);
            ADD_FAILURE() << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 13) << bad;
        }
    }
}

TEST(NumeriLocali, IntegersRoundHalfToEvenAndCheckTheirRange) {
    EXPECT_EQ(LeggiIntero16("2,5"), 2);
    EXPECT_EQ(LeggiIntero16("3,5"), 4);
    EXPECT_EQ(LeggiIntero16("-32768"), -32768);
    EXPECT_EQ(LeggiIntero32("33554432"), 33554432);
    EXPECT_EQ(LeggiIntero32("-2147483633"), -2147483633L);
    try {
        LeggiIntero16("32768");
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(Scala, CalcolaScala) {
    struct Case {
        double extentWidth, twips, expected;
    };
    const Case cases[] = {
        {25400, 14400, 100000},   // ten inches of screen show 25.4 km
        {25399.99, 14400, 99999}, // rounded down
        {1000, 1440, 39370},      // one inch: 0.0254 m
        {25400, 0, 0},            // a control without width has no scale
        {0, 14400, 0},
        // A degenerate view (an empty map, one point) has no scale to show, and never a
        // number that the box could not hold.
        {std::numeric_limits<double>::quiet_NaN(), 14400, 0},
        {std::numeric_limits<double>::infinity(), 14400, 0},
        {-std::numeric_limits<double>::infinity(), 14400, 0},
        {-25400, 14400, 0},
        {25400, std::numeric_limits<double>::quiet_NaN(), 0},
        {25400, std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::max(), 14400, 0},
        {1e-300, 14400, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcolaScala(c.extentWidth, c.twips), c.expected)
            << c.extentWidth << " / " << c.twips;
}

TEST(Scala, ThousandsPoints) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1.234.567"},
        {"123456", "123.456"},
        {"1000", "1.000"},
        {"100", "100"},
        {"", ""},
        {"1000000", "1.000.000"},
        {"-1234", "-1.234"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(FormattaMigliaia(in), out) << in;
        EXPECT_EQ(TogliPunti(out), QString(in)) << out;
    }
}

TEST(Scala, ScaleBoxTextIsReadTolerantly) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"250.000", 250000}, {"250000", 250000},    {" 1.600 ", 1600},
        {"2,5", 2.5},        {"1.234,5", 1234.5},   {",", std::nullopt},
        {"", std::nullopt},  {"abc", std::nullopt}, {"12a", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeggiTestoScala(text), value) << text;
}
