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

private:
    QLocale locale_;
    bool plainDigits_ = false; // 0-9, '-' and a decimal point of one Latin-1 character
    char decimalPoint_ = 0;
};

} // namespace pdv::preview
