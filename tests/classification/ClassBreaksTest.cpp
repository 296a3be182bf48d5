#include <gtest/gtest.h>

#include <QLocale>
#include <QVariant>
#include <vector>

#include "classification/ClassBreaks.h"
#include "classification/ValoriUnici.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/base/AppPath.h"

using namespace pdv;
using namespace pdv::classify;

namespace {

enum class Method { Quantile, Interval };

const QVariant Null;

QVariantList range(int from, int to) {
    QVariantList v;
    for (int i = from; i <= to; ++i)
        v << i;
    return v;
}

QVariantList repeated(double value, int times) {
    QVariantList v;
    for (int i = 0; i < times; ++i)
        v << value;
    return v;
}

struct BreakCase {
    const char* name;
    Method method;
    QVariantList values; // in table order; a null QVariant is a Null
    int classes;
    QStringList rows; // columns "Valore" and "Label" of each class
    std::vector<double> breaks;
    ClassStatus status = ClassStatus::Ok;
    QLocale locale = QLocale(QLocale::Italian, QLocale::Italy);
};

const std::vector<BreakCase>& breakCases() {
    static const std::vector<BreakCase> cases = {
        // Whole and one-decimal data, Nulls, short columns, one class.
        {"quantiles of 1 to 10 in 5 (first move shortened)",
         Method::Quantile,
         range(1, 10),
         5,
         {"1 - 2", "3 - 4", "5 - 6", "7 - 8", "9 - 10"},
         {3, 5, 7, 9, 11}},
        {"quantiles of 1 to 11 in 5",
         Method::Quantile,
         range(1, 11),
         5,
         {"1 - 3", "4 - 5", "6 - 7", "8 - 9", "10 - 11"},
         {4, 6, 8, 10, 12}},
        {"quantiles of ten 5s in 3", Method::Quantile, repeated(5, 10), 3, {"5 - 5"}, {6}},
        {"quantiles past runs of equal values",
         Method::Quantile,
         {1, 2, 2, 2, 2, 2, 3, 4, 5, 6},
         5,
         {"1 - 2", "3 - 3", "4 - 5", "6 - 6"},
         {3, 4, 6, 7}},
        {"quantiles of 12 rows with 2 Nulls in 5",
         Method::Quantile,
         {7, Null, 1, 10, 3, 2, Null, 9, 4, 8, 6, 5},
         5,
         {"1 - 3", "4 - 5", "6 - 7", "8 - 9", "10 - 10"},
         {4, 6, 8, 10, 11}},
        {"quantiles of 3 rows in 5",
         Method::Quantile,
         {30, 10, 20},
         5,
         {"10 - 10", "11 - 20", "21 - 30"},
         {11, 21, 31}},
        {"quantiles of one-decimal data",
         Method::Quantile,
         {6.3, 1.2, 3.7, 3.9, 4, 5},
         3,
         {"1,2 - 3,7", "3,8 - 4", "5 - 6,3"},
         {3.8, 5, 6.4}},
        {"regular intervals of 3 to 47 in 4",
         Method::Interval,
         {3, 10, 20, 47, 33},
         4,
         {"3 - 14", "14 - 25", "25 - 36", "36 - 47"},
         {14, 25, 36, 47}},
        {"one quantile class", Method::Quantile, range(1, 10), 1, {"1 - 10"}, {11}},
        {"one regular interval", Method::Interval, {3, 47, 12}, 1, {"3 - 47"}, {47}},
        {"regular intervals of equal values",
         Method::Interval,
         repeated(5, 10),
         3,
         {"5 - 5"},
         {5}},
        {"regular intervals with negative bounds",
         Method::Interval,
         {-10.5, 0, 9.5},
         4,
         {"-10,5 - -6", "-6 - -1", "-1 - 4", "4 - 9,5"},
         {-6, -1, 4, 9.5}},
        {"quantiles with negative bounds",
         Method::Quantile,
         range(-5, 4),
         5,
         {"-5 - -4", "-3 - -2", "-1 - 0", "1 - 2", "3 - 4"},
         {-3, -1, 1, 3, 5}},
        {"quantiles of an all-Null field",
         Method::Quantile,
         {Null, Null, Null},
         5,
         {},
         {},
         ClassStatus::NoValues},
        {"regular intervals of an all-Null field",
         Method::Interval,
         {Null, Null},
         3,
         {},
         {},
         ClassStatus::NoValues},
        {"quantiles of an empty table", Method::Quantile, {}, 5, {}, {}, ClassStatus::NoValues},
        {"a value that is no number",
         Method::Quantile,
         {1, 2, "tre"},
         2,
         {},
         {},
         ClassStatus::UnreadableValue},
        {"regular intervals of a value that is no number",
         Method::Interval,
         {1, QVariant(QDate(2020, 1, 1))},
         2,
         {},
         {},
         ClassStatus::UnreadableValue},
        {"no classes asked for",
         Method::Quantile,
         range(1, 10),
         0,
         {},
         {},
         ClassStatus::InvalidClassCount},
        {"numbers held as text",
         Method::Quantile,
         {"1,5", "2.5", 4},
         3,
         {"1,5 - 1,5", "1,6 - 2,5", "2,6 - 4"},
         {1.6, 2.6, 5}},

        // Two-decimal data: a break a tenth above the bound would pass over the next values.
        {"quantiles of two-decimal data",
         Method::Quantile,
         {1.10, 1.25, 1.28, 2.43, 2.45, 3.55},
         3,
         {"1,1 - 1,25", "1,28 - 2,43", "2,45 - 3,55"},
         {1.28, 2.45, 3.65}},
        // A decimal-point locale: decimal bounds still break a tenth above.
        {"quantiles under a decimal-point locale",
         Method::Quantile,
         {6.3, 1.2, 3.7, 3.9, 4, 5},
         3,
         {"1.2 - 3.7", "3.8 - 4", "5 - 6.3"},
         {3.8, 5, 6.4},
         ClassStatus::Ok,
         QLocale(QLocale::English, QLocale::UnitedStates)},
        // The last class would hold nothing and read "4 - 3".
        {"an empty last class is dropped",
         Method::Quantile,
         {1, 2, 3, 3, 3, 3},
         3,
         {"1 - 2", "3 - 3"},
         {3, 4}},
        // Fewer values than classes: no bound is read from a Null.
        {"more classes than values, with Nulls",
         Method::Quantile,
         {Null, 3, Null, 1, 2},
         5,
         {"1 - 2", "3 - 3"},
         {3, 4}},
        // Narrow intervals keep their exact bounds instead of "0,25 - 0", "1 - 1".
        {"regular intervals narrower than 1",
         Method::Interval,
         {0.25, 1, 1.75},
         3,
         {"0,25 - 0,75", "0,75 - 1,25", "1,25 - 1,75"},
         {0.75, 1.25, 1.75}},
        {"regular intervals of 0,5 to 2,3 in 3",
         Method::Interval,
         {2.3, 0.5, 1.4},
         3,
         {"0,5 - 1,1", "1,1 - 1,7", "1,7 - 2,3"},
         {1.1, 1.7, 2.3}},
    };
    return cases;
}

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& l) : saved_(UserLocale()) { SetUserLocale(l); }
    ~LocaleScope() { SetUserLocale(saved_); }

private:
    QLocale saved_;
};

ClassBreaksResult runMethod(Method m, const ClassValues& values, int classes) {
    return m == Method::Quantile ? QuantileBreaks::calculateBreaks(values, classes)
                                 : RegularIntervalBreaks::calculateBreaks(values, classes);
}

} // namespace

TEST(ClassBreaks, TableOfCases) {
    for (const BreakCase& c : breakCases()) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        const ClassBreaksResult r = runMethod(c.method, ReadClassValues(c.values), c.classes);
        EXPECT_EQ(r.status, c.status);
        if (c.status != ClassStatus::Ok) {
            EXPECT_FALSE(r.message.isEmpty());
            EXPECT_TRUE(r.classes.empty());
            continue;
        }
        QStringList rows;
        std::vector<double> breaks;
        for (int i = 0; i < r.classCount(); ++i) {
            rows << r.rowText(i);
            breaks.push_back(r.classes[size_t(i)].breakValue);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(breaks, c.breaks);
    }
}

// Every value must be drawn in the class whose row shows it: at or above the row's first
// value, at or below its last, and below the class's break.
TEST(ClassBreaks, EveryValueFallsInTheClassItsRowShows) {
    QVariantList values;
    for (int i = 0; i < 500; ++i)
        values << double((i * 7919) % 1000) / 100.0 + (i % 3 == 0 ? 0.005 : 0.0);
    const ClassValues in = ReadClassValues(values);
    for (int classes : {2, 5, 7, 32}) {
        const ClassBreaksResult r = QuantileBreaks::calculateBreaks(in, classes);
        ASSERT_TRUE(r.ok());
        for (double v : in.numbers) {
            int k = 0;
            while (k < r.classCount() - 1 && r.classes[size_t(k)].breakValue <= v)
                ++k;
            const ClassBound& c = r.classes[size_t(k)];
            EXPECT_GE(v, c.lower) << v << " in " << classes << " classes";
            EXPECT_LE(v, c.upper) << v << " in " << classes << " classes";
        }
        for (int k = 1; k < r.classCount(); ++k)
            EXPECT_EQ(r.classes[size_t(k)].lower, r.classes[size_t(k - 1)].breakValue);
    }
}

// What the map shows after "Applica": the breaks come from the grid's texts, and every value
// must take the colour of the row whose range holds it; on a bound two rows share, the row
// that starts there.
TEST(ClassBreaks, AppliedClassesDrawEveryValueInTheRowThatHoldsIt) {
    const struct {
        const char* name;
        Method method;
        QVariantList values;
        int classes;
    } cases[] = {
        // Two decimals over 1 to 5,11 in 8 give the bounds 1,51375, 2,0275, 2,54125, ...
        {"two-decimal indicator in 8 intervals",
         Method::Interval,
         {1, 5.11, 2.58, 1.51, 1.52, 2.03, 2.54, 2.55, 3.05, 3.06, 4.6, 4.59, 1.51375, 2.0275},
         8},
        {"whole numbers in 4 intervals", Method::Interval, {3, 10, 14, 20, 25, 26, 36, 47}, 4},
        {"population in 8 intervals", Method::Interval, {34, 327173, 327174, 2617175, 654347}, 8},
        {"narrow intervals", Method::Interval, {0.25, 0.75, 1, 1.25, 1.75}, 3},
        {"one value", Method::Interval, repeated(2.5, 4), 3},
        {"quantiles of whole numbers", Method::Quantile, range(1, 11), 5},
        {"quantiles of one-decimal data", Method::Quantile, {6.3, 1.2, 3.7, 3.9, 4, 5}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassValues in = ReadClassValues(c.values);
        const ClassBreaksResult r = runMethod(c.method, in, c.classes);
        ASSERT_TRUE(r.ok());
        QStringList texts;
        for (int k = 0; k < r.classCount(); ++k)
            texts << r.rowText(k);
        const std::vector<double> breaks = RottureDaTesti(texts);
        map::BreaksRenderer renderer;
        renderer.setBreakCount(int(breaks.size()));
        for (size_t k = 0; k < breaks.size(); ++k)
            renderer.setBreakValue(int(k), breaks[k]);
        for (double v : in.numbers) {
            int holder = -1;
            for (int k = 0; k < texts.size(); ++k)
                if (ValoreInferiore(texts[k]) <= v && v <= ValoreSuperiore(texts[k]))
                    holder = k;
            ASSERT_GE(holder, 0) << v << " is in no row of " << texts.join('|').toStdString();
            EXPECT_EQ(renderer.classOf(v), holder)
                << v << " among " << texts.join('|').toStdString();
        }
    }
}

// The stored breaks of regular intervals are the bounds the rows share.
TEST(ClassBreaks, AppliedRegularIntervalsBreakOnTheSharedBounds) {
    const ClassBreaksResult r = RegularIntervalBreaks::calculateBreaks(
        ReadClassValues({1, 5.11, 2.58}), 8);
    ASSERT_TRUE(r.ok());
    QStringList texts;
    for (int k = 0; k < r.classCount(); ++k)
        texts << r.rowText(k);
    EXPECT_EQ(texts.mid(0, 3), QStringList({"1 - 1,51375", "1,51375 - 2,0275",
                                            "2,0275 - 2,54125"}));
    const std::vector<double> breaks = RottureDaTesti(texts);
    EXPECT_EQ(breaks, (std::vector<double>{1.51375, 2.0275, 2.54125, 3.055, 3.56875, 4.0825,
                                           4.59625, 5.21}));
}

// Row counts beyond 16 bits.
TEST(ClassBreaks, CountsTablesLargerThan32767Rows) {
    QVariantList values = range(1, 40000);
    values << Null;
    const ClassBreaksResult q = QuantileBreaks::calculateBreaks(ReadClassValues(values), 4);
    ASSERT_TRUE(q.ok());
    ASSERT_EQ(q.classCount(), 4);
    // The Null row counts in the first class's share, as the rows have always been divided.
    EXPECT_EQ(q.rowText(0), "1 - 10001");
    EXPECT_EQ(q.rowText(3), "30002 - 40000");
    const ClassBreaksResult ri = RegularIntervalBreaks::calculateBreaks(ReadClassValues(values), 4);
    ASSERT_TRUE(ri.ok());
    EXPECT_EQ(ri.rowText(0), "1 - 10000");
}

TEST(ClassBreaks, NumberTextsOfTheGrid) {
    EXPECT_EQ(ClassNumberText(1234567), "1234567");
    EXPECT_EQ(ClassNumberText(0.1 + 0.2), "0,3");
    EXPECT_EQ(ClassNumberText(-0.0), "0");
    EXPECT_EQ(ClassNumberText(123456789012.5), "123456789012,5");
    EXPECT_EQ(RoundTo15Digits(3.7 + 0.1), 3.8);
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ClassRowText(1234.5, 99999), "1234.5 - 99999");
}

TEST(ClassBreaks, CountPreselectionOfTheMethodDialog) {
    // Entry 4 is "5", entry 0 is "1".
    const std::pair<int, int> cases[] = {{2, 4}, {3, 0}, {16, 6},  {68, 4}, {0, 4},
                                         {1, 4}, {4, 0}, {66, 31}, {67, 4}, {200, 4}};
    for (const auto& [rows, entry] : cases)
        EXPECT_EQ(ClassCountPreselection(rows), entry) << rows << " grid rows";
    EXPECT_EQ(GridClassCount(2), 0);
    EXPECT_EQ(GridClassCount(3), 0);
    EXPECT_EQ(GridClassCount(12), 5);
    EXPECT_EQ(GridClassCount(1), 0);
}
