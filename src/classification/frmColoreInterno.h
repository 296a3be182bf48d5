#pragma once

namespace pdv {

class frmClassificazione;

// What the symbol editor and the custom-colour editor reach of the legend editor.

// The legend editor while it is loaded, else nullptr (never loads it).
class frmClassificazione* EditorLegendaFinestra();

} // namespace pdv
