#include "classification/IniLegenda.h"

namespace pdv {

QString RigaClasseIni(const ClasseIni& c) {
    const QStringList items = {c.etichetta,
                               QString::number(c.dimensione),
                               QString::number(c.stile),
                               c.contorno ? QStringLiteral("1") : QStringLiteral("0"),
                               QString::number(c.colore),
                               c.valore,
                               QString::number(c.coloreContorno),
                               c.testoValore};
    QString out;
    for (const QString& item : items)
        out += item + QLatin1Char('^');
    return out + QLatin1Char('|');
}

QStringList RigheIniLegenda(const DatiIniLegenda& d) {
    QStringList lines;
    lines << QLatin1Char('[') + d.tema + QLatin1Char(']');

    QString join;
    for (int i = 0; i < 6; ++i)
        join += (d.join.size() == 6 ? d.join.at(i) : QStringLiteral("-1")) + QLatin1Char('^');
    lines << QStringLiteral("JOIN=") + join;

    QString structJoin;
    if (d.structJoin.Count() != 1)
        for (const QString& item : d.structJoin.items())
            structJoin += item + QLatin1Char('^');
    lines << QStringLiteral("STRUCTJOIN =") +
                 (structJoin.isEmpty() ? QStringLiteral("*^") : structJoin);

    lines << QStringLiteral("WORKSPACE=") + d.cartella;
    lines << QStringLiteral("BASE=") + d.tema + QStringLiteral(".shp^") + d.tema +
                 QLatin1Char('^');

    // A list of one item (or none) is a layer without labels.
    if (d.label.Count() <= 1) {
        lines << QStringLiteral("LABEL=*");
    } else {
        QString label;
        for (int i = 0; i < 5; ++i)
            label += d.label.ItemAt(i) + QLatin1Char('^');
        lines << QStringLiteral("LABEL=") + label;
    }

    lines << QStringLiteral("SIMBOLO=%1^%2^%3^%4^%5^")
                 .arg(d.tipoSimbolo)
                 .arg(d.dimensione)
                 .arg(d.stile)
                 .arg(d.colore)
                 .arg(d.tipoSimbolo == 2 ? d.coloreContorno : 0);
    lines << QStringLiteral("TIPOCLASSIFICAZIONE=") + d.tipoLegenda;
    lines << QStringLiteral("CAMPO=") + d.campo + QLatin1Char('^') + d.tipoCampo +
                 QLatin1Char('^') + d.numeroClassi + QLatin1Char('^') + d.didascalia +
                 QLatin1Char('^');
    QString classi;
    for (const ClasseIni& c : d.classi)
        classi += RigaClasseIni(c);
    lines << QStringLiteral("CLASSIFICAZIONE=") + classi.trimmed();
    lines << QStringLiteral("OUTLINE=") + (d.contorno ? QStringLiteral("1") : QStringLiteral("0"));
    lines << QStringLiteral("VISIBILE=") + (d.visibile ? QStringLiteral("1") : QStringLiteral("0"));
    return lines;
}

} // namespace pdv
