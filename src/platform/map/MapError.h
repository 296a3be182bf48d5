#pragma once

#include <QString>

#include "platform/base/AppError.h"

namespace pdv::map {

// Error numbers the map control raises besides the shared ones.
inline constexpr long kSubscriptOutOfRange = 9;
inline constexpr long kBadFileFormat = 321;
inline constexpr long kPathFileAccess = 75;

inline AppError SubscriptError(long index) {
    return AppError(kSubscriptOutOfRange,
                    QStringLiteral("Indice non compreso nell'intervallo (%1).").arg(index));
}

inline AppError InvalidValueError(const QString& value) {
    return AppError(err::InvalidPropertyValue,
                    QStringLiteral("Valore della proprietà non valido: %1.").arg(value));
}

} // namespace pdv::map
