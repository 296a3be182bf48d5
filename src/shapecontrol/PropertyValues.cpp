#include "PropertyValues.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "fennic/ControlError.h"

namespace fennic {
namespace {

ControlError typeMismatch() {
    return ControlError(err::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
}

ControlError overflow() {
    return ControlError(err::Overflow, QStringLiteral("Overflow"));
}

// Text as a number: decimal, "&H" hexadecimal, or a decimal fraction with '.' or the
// locale's separator.
double textToNumber(const QString& text) {
    const QString s = text.trimmed();
    bool ok = false;
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const qulonglong v = s.mid(2).toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            throw typeMismatch();
        // Hexadecimal literals of up to eight digits are 32-bit patterns.
        return double(v > 0x7FFFFFFFull ? qint64(v) - 0x100000000ll : qint64(v));
    }
    double d = s.toDouble(&ok);
    if (!ok)
        d = QLocale().toDouble(s, &ok);
    if (!ok)
        throw typeMismatch();
    return d;
}

// Any value that has a number, rounded half to even as integer conversions round.
double toWholeNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    double d = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QString:
        d = textToNumber(value.toString());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        d = value.toDouble();
        break;
    default:
        throw typeMismatch();
    }
    if (!std::isfinite(d))
        throw overflow();
    return std::nearbyint(d);
}

} // namespace

quint32 ToLong(const QVariant& value) {
    const double d = toWholeNumber(value);
    if (d < double(std::numeric_limits<qint32>::min()) ||
        d > double(std::numeric_limits<quint32>::max()))
        throw overflow();
    return quint32(qint64(d));
}

qint16 ToInteger(const QVariant& value) {
    const double d = toWholeNumber(value);
    if (d < -32768.0 || d > 32767.0)
        throw overflow();
    return qint16(d);
}

bool ToBoolean(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        for (const char* t : {"True", "Vero"}) {
            if (s.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
                return true;
        }
        for (const char* f : {"False", "Falso"}) {
            if (s.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    return toWholeNumber(value) != 0;
}

QFont ToFont(const QVariant& value) {
    if (value.typeId() == QMetaType::QFont)
        return value.value<QFont>();
    if (value.typeId() == QMetaType::QString) {
        QFont f;
        if (f.fromString(value.toString()))
            return f;
    }
    throw typeMismatch();
}

} // namespace fennic
