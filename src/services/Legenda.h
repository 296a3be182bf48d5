#pragma once

#include <QString>
#include <vector>

namespace pdv {

// The active layer and how it is drawn, and the state the legend editor shares with the
// symbol editors.
struct Legenda {
    static Legenda& get();

    QString TemaAttivo;
    bool UsaRendererClassi = false;
    bool UsaRendererValori = false;

    // The legend editor.
    QString TipoLegenda;             // "0" single symbol ... "5" unique values edited by hand
    std::vector<long> ColoriClassi;  // class colours as last taken; element 0 a single colour
    bool LegendaModificata = false;  // class rows edited by hand
    bool ParametriIncompleti = false; // a category chosen and no indicator yet
    bool gColoreAperto = false;      // the symbol editor is open
    int gStileBordo = 0;             // border style of the single-symbol preview
    long gIndiceClasse = 0;          // the class the symbol editor works on
    int gRigaSimboli = 0;            // the grid row last clicked
    bool gSimboliPerClasse = false;  // the symbol editor works on a class row

    // The symbol being edited: the layer's own symbol once "Singolo simbolo" is chosen.
    int gTipoSimbolo = 0; // 0 points, 1 lines, 2 polygons
    int gStileSimbolo = 0;
    long gColoreSimbolo = 0;
    long gColoreBordo = 0;
    bool gSenzaRiempimento = false;
    int gSpessoreLinea = 0;
    int gDimensioneSimbolo = 0;
    int gCellaBordo = 0;
};

} // namespace pdv
