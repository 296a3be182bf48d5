#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace pdv::preview {

// The text of a value in a report cell: Null as "-", numbers in the user's locale without
// grouping, dates in the locale's short form.
QString ReportCellText(const QVariant& value);

// The same for many cells in one locale.
class CellTexts {
public:
    explicit CellTexts(const QLocale& locale);
    QString text(const QVariant& value) const;
    QString number(double value) const;
    QString number(qlonglong value) const;
    // The characters write() may need.
    static constexpr int kNumberChars = 40;
    // Writes number(value) into `out` (kNumberChars long), all of whose characters are then
    // Latin-1, and gives its length; -1 where it is no such text and number() must write it.
    int write(double value, char* out) const;
    int write(qlonglong value, char* out) const;

private:
    QLocale locale_;
    bool plainDigits_ = false; // 0-9, '-' and a decimal point of one Latin-1 character
    char decimalPoint_ = 0;
};

} // namespace pdv::preview
