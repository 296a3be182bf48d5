#pragma once

#include <QString>

#include "platform/map/StringList.h"

namespace pdv {

// The drawing keys of a layer's settings file, read and split, as the drawing takes them.
struct DisegnoTema {
    QString nomeTema;            // BASE item 1: the layer's name on the map
    int tipoSimbolo = 0;         // SIMBOLO item 0: 0 point, 1 line, 2 polygon
    int dimensione = 0;          // SIMBOLO item 1
    int stile = 0;               // SIMBOLO item 2
    long colore = 0;             // SIMBOLO item 3
    long coloreContorno = 0;     // SIMBOLO item 4
    bool simbolo = false;        // SIMBOLO was read: the items above are the stored symbol
    int tipoClassificazione = 0; // TIPOCLASSIFICAZIONE
    QString campo;               // CAMPO item 0
    int tipoCampo = 0;           // CAMPO item 1; 10 = text
    int numeroClassi = 0;        // CAMPO item 2 (not used by the drawing)
    int contorno = 0;            // OUTLINE
    int visibile = 0;            // VISIBILE (the callers apply it)
    map::StringList etichette;   // LABEL split at "^": one item = no labels
    map::StringList classi;      // CLASSIFICAZIONE split at "|": one stored class per item
};

// The SIMBOLO value of a settings file or project ("type^size^style^colour^outline colour^")
// into the symbol items of `d`; missing or unreadable items read as 0.
void LeggiSimbolo(const QString& simbolo, DisegnoTema& d);

// The CAMPO value ("field^type^classes^caption^") into the field items of `d`; returns the
// items, for the caption that only some readers keep.
map::StringList LeggiCampo(const QString& campo, DisegnoTema& d);

// The most classes the legend editor makes for a classification type: 32 class breaks for
// quantiles and regular intervals, 499 unique values otherwise (hand edits keep the count of
// the legend they started from); 0 for a type without classes.
int LimiteClassiLegenda(int tipoClassificazione);

// A stored legend with more classes than the editor makes cannot come from it and would
// flood the legend: the drawing falls back to the layer's single symbol, and the user is told
// once for that stored legend. True when `d` was changed so.
bool LimitaLegendaSalvata(DisegnoTema& d);

// Draws the layer from its settings: 0 single symbol; 1 and 5 unique values (value map for a
// text field, class breaks otherwise); 2, 3 and 4 class breaks. Any other type leaves the
// layer as it is. The labels follow. A classified layer keeps its stored single symbol
// underneath, as the user last set it: it draws the features without a value (and the whole
// layer when the stored classification holds no class), and it is what the settings file
// stores again when the legend is next applied.
void ApplicaClassificazione(const DisegnoTema& d);

void ApplicaSimboloSingolo(const QString& tema, int tipoSimbolo, int dimensione, int stile,
                           long colore, long coloreContorno, int contorno,
                           const map::StringList& etichette);
void ApplicaClassi(const QString& tema, const QString& campo, int tipoSimbolo,
                   const map::StringList& classi, const map::StringList& etichette);
// The two unique-value drawings stop quietly at a faulty class and keep the classes set so far.
void ApplicaValoriUnici(const QString& tema, const QString& campo, int tipoSimbolo,
                        const map::StringList& classi, const map::StringList& etichette);
void ApplicaValoriUniciTesto(const QString& tema, const QString& campo, int tipoSimbolo,
                             const map::StringList& classi, const map::StringList& etichette);

// Parse one stored class (eight items joined by "^", a "^" appended by the caller) into the
// shared record SimboloClasse: item 5 as a number, or as text.
void LeggiRigaClasseNumerica(const QString& riga);
void LeggiRigaClasse(const QString& riga);

// Applies the five label settings (font, rotation, height, colour, field); a list of one item
// means no labels. While a project loads, the layer is recorded as labelled.
void ApplicaEtichette(const QString& tema, const map::StringList& etichette);

} // namespace pdv
