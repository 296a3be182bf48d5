// Bounds typed by hand keep the legend's rows true to the map: each row shows exactly the
// values the renderer draws in its colour.
#include <gtest/gtest.h>

#include "classification/HandEditedBounds.h"
#include "classification/ValoriUnici.h"
#include "platform/map/BreaksRenderer.h"

namespace classtest {
namespace {

using pdv::classify::ClassRow;

std::vector<ClassRow> rowsOf(const QStringList& values) {
    std::vector<ClassRow> rows;
    for (const QString& v : values)
        rows.push_back({v, v});
    return rows;
}

// Whole numbers, with a gap in the second class (nothing from 41 to 45).
const std::vector<double> kWhole = {10, 15, 20, 30, 40, 46, 50, 60, 61, 70, 80};
const QStringList kWholeRows = {"10 - 20", "21 - 45", "46 - 60", "61 - 80"};
// Numbers with decimals.
const std::vector<double> kDecimal = {0.5, 1.25, 2.5, 3.7, 3.75, 5};
const QStringList kDecimalRows = {"0,5 - 2,5", "2,6 - 3,7", "3,75 - 5"};

struct EditCase {
    const char* name;
    const std::vector<double>* values; // nullptr: the column is not known
    QStringList rows;
    int index;
    const char* lower;
    const char* upper;
    QStringList expected; // value texts after the edit; empty when refused
    const char* refusal;  // the start of the refusal
    bool lowerRefused;
};

const std::vector<double> kNone;

// clang-format off
const EditCase kEditCases[] = {
    {"UpperLowered", &kWhole, kWholeRows, 0, "10", "15",
     {"10 - 15", "16 - 45", "46 - 60", "61 - 80"}, nullptr, false},
    {"UpperRaised", &kWhole, kWholeRows, 1, "21", "50",
     {"10 - 20", "21 - 50", "51 - 60", "61 - 80"}, nullptr, false},
    {"DecimalUpperOnWholeNumbers", &kWhole, kWholeRows, 2, "46", "60,5",
     {"10 - 20", "21 - 45", "46 - 60,5", "61 - 80"}, nullptr, false},
    {"DecimalUpperOnDecimals", &kDecimal, kDecimalRows, 0, "0,5", "1,3",
     {"0,5 - 1,3", "1,4 - 3,7", "3,75 - 5"}, nullptr, false},
    {"LowerLoweredOnDecimals", &kDecimal, kDecimalRows, 1, "1,4", "3,7",
     {"0,5 - 1,3", "1,4 - 3,7", "3,75 - 5"}, nullptr, false},
    {"LowerMoved", &kWhole, kWholeRows, 2, "31", "60",
     {"10 - 20", "21 - 30", "31 - 60", "61 - 80"}, nullptr, false},
    {"LowerMovedOnDecimals", &kDecimal, kDecimalRows, 2, "3,71", "5",
     {"0,5 - 2,5", "2,6 - 3,7", "3,71 - 5"}, nullptr, false},
    {"LastUpperRaised", &kWhole, kWholeRows, 3, "61", "100",
     {"10 - 20", "21 - 45", "46 - 60", "61 - 100"}, nullptr, false},
    {"NextRowTurnedOver", &kWhole, kWholeRows, 0, "10", "50", {},
     "ATTENZIONE! La classe successiva resterebbe senza valori: inserire un valore inferiore a 40.",
     false},
    {"NextRowLeftWithoutValues", &kWhole, kWholeRows, 0, "10", "40", {},
     "ATTENZIONE! La classe successiva resterebbe senza valori: inserire un valore inferiore a 40.",
     false},
    {"LastRowLeftWithoutValues", &kWhole, kWholeRows, 2, "46", "80", {},
     "ATTENZIONE! La classe successiva resterebbe senza valori: inserire un valore inferiore a 80.",
     false},
    {"PreviousRowLeftWithoutValues", &kWhole, kWholeRows, 1, "10", "45", {},
     "ATTENZIONE! La classe precedente resterebbe senza valori: inserire un valore superiore a 10.",
     true},
    {"LastUpperBelowTheLargestValue", &kWhole, kWholeRows, 3, "61", "79", {},
     "ATTENZIONE! L'ultima classe deve comprendere il valore più grande, 80", false},
    {"FirstLowerAboveTheSmallestValue", &kWhole, kWholeRows, 0, "12", "20", {},
     "ATTENZIONE! La prima classe deve comprendere il valore più piccolo, 10", true},
    // Without the column the rows still meet: the next row starts one whole number, or a
    // tenth for a bound with decimals, above the typed one.
    {"UnknownColumnWhole", &kNone, kWholeRows, 0, "10", "15",
     {"10 - 15", "16 - 45", "46 - 60", "61 - 80"}, nullptr, false},
    {"UnknownColumnDecimal", &kNone, kWholeRows, 2, "46", "60,5",
     {"10 - 20", "21 - 45", "46 - 60,5", "60,6 - 80"}, nullptr, false},
    {"UnknownColumnTurnedOver", &kNone, kWholeRows, 0, "10", "45", {},
     "ATTENZIONE! La classe successiva resterebbe senza valori: inserire un valore inferiore a 45.",
     false},
    // A neighbour that is no range of numbers is left as it is.
    {"NeighbourWithoutNumbers", &kNone, {"10 - 20", "Mar Adriatico"}, 0, "25", "30",
     {"25 - 30", "Mar Adriatico"}, nullptr, false},
};
// clang-format on

class EditBounds : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditBounds, NeighboursFollowOrTheBoundsAreRefused) {
    const EditCase& c = GetParam();
    const pdv::classify::ClassRowsEdit edit = pdv::classify::EditClassBounds(
        rowsOf(c.rows), c.index, c.lower, c.upper, c.rows.at(c.index), *c.values);
    if (c.refusal) {
        ASSERT_FALSE(edit.ok());
        EXPECT_TRUE(edit.refusal.startsWith(QString::fromUtf8(c.refusal)))
            << edit.refusal.toStdString();
        EXPECT_EQ(edit.lowerRefused, c.lowerRefused);
        return;
    }
    ASSERT_TRUE(edit.ok()) << edit.refusal.toStdString();
    ASSERT_EQ(edit.rows.size(), size_t(c.expected.size()));
    for (size_t k = 0; k < edit.rows.size(); ++k) {
        EXPECT_EQ(edit.rows[k].value, c.expected.at(qsizetype(k))) << k;
        // Labels that read as the value text follow it.
        EXPECT_EQ(edit.rows[k].label, c.expected.at(qsizetype(k))) << k;
    }
    if (c.values->empty())
        return;

    // By value: the breaks "Applica" sets from the rows draw every value in the one row that
    // shows it.
    QStringList texts;
    for (const ClassRow& r : edit.rows)
        texts << r.value;
    const std::vector<double> breaks = pdv::RottureDaTesti(texts);
    pdv::map::BreaksRenderer renderer;
    renderer.setBreakCount(int(breaks.size()));
    for (size_t k = 0; k < breaks.size(); ++k)
        renderer.setBreakValue(int(k), breaks[k]);
    for (double v : *c.values) {
        std::vector<int> shown;
        for (int k = 0; k < texts.size(); ++k)
            if (pdv::ValoreInferiore(texts.at(k)) <= v && v <= pdv::ValoreSuperiore(texts.at(k)))
                shown.push_back(k);
        ASSERT_EQ(shown.size(), 1u) << v << " in " << texts.join(" | ").toStdString();
        EXPECT_EQ(renderer.classOf(v), shown.front())
            << v << " in " << texts.join(" | ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditBounds, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A label the user wrote stays; one that still reads as the old value text follows it.
TEST(EditBoundsLabels, OnlyLabelsThatReadAsTheValueFollow) {
    std::vector<ClassRow> rows = {{"10 - 20", "Piccoli"},
                                  {"21 - 45", "Medi"},
                                  {"46 - 60", "46 - 60"},
                                  {"61 - 80", "61 - 80"}};
    const auto edit = pdv::classify::EditClassBounds(rows, 1, "21", "50", "21 - 45", kWhole);
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(edit.rows[0].label, "Piccoli");
    EXPECT_EQ(edit.rows[1].label, "21 - 50");
    EXPECT_EQ(edit.rows[2].label, "51 - 60");
    const auto typed = pdv::classify::EditClassBounds(rows, 1, "21", "50", "Medi e grandi", kWhole);
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(typed.rows[1].label, "Medi e grandi");
}

TEST(EditBoundsSteps, NextStartAndPreviousEnd) {
    const struct {
        double bound;
        const std::vector<double>* values;
        double next, previous;
    } cases[] = {
        {871, &kWhole, 872, 870},    {2000.5, &kWhole, 2001, 2000},
        {871, &kNone, 872, 870},     {2000.5, &kNone, 2000.6, 2000.4},
        {1.3, &kDecimal, 1.4, 1.25}, {3.7, &kDecimal, 3.75, 3.6},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(pdv::classify::NextClassStart(c.bound, *c.values), c.next) << c.bound;
        EXPECT_DOUBLE_EQ(pdv::classify::PreviousClassEnd(c.bound, *c.values), c.previous)
            << c.bound;
    }
}

} // namespace
} // namespace classtest
