#include "classification/ValoriUnici.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "services/NumeriLocali.h"

namespace pdv {
namespace {

const QString kSeparatoreClasse = QStringLiteral(" - ");

QString testoValore(const QVariant& v, bool numerico) {
    if (numerico)
        return TestoGenerale(v.toDouble());
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::Double:
        return TestoGenerale(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace

LimiteValoriUnici ControllaValoriUnici(std::int64_t count) {
    if (count >= 500)
        return LimiteValoriUnici::Rifiuto;
    if (count > 50)
        return LimiteValoriUnici::Domanda;
    return LimiteValoriUnici::Nessuno;
}

ValoriDistinti ValoriDaRighe(const std::vector<QVariantList>& rows, bool numerico) {
    ValoriDistinti out;
    out.numerico = numerico;
    for (const QVariantList& row : rows) {
        if (row.isEmpty() || row.first().isNull())
            continue;
        const QString text = testoValore(row.first(), numerico);
        out.testi.append(text);
        if (numerico)
            out.numeri.push_back(LeggiNumero(text));
    }
    return out;
}

std::vector<double> RottureValoriUnici(const std::vector<double>& valori) {
    std::vector<double> breaks;
    breaks.reserve(valori.size());
    for (size_t i = 0; i < valori.size(); ++i) {
        double b = valori[i] + 0.1;
        if (i + 1 < valori.size() && valori[i + 1] < b)
            b = valori[i + 1];
        breaks.push_back(b);
    }
    return breaks;
}

double ValoreSuperiore(const QString& valueText) {
    const qsizetype p = valueText.indexOf(kSeparatoreClasse);
    return LeggiNumero(p < 0 ? valueText : valueText.mid(p + kSeparatoreClasse.size()));
}

double ValoreInferiore(const QString& valueText) {
    const qsizetype p = valueText.indexOf(kSeparatoreClasse);
    return LeggiNumero(p < 0 ? valueText : valueText.left(p));
}

std::vector<double> RottureDaTesti(const QStringList& valueTexts) {
    std::vector<double> breaks;
    breaks.reserve(size_t(valueTexts.size()));
    for (qsizetype k = 0; k < valueTexts.size(); ++k) {
        const double upper = ValoreSuperiore(valueTexts.at(k));
        double b = upper + (upper == std::floor(upper) ? 1.0 : 0.1);
        if (k + 1 < valueTexts.size()) {
            const double next = ValoreInferiore(valueTexts.at(k + 1));
            if (next > upper && next < b)
                b = next;
        }
        breaks.push_back(b);
    }
    return breaks;
}

} // namespace pdv
