#include "tables/StatisticheDescrittive.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"

namespace pdv {
namespace {

// A running sum that keeps the low-order bits a plain sum loses (Neumaier), so that a
// column of many values sums to what the values add up to, whatever their order.
class Somma {
public:
    void add(double x) {
        const double t = sum_ + x;
        if (std::fabs(sum_) >= std::fabs(x))
            carry_ += (sum_ - t) + x;
        else
            carry_ += (x - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0;
    double carry_ = 0;
};

std::optional<double> numero(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (ok && std::isfinite(d))
            return d;
        break;
    }
    default:
        break;
    }
    throw AppError(13, QStringLiteral("Tipo non corrispondente: \"%1\".").arg(v.toString()));
}

} // namespace

bool TipoNumerico(int fieldType) {
    switch (fieldType) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 19:
    case 20:
    case 21:
        return true;
    default:
        return false;
    }
}

Statistiche CalcolaStatistiche(const std::vector<std::optional<double>>& values) {
    Statistiche s;
    s.conteggio = static_cast<long long>(values.size());
    Somma somma;
    double lo = 0, hi = 0;
    for (const std::optional<double>& v : values) {
        if (!v)
            continue;
        if (s.valori == 0) {
            lo = hi = *v;
        } else {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
        somma.add(*v);
        ++s.valori;
    }
    if (s.valori == 0)
        return s;

    const double n = double(s.valori);
    s.somma = somma.value();
    s.minimo = lo;
    s.massimo = hi;
    s.range = hi - lo;
    s.media = *s.somma / n;
    if (s.valori < 2)
        return s; // a variance of one value would divide by zero

    // Two passes over the deviations from the mean, with the rounding error of the mean
    // taken back out: exact for equal values, and no cancellation on large magnitudes.
    Somma quadrati, scarti;
    for (const std::optional<double>& v : values) {
        if (!v)
            continue;
        const double d = *v - *s.media;
        quadrati.add(d * d);
        scarti.add(d);
    }
    const double e = scarti.value();
    s.varianza = std::max(0.0, (quadrati.value() - e * e / n) / (n - 1));
    s.deviazione = std::sqrt(*s.varianza);
    return s;
}

Statistiche CalcolaStatistiche(const std::vector<QVariant>& values) {
    std::vector<std::optional<double>> numbers;
    numbers.reserve(values.size());
    for (const QVariant& v : values)
        numbers.push_back(numero(v));
    return CalcolaStatistiche(numbers);
}

Statistiche CalcolaStatistiche(const data::Recordset& rs, int field) {
    if (field < 0 || field >= rs.fieldCount())
        throw data::errors::fieldNotFound(QString::number(field));
    std::vector<std::optional<double>> numbers;
    numbers.reserve(rs.rows().size());
    for (const QVariantList& row : rs.rows())
        numbers.push_back(numero(field < row.size() ? row[field] : QVariant()));
    return CalcolaStatistiche(numbers);
}

QStringList NomiStatistiche() {
    return {QStringLiteral("conteggio"), QStringLiteral("somma"),          QStringLiteral("minimo"),
            QStringLiteral("massimo"),   QStringLiteral("range"),          QStringLiteral("media"),
            QStringLiteral("varianza"),  QStringLiteral("deviazione std.")};
}

QString TestoStatistica(std::optional<double> value) {
    if (!value)
        return QString();
    QLocale loc = UserLocale();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // -0 (a range or variance of equal values) reads as 0.
    const double v = *value == 0 ? 0.0 : *value;
    const QString g = QString::number(v, 'g', 15);
    const qsizetype e = g.indexOf(QLatin1Char('e'));
    if (e < 0)
        return loc.toString(v, 'g', 15);
    // The shortest form turns to an exponent from 15 digits before the point or 5 zeros
    // after it; the cell has room for the same digits written out, which read at a glance.
    const bool negative = g.startsWith(QLatin1Char('-'));
    QString digits = g.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = g.mid(e + 1).toInt();
    QString intero;
    QString decimali;
    if (exponent >= 0) {
        intero = digits.left(exponent + 1);
        intero += QString(std::max<qsizetype>(0, exponent + 1 - digits.size()), QLatin1Char('0'));
        decimali = digits.mid(exponent + 1);
    } else {
        intero = QStringLiteral("0");
        decimali = QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    QString piano = (negative ? loc.negativeSign() : QString()) + intero;
    if (!decimali.isEmpty())
        piano += loc.decimalPoint() + decimali;
    constexpr qsizetype kCaratteriCella = 22;
    return piano.size() <= kCaratteriCella ? piano : loc.toString(v, 'g', 15);
}

QStringList TestiStatistiche(const Statistiche& s) {
    return {QString::number(s.conteggio), TestoStatistica(s.somma),     TestoStatistica(s.minimo),
            TestoStatistica(s.massimo),   TestoStatistica(s.range),     TestoStatistica(s.media),
            TestoStatistica(s.varianza),  TestoStatistica(s.deviazione)};
}

} // namespace pdv
