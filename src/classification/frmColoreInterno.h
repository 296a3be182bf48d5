#pragma once

#include <QString>

namespace pdv {

class ListaNascosta;
class frmClassificazione;

// What the symbol editor and the custom-colour editor reach of the legend editor.

// The legend editor while it is loaded, else nullptr (never loads it).
class frmClassificazione* EditorLegendaFinestra();
// Writes item `index` of a hidden per-class list, adding empty items up to it when the list
// is shorter.
void ScriviVoceLista(ListaNascosta& list, int index, const QString& text);

} // namespace pdv
