#include <gtest/gtest.h>

#include "classification/ValoriUnici.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/win/AppError.h"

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

// The breaks "Applica" sets from the grid's texts: the number decides the increment, not a
// comma in its text, and a class never reaches into the next one.
TEST(ValoriUnici, BreaksFromTheGridTexts) {
    const struct {
        QStringList texts;
        std::vector<double> breaks;
    } cases[] = {
        {{"3", "4", "7"}, {4, 5, 8}},
        {{"12,0"}, {13}},
        {{"2,5"}, {2.6}},
        {{"3", "3,05"}, {3.05, 3.15}},
        {{"0,5 - 1", "1 - 2,3"}, {2, 2.4}},
        {{"3 - 14", "14 - 25", "25 - 47"}, {15, 26, 48}},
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

} // namespace
