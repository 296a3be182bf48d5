#include "classification/ValoriUnici.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <cmath>
#include <numeric>

#include "classification/ClassBreaks.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Database.h"
#include "platform/map/AttributeTable.h"
#include "services/NumeriLocali.h"

#include <algorithm>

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

ValoriDistinti ValoriDaTabella(const map::AttributeTable& table, int field, bool numerico) {
    std::vector<QVariantList> rows;
    const int n = table.recordCount();
    if (numerico) {
        std::vector<double> values;
        values.reserve(size_t(n));
        for (double v : table.numbers(field))
            if (!std::isnan(v))
                values.push_back(v);
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        rows.reserve(values.size());
        for (double v : values)
            rows.push_back({v});
        return ValoriDaRighe(rows, true);
    }
    // One representative per value without regard to case (the first met), then only the
    // distinct values are sorted.
    QHash<QString, QVariant> distinct;
    for (int r = 0; r < n; ++r) {
        const QVariant v = table.value(r, field);
        if (v.isNull())
            continue;
        const QString key = v.toString().toCaseFolded();
        if (!distinct.contains(key))
            distinct.insert(key, v);
    }
    struct Item {
        QByteArray key;
        QVariant value;
    };
    std::vector<Item> items;
    items.reserve(size_t(distinct.size()));
    for (auto it = distinct.cbegin(); it != distinct.cend(); ++it)
        items.push_back({it.value().toString().toUtf8(), it.value()});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return data::CompareText(a.key.constData(), int(a.key.size()), b.key.constData(),
                                           int(b.key.size())) < 0;
    });
    for (const Item& item : items)
        rows.push_back({item.value});
    return ValoriDaRighe(rows, false);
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

std::vector<long> ColoriValoriUnici(int count) {
    std::vector<long> colours;
    if (count <= 0)
        return colours;
    colours.reserve(size_t(count));
    // Class i takes hue step (i x stride) mod count: a stride near the golden section of the
    // count and prime to it visits every step once and keeps consecutive classes apart.
    int stride = std::max(1, int(std::lround(count * 0.381966)));
    while (std::gcd(stride, count) != 1)
        ++stride;
    for (int i = 0; i < count; ++i) {
        const int step = int((std::int64_t(i) * stride) % count);
        // Every other class a shade darker, for counts whose hues must lie close.
        const QColor c =
            QColor::fromHsvF(float(step) / float(count), 0.62f, i % 2 == 0 ? 0.94f : 0.78f);
        colours.push_back(long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16));
    }
    return colours;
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
        const QString& text = valueTexts.at(k);
        const double upper = ValoreSuperiore(text);
        // Just above the class's largest value: a whole number ends a step of 1 below the
        // next one, a decimal one a step of 0.1.
        double b = classify::RoundTo15Digits(upper + (upper == std::floor(upper) ? 1.0 : 0.1));
        if (k + 1 < valueTexts.size()) {
            const double next = ValoreInferiore(valueTexts.at(k + 1));
            // The next row starts the next class: a range ends there at the latest, even on a
            // bound the two rows share (a value on it is drawn with the row that starts
            // there); an upper bound typed below it ends the class where it was typed. A
            // single value never reaches into the next one.
            if (text.contains(kSeparatoreClasse) ? next < b : next > upper && next < b)
                b = next;
        }
        breaks.push_back(b);
    }
    return breaks;
}

} // namespace pdv
