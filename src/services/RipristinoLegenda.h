#pragma once

#include <QString>

#include "platform/map/StringList.h"
#include "services/DisegnoTema.h"

namespace pdv {

// The drawing keys of a layer's settings file as the restores read them.
struct DisegnoIni {
    DisegnoTema disegno;
    QString didascalia; // CAMPO item 3: the field's caption as its list shows it
    int contorno = -1;  // OUTLINE, -1 when absent
};

// Reads the layer's settings file (<program folder>/Supporto/<layer>.ini) and sets the
// shared state the restores set: strFileIni, colStructJoin (when STRUCTJOIN is not empty),
// colLabel, intTipoClassificazione (when not empty), NumClassi (CAMPO item 2). Throws
// AppError 53 when the file does not exist.
DisegnoIni LeggiDisegnoIni(const QString& layer);

// Puts the stored drawing of `layer` into the legend editor and onto the map layer: outline
// and visibility, then ApplicaSimboloTema. Any failure is shown ("<number>  <text>"), the
// pointer goes back to the default and the editor stays as far as it got.
void RipristinaTemaIni(const QString& layer);

// Draws `layer` on the map from its settings file (symbol or renderer, outline, labels,
// visibility); the legend editor and the legend are not touched. Failures are shown as by
// RipristinaTemaIni.
void ApplicaTemaIni(const QString& layer);
// The same, with the failure passed on to the caller.
void ApplicaTemaIniSenzaMessaggi(const QString& layer);

// Selects the stored legend type and field in the editor (which runs their handlers), then
// writes the stored classes into the grid and the hidden lists. The renderer that the field
// choice built takes the stored classes' symbols, so the map keeps the stored drawing.
void ApplicaSimboloTema(const DisegnoIni& stored);

// Appends `count` classes to the editor's grid: each a row of five empty cells and a
// separator row 70 twips high.
void AggiungiRigheSimboli(int count);

// Reverses the class colours of the grid's first `count` classes (rows 2, 4, ..., 2 x count).
void InvertiColoriGriglia(int count);

} // namespace pdv
