#include "services/NomiTemi.h"

namespace pdv {

QString ChiaveFamigliaCampi(const QString& layer) {
    const QString upper = layer.toUpper();
    if (upper == QLatin1String("COMMONT") || upper.startsWith(QLatin1String("CMONT_")))
        return QStringLiteral("COMMONT");
    if (upper == QLatin1String("COMUNI") || upper.startsWith(QLatin1String("COMU_")))
        return QStringLiteral("COMUNI");
    return layer;
}

bool TemaComunitaMontana(const QString& layer) {
    const QString upper = layer.toUpper();
    return upper == QLatin1String("COMMONT") || upper.startsWith(QLatin1String("CMONT"));
}

QString TabellaCollegamento(const QString& layer) {
    return TemaComunitaMontana(layer) ? QStringLiteral("combase") : layer;
}

} // namespace pdv
