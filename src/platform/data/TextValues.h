#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/data/Recordset.h"

namespace pdv::data {

// How the numbers of one column are written: the decimal symbol, and the other mark ('.' or
// ',') taken as a thousands separator between groups of three digits.
struct NumberConvention {
    QChar decimal = u'.';
    QChar grouping = u',';
};

// The value of `text` as a number written in `convention`: an optional sign, digits (grouped
// by threes or not at all), an optional decimal part and exponent. A whole part with a
// leading zero ("007") is not a number: such values are codes, kept as text. `whole`
// receives true when the value has no decimal part and no exponent.
bool ParseNumber(QStringView text, const NumberConvention& convention, double* value,
                 bool* whole = nullptr);

// `text` without the white space around it, as QStringView::trimmed() gives it: most values
// of a table begin and end with a visible ASCII character and are taken as they are.
inline QStringView TrimmedValue(QStringView text) {
    if (text.isEmpty())
        return text;
    const char16_t first = text.front().unicode();
    const char16_t last = text.back().unicode();
    if (first > u' ' && first < 0x7F && last > u' ' && last < 0x7F)
        return text;
    return text.trimmed();
}

// The whole number that a value `v` of a Byte, Integer or Long field stores: `v` rounded,
// false when it lies outside the field's range.
bool TextWholeValue(double v, FieldType type, int* whole);

// Reads dates and times written in a text file: year first ("2020-03-17", "2020/03/17",
// with an optional "T" or blank before the time), or day and month in the order of the user's
// locale ("17/03/2020", "17-03-2020", "17.03.20"), each with an optional time ("10:30",
// "10:30:15"); or in the format that schema.ini gives (DateTimeFormat, "dd/mm/yyyy hh:nn").
class DateReader {
public:
    DateReader(const QLocale& locale, const QString& schemaFormat);

    // The date (QDate) or date and time (QDateTime) that `text` stands for, or an invalid
    // QVariant.
    QVariant read(QStringView text) const;

private:
    QVariant readDefault(QStringView text) const;

    bool dayFirst_ = true;
    QString qtFormat_; // schemaFormat in Qt's notation
    bool formatHasTime_ = false;
};

// The field a column of text values is read as: Long for whole numbers that fit 32 bits,
// Double for other numbers, Date for dates, else Text (Memo beyond 255 characters). Empty
// values are Null and say nothing about the type. `decimal` is the decimal symbol that
// schema.ini fixes, or null; between two readings that the values both allow, the user's
// locale decides. `convention` receives how the numbers of the column are written;
// `numbers`, for a column read as numbers (Long or Double), the number of each of `values`
// as TextValue reads it, NaN for an empty one (else it is left empty).
FieldDef GuessTextColumn(const QString& name, const QList<QStringView>& values, QChar decimal,
                         const QLocale& locale, const DateReader& dates,
                         NumberConvention* convention, std::vector<double>* numbers = nullptr);

// The convention a column of values allows that comes first in order of preference; empty
// when some value is not a number under any of them.
QList<NumberConvention> NumberConventions(const QList<QStringView>& values, QChar decimal,
                                          const QLocale& locale);

// `text` as a value of `field`, as stored in the table: Null for an empty text or for a
// text that does not fit a declared type, -1/0 for yes/no.
QVariant TextValue(QStringView text, const FieldDef& field, const NumberConvention& convention,
                   const DateReader& dates);

} // namespace pdv::data
