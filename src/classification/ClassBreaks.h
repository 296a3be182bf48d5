#pragma once

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <vector>

namespace pdv::data {
class Recordset;
}

namespace pdv::classify {

// The class bounds of a graduated legend, computed from the values of one column. Nothing
// here touches the editor's grid, its renderer or the map: the editor reads a column, hands
// its values to one method and writes the result where it belongs, so that a failure leaves
// the grid and the layer's drawing exactly as they were.

// The class counts the method dialog offers.
inline constexpr int kMinClasses = 1;
inline constexpr int kMaxClasses = 32;

enum class ClassStatus {
    Ok,
    NoValues,          // an empty table, or a column whose every value is Null
    UnreadableValue,   // a value that is no number
    ReadFailed,        // the table or the column could not be read
    InvalidClassCount, // fewer than one class asked for
};

// The values of the classified column: the numbers in any order and the count of Nulls.
struct ClassValues {
    std::vector<double> numbers;
    std::int64_t nulls = 0;
    ClassStatus status = ClassStatus::Ok; // UnreadableValue or ReadFailed when reading failed
    QString message;                      // what went wrong, for the user

    bool ok() const { return status == ClassStatus::Ok; }
};

// Column `column` of a query's rows: Null counts as Null, numbers as numbers, a text that
// reads as a number in the user's locale (or with a decimal point) as that number; anything
// else makes the whole column unreadable, naming the first such row (counted from 1).
ClassValues ReadClassValues(const QVariantList& column);
ClassValues ReadClassValues(const data::Recordset& rows, int column = 0);

// One class: the range its grid row shows and the break the class-breaks renderer takes.
// The renderer draws a value in the first class whose break is greater than the value.
struct ClassBound {
    double lower = 0;      // the class's first value as its row shows it
    double upper = 0;      // the class's largest value
    double breakValue = 0; // BreakValue of the class
};

struct ClassBreaksResult {
    ClassStatus status = ClassStatus::Ok;
    QString message; // for the user when status is not Ok
    std::vector<ClassBound> classes;

    bool ok() const { return status == ClassStatus::Ok; }
    int classCount() const { return int(classes.size()); }
    // The text of columns "Valore" and "Label" of class `index`: "lo - hi".
    QString rowText(int index) const;
};

// Classes of about the same number of rows. The values are ordered; each class ends on the
// row reached after an equal share of the rows still to be divided, and a class end inside a
// run of equal values moves past the run, so one value never lands in two classes. The last
// class ends on the largest value.
// A class whose largest value is a whole number breaks at the smaller of that value + 1 and
// the next value of the data, any other class at the smaller of its largest value + 0.1 and
// the next value; the next class starts at that break. More classes than non-Null values give
// one class per value at most; a last class left empty by the search is dropped.
class QuantileBreaks {
public:
    static ClassBreaksResult calculateBreaks(const ClassValues& values, int classes);
};

// Classes of equal width between the smallest and the largest value. With a width of at
// least 1 every inner bound is the whole number at or below it; a narrower width keeps the
// bound as its 15-digit text reads. Neighbouring rows share their bound; an inner class
// breaks at its upper bound, the last at the largest value. A column of one value gives one
// class.
class RegularIntervalBreaks {
public:
    static ClassBreaksResult calculateBreaks(const ClassValues& values, int classes);
};

// What the user is told when the chosen field holds no value to classify.
QString NoValuesText();

// A number as grid rows show class bounds: the user's locale, no grouping, at most 15
// significant digits, no decimals for a whole number.
QString ClassNumberText(double value);
// "lo - hi" in that form.
QString ClassRowText(double lower, double upper);
// A number rounded to what its 15-digit text reads.
double RoundTo15Digits(double value);

// What to do with the number of classes a classification found.
enum class ClassCountCheck {
    Proceed,
    Ask,    // above 50: ask before going on
    Refuse, // 500 or more: refuse
};
ClassCountCheck CheckClassCount(std::int64_t classes);
// The texts of the question (exclamation icon, Yes/No, Yes the default) and of the refusal
// (critical icon, OK); both under the program's title.
QString ClassCountQuestionText();
QString ClassCountRefusalText();

// The entry (from 0, "1" being entry 0) that the method dialog's count list preselects for
// a legend grid of `gridRows` rows: the grid's class count less one, or "5" for an empty
// grid and for one with more classes than the list offers.
int ClassCountPreselection(int gridRows);
// The number of class rows of a grid of `gridRows` rows, (rows - 2) / 2 rounded half to
// even: what the even spread and the inversion work on.
int GridClassCount(int gridRows);

} // namespace pdv::classify
