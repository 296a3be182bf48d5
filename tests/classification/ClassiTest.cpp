#include <gtest/gtest.h>

#include <QColor>
#include <set>

#include "classification/ValoriUnici.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/base/AppError.h"

namespace {

using pdv::LimiteValoriUnici;

TEST(ValoriUnici, LimitsAreCountedWhole) {
    const struct {
        std::int64_t count;
        LimiteValoriUnici limit;
    } cases[] = {{0, LimiteValoriUnici::Nessuno},         {50, LimiteValoriUnici::Nessuno},
                 {51, LimiteValoriUnici::Domanda},        {499, LimiteValoriUnici::Domanda},
                 {500, LimiteValoriUnici::Rifiuto},       {7904, LimiteValoriUnici::Rifiuto},
                 {65536 + 20, LimiteValoriUnici::Rifiuto}};
    for (const auto& c : cases)
        EXPECT_EQ(pdv::ControllaValoriUnici(c.count), c.limit) << c.count;
}

// Every distinct value lands in a class of its own, however close it lies to the next.
TEST(ValoriUnici, CloseValuesKeepTheirOwnClasses) {
    const std::vector<double> values = {-3, 0, 0.05, 0.08, 1, 12, 12.01};
    const std::vector<double> breaks = pdv::RottureValoriUnici(values);
    ASSERT_EQ(breaks.size(), values.size());
    EXPECT_DOUBLE_EQ(breaks[0], -2.9);
    EXPECT_DOUBLE_EQ(breaks[1], 0.05);
    EXPECT_DOUBLE_EQ(breaks.back(), 12.11);
    pdv::map::BreaksRenderer r;
    r.setBreakCount(int(breaks.size()));
    for (size_t i = 0; i < breaks.size(); ++i)
        r.setBreakValue(int(i), breaks[i]);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(r.classOf(values[i]), int(i)) << values[i];
}

TEST(ValoriUnici, DistinctRowsSkipNullAndShowNumbersInTheLocale) {
    const std::vector<QVariantList> rows = {{QVariant()}, {3.7 + 0.1}, {12}, {QVariant()}};
    const pdv::ValoriDistinti v = pdv::ValoriDaRighe(rows, true);
    EXPECT_EQ(v.testi, QStringList({"3,8", "12"}));
    EXPECT_EQ(v.numeri, std::vector<double>({3.8, 12}));
}

// Unique values: a colour of its own for every class, and classes next to each other far
// apart in hue or shade.
TEST(ValoriUnici, EveryClassHasAColourOfItsOwn) {
    for (int count : {1, 2, 3, 6, 12, 13, 20, 107, 499}) {
        const std::vector<long> colours = pdv::ColoriValoriUnici(count);
        ASSERT_EQ(colours.size(), size_t(count));
        const std::set<long> distinct(colours.begin(), colours.end());
        EXPECT_EQ(distinct.size(), colours.size()) << count << " classes";
        for (int k = 1; k < count; ++k) {
            const auto colour = [&](int i) {
                const long c = colours[size_t(i)];
                return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
            };
            const int dh = std::abs(colour(k).hue() - colour(k - 1).hue());
            const int hueApart = std::min(dh, 360 - dh);
            const int shadeApart = std::abs(colour(k).value() - colour(k - 1).value());
            EXPECT_TRUE(hueApart >= 45 || shadeApart >= 30)
                << count << " classes, class " << k << ": " << hueApart << " degrees, "
                << shadeApart << " shades";
        }
    }
    EXPECT_TRUE(pdv::ColoriValoriUnici(0).empty());
}

// The breaks "Applica" sets from the grid's texts: a range ends just above its upper value,
// or where the next row begins when that comes first (a shared bound); the number decides the
// increment, not a comma in its text; and a single value never reaches into the next one.
TEST(ValoriUnici, BreaksFromTheGridTexts) {
    const struct {
        QStringList texts;
        std::vector<double> breaks;
    } cases[] = {
        {{"3", "4", "7"}, {4, 5, 8}},
        {{"12,0"}, {13}},
        {{"2,5"}, {2.6}},
        {{"3", "3,05"}, {3.05, 3.15}},
        {{"0,5 - 1", "1 - 2,3"}, {1, 2.4}},
        {{"3 - 14", "14 - 25", "25 - 47"}, {14, 25, 48}},
        {{"1 - 1,51375", "1,51375 - 2,0275", "2,0275 - 5,11"}, {1.51375, 2.0275, 5.21}},
        {{"34 - 327173", "327173 - 2617175"}, {327173, 2617176}},
        {{"1 - 2", "3 - 4"}, {3, 5}},
        {{"1,2 - 3,7", "3,8 - 4"}, {3.8, 5}},
        {{"1 - 5", "10 - 20"}, {6, 21}},
        {{"1 - 5,5", "10 - 20"}, {5.6, 21}},
        {{"1 - 12", "10 - 20"}, {10, 21}},
        {{"-2,5"}, {-2.4}},
    };
    for (const auto& c : cases) {
        const std::vector<double> got = pdv::RottureDaTesti(c.texts);
        ASSERT_EQ(got.size(), c.breaks.size()) << c.texts.join('|').toStdString();
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.breaks[i]) << c.texts.join('|').toStdString();
    }
    EXPECT_THROW(pdv::RottureDaTesti({"Mar Ligure"}), pdv::AppError);
}

// Bounds typed by hand in "Modifica Valori" are what the map draws, value by value: a class
// ends just above its typed upper bound (values in a gap before the next row go to that row),
// and rows that share a bound or overlap leave it to the row that starts there.
TEST(ValoriUnici, HandEditedBoundsAreDrawnAsTyped) {
    const struct {
        const char* what;
        QStringList texts;
        std::vector<std::pair<double, int>> drawn; // value, class
    } cases[] = {
        {"the first class cut short",
         {"30 - 500", "872 - 1805", "1806 - 3700"},
         {{30, 0}, {500, 0}, {501, 1}, {871, 1}, {872, 1}, {1805, 1}, {1806, 2}, {3700, 2}}},
        {"a decimal upper bound between whole rows",
         {"30 - 871", "872 - 2000,5", "2500 - 9000"},
         {{2000, 1}, {2000.5, 1}, {2000.6, 2}, {2001, 2}, {2499, 2}, {2500, 2}}},
        {"an upper bound typed past the next row's start",
         {"30 - 871", "872 - 2000,5", "1806 - 9000"},
         {{1805, 1}, {1806, 2}, {2000, 2}}},
        {"regular intervals sharing their bounds",
         {"0 - 10", "10 - 20", "20 - 30"},
         {{9.99, 0}, {10, 1}, {19.5, 1}, {20, 2}, {30, 2}}},
        {"decimal bounds of 15 digits",
         {"1 - 1,63333333333333", "1,63333333333333 - 2,26666666666667", "2,3 - 2,9"},
         {{1.6333333333333, 0}, {1.63333333333333, 1}, {2.28, 1}, {2.3, 2}}},
    };
    for (const auto& c : cases) {
        const std::vector<double> breaks = pdv::RottureDaTesti(c.texts);
        pdv::map::BreaksRenderer r;
        r.setBreakCount(int(breaks.size()));
        for (size_t k = 0; k < breaks.size(); ++k)
            r.setBreakValue(int(k), breaks[k]);
        for (const auto& [value, cls] : c.drawn)
            EXPECT_EQ(r.classOf(value), cls) << c.what << ": " << value;
    }
}

} // namespace
