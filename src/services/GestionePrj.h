#pragma once

#include <QList>
#include <QString>

#include "platform/map/StringList.h"

namespace pdv {

// One parsed legend class; every parse sets the defaults first.
struct SimboloClasseRec {
    QString Etichetta;
    int Dimensione = 1;
    int Stile = 0;
    QString Contorno = QStringLiteral("1");
    int Colore = 0;
    int ColoreContorno = 0;
    double Valore = 0;
    QString ValoreTesto;
    QString DescrizioneValore;
};

// A saved link that could not be made again while its project opened: the layer opens
// without the linked fields.
struct CollegamentoMancato {
    QString tema;   // the linked layer
    QString fonte;  // the outside file, as the project names it
    QString motivo; // why, in Italian
};

// State of project loading and saving.
struct GestionePrj {
    static GestionePrj& get();

    bool bolErroreProgetto = false;
    QString strDbfCommont;
    QString strCodiceRegione;
    map::StringList colLabel;
    map::StringList colStructJoin;
    const QString strDefaultIni; // never assigned: the empty default of every settings read
    bool bolCaricamentoProgetto = false;
    bool bolIndicatoreDaProgetto = false;
    SimboloClasseRec SimboloClasse;
    QString strExtent; // the EXTENT value last written to a project
    // While a project opens, the links its sections failed to make again, told together at
    // the end; null outside an open, where each replay tells its own failure.
    QList<CollegamentoMancato>* colCollegamentiMancati = nullptr;
};

} // namespace pdv
