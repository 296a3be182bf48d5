#include "services/Scala.h"

#include <QLocale>
#include <cmath>

#include "platform/map/MapControl.h"
#include "services/FinestraPrincipale.h"

namespace pdv {

double CalcolaScala(double extentWidth, double controlWidthTwips) {
    const double metres = controlWidthTwips / 1440.0 * 0.0254;
    if (!(metres > 0))
        return 0;
    return std::floor(extentWidth / metres);
}

double CalcolaScala() {
    map::MapControl& map = Principale().MapMain();
    return CalcolaScala(map.Extent().Width(), map.Width());
}

QString FormattaMigliaia(const QString& text) {
    QString result;
    int k = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        ++k;
        result.prepend(text.at(i));
        if (k % 3 == 0)
            result.prepend('.');
    }
    if (result.startsWith('.'))
        result.remove(0, 1);
    return result.trimmed();
}

QString TogliPunti(const QString& text) {
    QString out = text;
    out.remove('.');
    return out;
}

std::optional<double> LeggiTestoScala(const QString& text) {
    QString t = TogliPunti(text).trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace pdv
