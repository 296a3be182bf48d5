#pragma once

#include <QString>

namespace fennic {
class IUserControl1;
}

namespace pdv {

class ListaNascosta;
class frmClassificazione;

// What the symbol editor and the custom-colour editor reach of the legend editor.

// The legend editor while it is loaded, else nullptr (never loads it).
class frmClassificazione* EditorLegendaFinestra();
// Its single-symbol preview, when there is one.
fennic::IUserControl1* AnteprimaLegenda();
// Writes item `index` of a hidden per-class list, adding empty items up to it when the list
// is shorter.
void ScriviVoceLista(ListaNascosta& list, int index, const QString& text);

} // namespace pdv
