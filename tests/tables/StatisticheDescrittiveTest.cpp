#include <gtest/gtest.h>

#include "platform/data/Recordset.h"
#include "support/ErrorOf.h"
#include "tables/StatisticheDescrittive.h"

using namespace pdv;

namespace {

constexpr std::nullopt_t Null = std::nullopt;

struct Caso {
    const char* name;
    std::vector<std::optional<double>> values;
    // conteggio, somma, minimo, massimo, range, media, varianza, deviazione std.
    QStringList texts;
};

// The grid's texts: Italian decimal comma, no grouping, at most 15 significant digits, and
// an empty cell for a statistic without a value.
const Caso kCasi[] = {
    {"TwoValuesAndANull", {2, 4, Null}, {"3", "6", "2", "4", "2", "3", "2", "1,4142135623731"}},
    {"AllNull", {Null, Null, Null}, {"3", "", "", "", "", "", "", ""}},
    {"EmptyColumn", {}, {"0", "", "", "", "", "", "", ""}},
    {"OneValue", {7.5}, {"1", "7,5", "7,5", "7,5", "0", "7,5", "", ""}},
    {"OneValueAmongNulls", {Null, -3, Null}, {"3", "-3", "-3", "-3", "0", "-3", "", ""}},
    {"EqualValues", {5, 5, 5, 5}, {"4", "20", "5", "5", "0", "5", "0", "0"}},
    {"NegativesAndDecimals",
     {-1.5, 0.25, 3},
     {"3", "1,75", "-1,5", "3", "4,5", "0,583333333333333", "5,14583333333333",
      "2,26844293146937"}},
    // Large values close together: a sum of squares would cancel to garbage.
    {"LargeCloseValues",
     {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16},
     {"4", "4000000040", "1000000004", "1000000016", "12", "1000000010", "30", "5,47722557505166"}},
    // Binary fractions show as the decimals they were typed as.
    {"DecimalFractions",
     {0.1, 0.2},
     {"2", "0,3", "0,1", "0,2", "0,1", "0,15", "0,005", "0,0707106781186548"}},
    {"Populations",
     {2617175, 1242123, 15, 961},
     {"4", "3860274", "15", "2617175", "2617160", "965068,5", "1555682204243,67",
      "1247269,90031976"}},
    // Sums past 15 digits and tiny spreads are written out while they fit the cell: the
    // digits past the 15th are zeros, never the double's noise.
    {"SumOfSixteenDigits",
     {2095001947800640.0, 0},
     {"2", "2095001947800640", "0", "2095001947800640", "2095001947800640", "1047500973900320",
      "2,19451658064424E+30", "1481390083888860"}},
    {"TinyValues",
     {-0.0000012345, 0.0000012345},
     {"2", "0", "-0,0000012345", "0,0000012345", "0,000002469", "0", "0,0000000000030479805",
      "0,00000174584664274959"}},
    {"BeyondTheCell", {1e30, 1e30}, {"2", "2E+30", "1E+30", "1E+30", "0", "1E+30", "0", "0"}},
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.name;
}

class StatisticheCasi : public ::testing::TestWithParam<Caso> {};

TEST_P(StatisticheCasi, GridTexts) {
    EXPECT_EQ(TestiStatistiche(CalcolaStatistiche(GetParam().values)), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(Statistiche, StatisticheCasi, ::testing::ValuesIn(kCasi),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Statistiche, NullAggregatesHaveNoValueAndCountIncludesNulls) {
    const Statistiche s = CalcolaStatistiche({Null, Null});
    EXPECT_EQ(s.conteggio, 2);
    EXPECT_EQ(s.valori, 0);
    EXPECT_FALSE(s.somma || s.minimo || s.massimo || s.range || s.media || s.varianza ||
                 s.deviazione);

    const Statistiche one = CalcolaStatistiche({Null, 8.0});
    EXPECT_EQ(one.valori, 1);
    EXPECT_EQ(one.range, 0.0);
    EXPECT_FALSE(one.varianza.has_value()); // no division by zero for one value
    EXPECT_FALSE(one.deviazione.has_value());
}

TEST(Statistiche, AcceptedColumnTypes) {
    for (int type : {3, 4, 5, 6, 7, 19, 20, 21})
        EXPECT_TRUE(TipoNumerico(type)) << type;
    // Yes/no, Byte, Date, Text, Memo and the binaries are refused.
    for (int type : {0, 1, 2, 8, 9, 10, 11, 12, 18, 22})
        EXPECT_FALSE(TipoNumerico(type)) << type;
}

TEST(Statistiche, RecordValuesOfEveryNumericKind) {
    const std::vector<QVariant> values = {QVariant(2), QVariant(qlonglong(4)), QVariant(),
                                          QVariant(0.5), QVariant(QStringLiteral(" 1.5 "))};
    const Statistiche s = CalcolaStatistiche(values);
    EXPECT_EQ(s.conteggio, 5);
    EXPECT_EQ(s.valori, 4);
    EXPECT_EQ(s.somma, 8.0);
    EXPECT_EQ(s.minimo, 0.5);

    // A value that is no number is an error, never a silent 0.
    EXPECT_EQ(
        pdvtest::errorOf([] {
            CalcolaStatistiche(std::vector<QVariant>{QVariant(1), QVariant(QStringLiteral("abc"))});
        }),
        13);
}

TEST(Statistiche, FieldOfTheShownRows) {
    // The rows a filter left in the table window: the statistics are theirs only.
    const data::Recordset rs({{"LABEL", data::FieldType::Text}, {"POP2011", data::FieldType::Long}},
                             {{"Aosta", 34062},
                              {"Bard", QVariant()},
                              {"Cogne", 1431},
                              {"Etroubles", 488},
                              {"Gaby", 465}});
    const Statistiche s = CalcolaStatistiche(rs, 1);
    EXPECT_EQ(TestiStatistiche(s), QStringList({"5", "36446", "465", "34062", "33597", "9111,5",
                                                "276881415", "16639,7540546728"}));
    EXPECT_EQ(pdvtest::errorOf([&] { CalcolaStatistiche(rs, 2); }), 3265);
    EXPECT_EQ(pdvtest::errorOf([&] { CalcolaStatistiche(rs, 0); }), 13);
}

TEST(Statistiche, CaptionsOfTheGrid) {
    EXPECT_EQ(NomiStatistiche(), QStringList({"conteggio", "somma", "minimo", "massimo", "range",
                                              "media", "varianza", "deviazione std."}));
}

} // namespace
