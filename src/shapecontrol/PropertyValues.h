#pragma once

#include <QFont>
#include <QVariant>
#include <QtGlobal>

namespace fennic {

// Conversions of values read from a property bag to the properties' types. A value that
// does not convert throws ControlError 13 (type mismatch); a number out of the type's range
// throws ControlError 6 (overflow). The empty value converts to 0 and False.

// 32-bit values (the colours): signed or unsigned 32-bit numbers, kept as their bit pattern.
quint32 ToLong(const QVariant& value);
qint16 ToInteger(const QVariant& value);
bool ToBoolean(const QVariant& value);
QFont ToFont(const QVariant& value);

// A colour as a bag stores it: a 32-bit integer.
inline QVariant LongValue(quint32 value) {
    return QVariant(qint32(value));
}
inline QVariant IntegerValue(qint16 value) {
    return QVariant::fromValue(value);
}

} // namespace fennic
