#include "services/NumeriLocali.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"

namespace pdv {
namespace {

QLocale ungrouped(const QLocale& base) {
    QLocale l = base;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

AppError typeMismatch(const QString& text) {
    return AppError(13, QStringLiteral("Tipo non corrispondente: \"%1\".").arg(text));
}

} // namespace

QString TestoNumero(double value) {
    // Plain digits as a person writes them (5000000, not 5E+06); the exponent only for
    // magnitudes that plain digits cannot hold sensibly.
    const double magnitude = std::fabs(value);
    const bool plain = value == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
    return ungrouped(UserLocale())
        .toString(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}

QString TestoGenerale(double value) {
    // Rounded to 15 significant digits first; the shortest text of that double then holds
    // no more digits than those.
    bool ok = false;
    const double rounded = QString::number(value, 'g', 15).toDouble(&ok);
    return TestoNumero(ok ? rounded : value);
}

double LeggiNumero(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double v = ungrouped(UserLocale()).toDouble(t, &ok);
    if (!ok)
        v = ungrouped(QLocale::c()).toDouble(t, &ok);
    // Nothing here is written with thousands separators, so a lone comma is a decimal comma:
    // a file written under the Italian locale reads the same under any other.
    if (!ok && t.count(',') == 1 && !t.contains('.'))
        v = ungrouped(QLocale::c()).toDouble(QString(t).replace(',', '.'), &ok);
    if (!ok || !std::isfinite(v))
        throw typeMismatch(text);
    return v;
}

std::int64_t LeggiIntero(const QString& text, std::int64_t min, std::int64_t max) {
    const double v = std::nearbyint(LeggiNumero(text)); // the default rounding: half to even
    if (v < double(min) || v > double(max))
        throw AppError(6, QStringLiteral("Overflow: \"%1\".").arg(text));
    return std::int64_t(v);
}

int LeggiIntero16(const QString& text) {
    return int(LeggiIntero(text, std::numeric_limits<std::int16_t>::min(),
                           std::numeric_limits<std::int16_t>::max()));
}

long LeggiIntero32(const QString& text) {
    return long(LeggiIntero(text, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()));
}

} // namespace pdv
