#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace pdv {

// --- class rows -------------------------------------------------------------------------

// The two bounds of a class row's value text "lower - upper". The text is split at its first
// " - ", so that a negative lower bound ("-5 - 10") keeps its sign; a text without " - "
// gives both bounds the whole text.
struct EstremiClasse {
    QString inferiore;
    QString superiore;
};
EstremiClasse DividiValoreClasse(const QString& valueText);

// A bound typed by the user: a number of the user's locale, without grouping ("12,5" in
// Italian). Nothing for an empty text, a lone separator or "1,2,3".
std::optional<double> LeggiEstremo(const QString& text);

// The characters that separate the items and the classes of a stored legend; a label may
// hold neither.
inline const QString kSeparatoriLegenda = QStringLiteral("^|");
bool EtichettaValida(const QString& label);
// Why a label typed for a class cannot be stored as it stands (a separator, or characters
// the settings file would turn into "?"), naming what is wrong; empty for a label that can.
QString RifiutoEtichetta(const QString& label);

// --- the symbol editor's palette, styles and sizes -----------------------------------------

// The 42 palette colours, cell i in row i / 6, column i % 6; cell 0 stands for "no fill".
inline constexpr int kCelleTavolozza = 42;
long ColoreTavolozza(int cell);

// The size lists of the point and line pages, in list order.
const QStringList& DimensioniPunti();
const QStringList& SpessoriLinea();
// The list position for a stored size: the entry nearest to it (the smaller one on a tie).
int PosizioneDimensionePunti(int size);
int PosizioneSpessoreLinea(int width);
// The size an entry stands for: its whole part ("0.1" is width 0).
int ValoreDimensione(const QString& entry);

// The line style code of line swatch i (0 to 4).
int StileLineaCasella(int swatch);

// A colour level typed into the custom-colour editor: a number of the user's locale from 0 to
// 255, rounded half to even. Nothing otherwise.
std::optional<int> LivelloColore(const QString& text);

// A drawable RGB value for a colour the grid or a control may hold (system colours and the
// palette-relative default outline resolve to the colour they show).
long ColoreRgb(long colour);

// The integer a hidden list's item holds: its leading whole number, 0 when it has none.
long InteroLista(const QString& item);

// Places `window` beside `owner` (to its left when there is room, else to its right), so that
// neither hides the other.
void AccostaA(QWidget& window, QWidget& owner);

} // namespace pdv
