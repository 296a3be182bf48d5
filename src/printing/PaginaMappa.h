#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

namespace pdv {

// The arithmetic of the map page, in twips from the page's top-left corner.

// The width a landscape page keeps free right of the map for the legends (5.3 cm): the
// map box is narrowed rather than leave the legends a sliver.
inline constexpr double kColonnaLegenda = 3000;

struct GeometriaPaginaMappa {
    QRectF cornice;                   // the page frame
    double limite = 0;                // the height limit of the map box
    QPointF titolo;                   // the page title's cursor
    QRectF riquadroMappa;             // the box the map picture is placed in
    bool adattataAltezza = false;     // the box was fitted to the page's height (or half of it)
    bool ristrettaPerLegenda = false; // landscape: narrowed to keep the legend column
    QRectF corniceMappa;              // the frame drawn around the map
    QRectF nord;                      // the north arrow's box
    QPointF scala;                    // the scale text's cursor
    int yLegenda = 0;                 // where the legend drawer starts
};

// The map page for a page W x H with left and bottom margins LM and BM, right margin RM
// (as the composition has set it) and a map control Wm x Hm twips on the main window.
// Throws AppError 5 when the map control has no size.
GeometriaPaginaMappa CalcolaPaginaMappa(bool orizzontale, double W, double H, double LM, double RM,
                                        double BM, double Wm, double Hm);

// A whole number from a half-way value to the even neighbour, as the legend's start is
// rounded.
int ArrotondaPari(double value);

// The scale of a map `larghezzaTerreno` metres wide printed `larghezzaStampa` twips wide, as
// the scale text writes it ("1.234.567"); empty when the print has no width.
QString TestoScalaStampata(double larghezzaTerreno, double larghezzaStampa);

// Where a text too long for one line is broken: the number of characters of the first line
// (the break character included), found by scanning from the end for a break character whose
// left part `entra`; 0 when no position qualifies.
int PuntoDiRottura(const QString& text, const QString& caratteri,
                   const std::function<bool(const QString&)>& entra);

// `text` as it fits `spazio` twips by `misura`: whole when it fits, else its longest
// beginning that fits followed by "…"; empty when not even "…" fits.
QString TagliaConPuntini(const QString& text, double spazio,
                         const std::function<double(const QString&)>& misura);

// A number as the polyline text of the legends writes it.
QString NumeroPolilinea(double value);

// Seconds from `inizio` to `ora`, both seconds since midnight: a clock that passed midnight
// meanwhile counts on from 86400.
double SecondiTrascorsi(double inizio, double ora);
// Seconds since midnight, to the millisecond.
double SecondiDelGiorno();
// Waits one second on `orologio` (seconds since midnight) without handling events.
void AttendiUnSecondo(const std::function<double()>& orologio = SecondiDelGiorno);

} // namespace pdv
