#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/map/StringList.h"

namespace pdv {

// One stored class of a legend as "Applica" writes it (a RigaClasse).
struct ClasseIni {
    QString etichetta;
    int dimensione = 0;
    int stile = 0;
    bool contorno = true;
    long colore = 0;
    QString valore; // the break as text (class breaks) or the value itself (unique values)
    long coloreContorno = 0;
    QString testoValore; // the value text the grid shows
};

// Everything the legend editor's settings file holds, gathered before the file is written.
struct DatiIniLegenda {
    QString tema;              // the layer's name, also the section's name
    QStringList join;          // the six link items; empty: the layer has no link
    map::StringList structJoin;
    QString cartella;          // the shapefile's folder
    map::StringList label;     // the LABEL items as the editor found them
    int tipoSimbolo = 2;
    int dimensione = 0;
    int stile = 0;
    long colore = 0;
    long coloreContorno = 0;
    QString tipoLegenda;       // TIPOCLASSIFICAZIONE
    QString campo = QStringLiteral("0");
    QString tipoCampo = QStringLiteral("0");
    QString numeroClassi = QStringLiteral("0");
    QString didascalia = QStringLiteral("0");
    std::vector<ClasseIni> classi; // class 0 first
    bool contorno = true;      // OUTLINE
    bool visibile = true;      // VISIBILE
};

// The lines of the layer's settings file, in the order JOIN, STRUCTJOIN, WORKSPACE, BASE,
// LABEL, SIMBOLO, TIPOCLASSIFICAZIONE, CAMPO, CLASSIFICAZIONE, OUTLINE, VISIBILE under the
// section line.
QStringList RigheIniLegenda(const DatiIniLegenda& d);

// One class entry: its eight items each followed by "^", then "|".
QString RigaClasseIni(const ClasseIni& c);

} // namespace pdv
