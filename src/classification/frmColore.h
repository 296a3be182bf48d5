#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolBar;

namespace pdv {

namespace win {
class ListComboBox;
}
class Casella;
class Forma;
class Linea;

// The symbol editor "Colore": edits the single symbol of the legend editor's preview or one
// class of its grid, with a palette of 42 colours, a fill/border switch, a style page per
// symbol type with its size list, and the custom-colour editor. Every pick is written at once
// into the module state, the preview ShapeClick1 and, for a class, its grid cell and hidden
// lists; only the legend editor's "Applica" brings it to the map.
class frmColore : public QWidget {
    Q_OBJECT
public:
    frmColore();
    ~frmColore() override;

    // --- controls ------------------------------------------------------------------------
    QGroupBox* fraTavolozzaColori = nullptr;
    QToolBar* tolTavolozza = nullptr;
    QGroupBox* fraColore = nullptr;
    std::array<Casella*, 42> picCol{};
    QLabel* lblColore = nullptr;
    win::ListComboBox* cboColore = nullptr;
    QPushButton* cmdColoriPers = nullptr;
    std::array<QGroupBox*, 3> fraCampitura{};
    std::array<Casella*, 4> picPoint{};
    std::array<Casella*, 5> picLinea{};
    std::array<Casella*, 11> picPoligono{};
    QLabel* lblPuntiMisura = nullptr;
    win::ListComboBox* cboPuntiMisura = nullptr;
    QLabel* lblLineaSize = nullptr;
    win::ListComboBox* cboLineaSize = nullptr;
    Forma* shpColore = nullptr;
    Forma* shpPunto = nullptr;
    Forma* shpQuad = nullptr;
    Linea* linTri1 = nullptr;
    Linea* linTri2 = nullptr;
    Linea* linTri3 = nullptr;
    Linea* linCroce1 = nullptr;
    Linea* linCroce2 = nullptr;
    Linea* lin1 = nullptr;
    Linea* lin2 = nullptr;
    Linea* lin3 = nullptr;
    QPushButton* cmdTavolozzaApplica = nullptr;
    QPushButton* cmdTavolozzaUndo = nullptr;

    // A tool-bar button by its key: "Tavolozza", "Campitura".
    QAction* Buttons(const QString& key) const;

    // --- events ----------------------------------------------------------------------------
    void Form_Load();
    void cboColore_Click();
    void picCol_Click(int index);
    void cmdColoriPers_Click();
    void tolTavolozza_ButtonClick(const QString& key);
    void cmdTavolozzaApplica_Click();
    void cmdTavolozzaUndo_Click();
    // Style and size pickers.
    void cboPuntiMisura_Click();
    void cboLineaSize_Click();
    void picPoint_Click(int index);
    void picLinea_Click(int index);
    void picPoligono_Click(int index);

    // The mode and the class fixed when the editor opened: every pick goes to that class,
    // whichever grid row the user clicks meanwhile.
    bool PerClasse() const { return perClasse_; }
    int RigaClasse() const { return rigaClasse_; }
    int IndiceClasse() const { return indiceClasse_; }

    // Writes a colour into the class's grid cell (black as 1, the program's convention).
    void ScriviColoreClasse(long colour);
    // The markers' preview in a colour.
    void ColoraMarcatori(long colour);

    void Unload();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void caricaStili();
    Casella* cella(int index) const;
    void mostraMarcatore(int style, long colour);
    void esegui(const std::function<void()>& handler);

    bool perClasse_ = false;
    int rigaClasse_ = 0;
    int indiceClasse_ = 0;
    bool unloaded_ = false;
    int depth_ = 0;
    // The opening positions the size list on the symbol's own size: that is no choice of the
    // user's, so it does not make "Applica" available.
    bool caricamento_ = false;
};

class frmColore& frmColore();
bool frmColoreLoaded();
void Unload_frmColore();

// Shows the symbol editor for the legend editor `owner` (loading it first when it is closed),
// owned by it and brought to the front.
void MostraFrmColore(QWidget& owner);

} // namespace pdv
