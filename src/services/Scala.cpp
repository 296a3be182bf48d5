#include "services/Scala.h"

#include <QLocale>
#include <cmath>

#include "platform/map/MapControl.h"
#include "services/FinestraPrincipale.h"

namespace pdv {

double CalcolaScala(double extentWidth, double controlWidthTwips) {
    const double metres = controlWidthTwips / 1440.0 * 0.0254;
    // A view without width (an empty map, a layer of one point) or one that is no number has
    // no scale to show; neither has a control without width.
    if (!(metres > 0) || !std::isfinite(metres) || !(extentWidth > 0) ||
        !std::isfinite(extentWidth))
        return 0;
    const double scale = std::floor(extentWidth / metres);
    // Beyond this the scale box could not hold the number as a whole one.
    return std::isfinite(scale) && scale < 9.0e15 ? scale : 0;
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
