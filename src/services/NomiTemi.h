#pragma once

#include <QString>

namespace pdv {

// What a layer's name says about the layer. Names are compared without regard to case: the
// same layer reaches these from the legend, the project file and the table window, each with
// its own spelling.

// The key under which a layer's field captions are kept in the field-description table:
// "COMMONT" for the mountain communities (commont and cmont_NN), "COMUNI" for the
// municipalities (comuni and comu_NN), otherwise the layer's own name.
QString ChiaveFamigliaCampi(const QString& layer);

// True for a layer of mountain communities: its name in capitals is "COMMONT" or begins
// "CMONT".
bool TemaComunitaMontana(const QString& layer);

// The table an outside table is joined into: the mountain-community layers share the base
// table of their folder, "combase"; every other layer its own table.
QString TabellaCollegamento(const QString& layer);

} // namespace pdv
