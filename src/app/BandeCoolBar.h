#pragma once

#include <QRect>
#include <QSize>

namespace pdv::app {

// Where the bands of the main window's cool bar stand, in the bar's own pixels.
struct BandeCoolBar {
    QRect tolMain;
    QRect fraRegioni;
    QRect fraScala;
    int righe = 1;   // rows of bands
    int altezza = 0; // the bar's height: the first row and the further ones
};

// Lays out the cool bar's bands in a bar `larghezza` pixels wide, so that they never overlap:
// the tool bar first (never wider than the bar: buttons beyond go in its extension menu), the
// region frame after it, and the scale frame with its right edge at `bordoScala` (or the bar's
// edge when that is nearer). A band that does not fit after the ones before starts a new row
// below them; the scale frame first narrows down to `scalaMinima` to stay on its row. Each
// band stands in the middle of its row: the first row `altezzaRiga` tall, further rows
// `altezzaAltre`; bands stand `spazio` apart sideways.
BandeCoolBar DisponiBande(int larghezza, QSize tolMain, QSize fraRegioni, QSize fraScala,
                          int scalaMinima, int bordoScala, int altezzaRiga, int altezzaAltre,
                          int spazio);

} // namespace pdv::app
