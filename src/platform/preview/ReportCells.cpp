#include "platform/preview/ReportCells.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/base/AppPath.h"

namespace pdv::preview {

CellTexts::CellTexts(const QLocale& locale) : locale_(locale) {
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
    plainDigits_ = locale_.zeroDigit() == QLatin1String("0") &&
                   locale_.negativeSign() == QLatin1String("-") &&
                   locale_.decimalPoint().size() == 1;
    if (plainDigits_)
        decimalPoint_ = locale_.decimalPoint().at(0).toLatin1();
    plainDigits_ = plainDigits_ && decimalPoint_ != 0;
}

int CellTexts::write(double value, char* out) const {
    // The locale's digits come through Qt's own conversion, which costs microseconds; a
    // report turns tens of thousands of numbers into text. Where the locale writes the
    // digits 0-9 and a one-character decimal point, the correctly rounded digits of the C++
    // library are the same, except that Qt rounds a value exactly half-way between two
    // 15-digit numbers away from zero: those, like exponents, go the locale's way.
    if (!plainDigits_ || !std::isfinite(value))
        return -1;
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    char buf[kNumberChars];
    const double size = std::abs(value);
    if (size >= 1e-4 && size < 1e15) {
        // Most numbers of a table have a few decimals: a whole number of tenths, say,
        // that reads back as the value is the value rounded to 15 digits.
        static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
        for (int k = 0; k < 8; ++k) {
            const double whole = std::nearbyint(value * kPowers[k]);
            if (std::abs(whole) >= 1e15 || whole / kPowers[k] != value)
                continue;
            // Sign, digits and decimal point written into `text` right to left.
            char text[kNumberChars];
            char* p = text + sizeof text;
            qint64 digits = qint64(std::abs(whole));
            for (int written = 0; digits > 0 || written <= k; ++written) {
                if (written == k && k > 0)
                    *--p = decimalPoint_;
                *--p = char('0' + digits % 10);
                digits /= 10;
            }
            if (value < 0)
                *--p = '-';
            const int length = int(text + sizeof text - p);
            std::copy(p, text + sizeof text, out);
            return length;
        }
        // The shortest digits that read back as the value: when they are 15 or fewer,
        // they are the value rounded to 15 digits (a double holds 15 digits exactly).
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        int digits = 0;
        bool leading = true;
        for (const char* p = buf; p < r.ptr; ++p) {
            if (*p < '0' || *p > '9' || (leading && *p == '0'))
                continue;
            leading = false;
            ++digits;
        }
        if (r.ec == std::errc() && digits <= 15) {
            std::replace(buf, r.ptr, '.', decimalPoint_);
            std::copy(buf, r.ptr, out);
            return int(r.ptr - buf);
        }
    }
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
    int digits = 0;
    bool tie = false;
    for (const char* p = buf; p < r.ptr && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        ++digits;
        tie = (digits == 16 && *p == '5') || (tie && digits == 17 && *p == '0');
    }
    if (!(tie && digits == 17)) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
        if (r.ec == std::errc() && std::find(buf, r.ptr, 'e') == r.ptr) {
            std::replace(buf, r.ptr, '.', decimalPoint_);
            std::copy(buf, r.ptr, out);
            return int(r.ptr - buf);
        }
    }
    return -1;
}

int CellTexts::write(qlonglong value, char* out) const {
    if (!plainDigits_)
        return -1;
    return int(std::to_chars(out, out + kNumberChars, value).ptr - out);
}

QString CellTexts::number(double value) const {
    char text[kNumberChars];
    if (const int length = write(value, text); length >= 0)
        return QString::fromLatin1(text, length);
    return locale_.toString(value, 'g', 15);
}

QString CellTexts::number(qlonglong value) const {
    return plainDigits_ ? QString::number(value) : locale_.toString(value);
}

QString CellTexts::text(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("-");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return number(value.toLongLong());
    case QMetaType::Bool:
        return number(qlonglong(value.toBool() ? -1 : 0));
    case QMetaType::QDate:
        return locale_.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return locale_.toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

QString ReportCellText(const QVariant& value) {
    return CellTexts(UserLocale()).text(value);
}

} // namespace pdv::preview
