#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/EventGuard.h"
#include "services/EditorLegenda.h"

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace fennic {
class IUserControl1;
}

namespace pdv {

namespace classify {
struct ClassBreaksResult;
}
namespace data {
class Database;
}
namespace grid {
class FlexGrid;
}
namespace map {
class BreaksRenderer;
class ValuesRenderer;
class LayerObj;
} // namespace map
namespace win {
class ListComboBox;
class ListCheckBox;
} // namespace win

// The legend editor "Editor della Legenda": redraws the active layer (TemaAttivo) with one
// symbol, one symbol per distinct value of a field, or graduated colours. It opens on the
// layer's stored drawing, shows the classes in the grid flxSimboli and on the map at once,
// stores them with "Applica" and puts the stored drawing back when it closes.
class frmClassificazione : public QWidget {
    Q_OBJECT
public:
    frmClassificazione();
    ~frmClassificazione() override;

    // --- controls ----------------------------------------------------------------------
    QGroupBox* fraClassificazione = nullptr;
    QGroupBox* fraInizio = nullptr;
    QGroupBox* fraAltreClassificazioni = nullptr;
    QGroupBox* fraSingoloSimbolo = nullptr;
    QLabel* lblTema = nullptr;
    QLabel* lblTemaAttivo = nullptr;
    QLabel* lblTipoLegenda = nullptr;
    win::ListComboBox* cboTipoLegenda = nullptr;
    QLabel* lblTipoPunto = nullptr;
    QLabel* lblTipoLinea = nullptr;
    QLabel* lblTipoPoligono = nullptr;
    QLabel* Label1 = nullptr;
    win::ListComboBox* cboCategorie = nullptr;
    QLabel* Label2 = nullptr;
    win::ListComboBox* cboIndicatori = nullptr;
    QLabel* lblFonte = nullptr;
    QLabel* lblFonteTxt = nullptr;
    QLabel* lblAnno = nullptr;
    QLabel* lblAnnoTxt = nullptr;
    QPushButton* cmdInfo = nullptr;
    QLabel* lblCampo = nullptr;
    win::ListComboBox* cboCampo = nullptr;
    win::ListCheckBox* chkAltriCampi = nullptr;
    win::ListComboBox* cboAltriCampi = nullptr;
    QPushButton* cmdClassifica = nullptr;
    grid::FlexGrid* flxSimboli = nullptr;
    QLabel* lblRamp = nullptr;
    win::ListComboBox* cboRamp = nullptr;
    QPushButton* cmdRamp = nullptr;
    QPushButton* cmdInvertiColori = nullptr;
    QLabel* lblSingoloSimbolo = nullptr;
    QWidget* ShapeClick1 = nullptr; // the Fennic control, created by its identifier
    fennic::IUserControl1* shape = nullptr;
    ListaNascosta lstStili, lstDimensione, lstOutcolor, lstOutline; // never shown
    win::ListCheckBox* chkOutline = nullptr;                        // never shown
    QPushButton* cmdOk = nullptr;                                   // "Applica"
    QPushButton* cmdApply = nullptr;                                // "Chiudi"
    QPushButton* cmdCancel = nullptr;                               // "Ripristina", never shown

    // --- window variables --------------------------------------------------------------
    std::shared_ptr<map::ValuesRenderer> RendererValori;
    std::shared_ptr<map::BreaksRenderer> RendererClassi;
    std::vector<double> EstremiClassi;
    std::vector<std::array<QString, 3>> arrCategorie;
    std::vector<std::array<QString, 4>> arrIndicatori;
    QString strCodInd;
    bool bolPrimaCategoria = false;
    QString Tag; // the drawing in force: "UNICO", "VR", "QUANTILE", "REGOLARI", "PERSONALI"

    // --- opening and closing -------------------------------------------------------------
    void Form_Load();
    void Form_Resize();
    // Cancel non-zero keeps the editor open.
    void Form_Unload(int& Cancel);
    // Unloads the window (runs Form_Unload; a refused close keeps it).
    void Unload();
    bool loadedFully() const { return loaded_; }

    // --- legend type, ramps and outline ------------------------------------------------------
    void cboTipoLegenda_Click();
    void cboRamp_Click();
    void cmdRamp_Click();
    void cmdInvertiColori_Click();
    // Spreads the colours of the first and the last class row evenly over `NumeroClassi` rows.
    void ColorRamp(int NumeroClassi);
    void chkOutline_Click();

    // --- fields and classifications ------------------------------------------------------
    void cboCampo_Click();
    void cboAltriCampi_Click();
    void cboIndicatori_Click();
    void RiempiCboCampo(const QString& tema, int tipolegenda);
    void RiempiCboAltriCampi(const QString& tema, int tipolegenda);
    void tipo(const QString& layer, const QString& numCampi);
    void TipoAltriCampi(const QString& layer, const QString& numCampi);
    // The engine's type number of a field of the layer's table, as text ("10" for text).
    QString tipoCampo(const QString& layer, const QString& strNomeCampo);
    void Unique_value(const QString& strNomeTema, const QString& strNomeCampo);
    // Graduated classes of a column: grid, renderer attached to the layer, ramp and hidden
    // lists. A column that cannot be classed is reported, the grid shows again and the layer
    // keeps its drawing; false then, and when the user declines a long legend.
    bool Quantile(const QString& strNomeTema, const QString& strNomeCampo, long numBreaks);
    bool IntervalliRegolari(const QString& strNomeTema, const QString& strNomeCampo,
                            long numBreaks);
    void cboCategorie_LostFocus();

    // --- the other controls ----------------------------------------------------------------
    void cboCategorie_Click();
    void chkAltriCampi_Click();
    void cmdClassifica_Click();
    void cmdInfo_Click();
    void ShapeClick1_DblClick();
    void flxSimboli_Click();
    void flxSimboli_DblClick();
    // Fits the value and label columns of the grid to their texts, after its rows changed.
    void adattaColonneGriglia();
    // The values of the column the class breaks classify, ascending and without Nulls; empty
    // when no class-breaks classification is in use or the column cannot be read as numbers.
    std::vector<double> ValoriClassificati();
    // The tool tip of the grid at a point of its viewport: the whole text of a cell that
    // shows it cut, empty elsewhere.
    QString SuggerimentoGriglia(const QPoint& pos) const;

    // --- what the symbol editor changes ----------------------------------------------------
    // One pick in the symbol editor: items of one class (its hidden lists and its swatch in the
    // grid) and the single-symbol preview. What is left empty stays as it is.
    struct SimboloScelto {
        int classe = -1;                       // the class's item in the hidden lists
        int riga = -1;                         // the class's row in the grid
        std::optional<QString> stile;          // lstStili
        std::optional<QString> dimensione;     // lstDimensione
        std::optional<QString> coloreContorno; // lstOutcolor
        std::optional<QString> contorno;       // lstOutline
        std::optional<bool> spuntaContorno;    // chkOutline, set without running its handler
        std::optional<long> cella;             // the swatch's colour
        bool cellaVuota = false;               // the swatch in the grid's own colour: no fill
        std::optional<int> stileRiempimento;   // the preview's properties
        std::optional<long> riempimento;
        std::optional<long> sfondo;
        std::optional<int> stileBordo;
        std::optional<long> bordo;
        bool applica = false; // "Applica" becomes available
    };
    // Every write of the symbol editor into this window goes through here.
    void ScegliSimbolo(const SimboloScelto& scelta);

    // --- apply and close -------------------------------------------------------------------
    void cmdOk_Click();
    void ScriviIniLegenda(const QString& layer, const QString& field, const QString& shapefile);
    void cmdApply_Click();

    // Selecting from code: the control's handler runs when the choice changes, and its
    // failure reaches the caller.
    void scegli(win::ListComboBox* list, int position);
    void spunta(win::ListCheckBox* box, int value);

private slots:
    void onShapeDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // The field lists reach to the grid's right edge while "Classifica" is hidden.
    void larghezzaCampi();
    // Enter and Escape as the window's own keys; true when the key was one of them.
    bool tastoFinestra(const QKeyEvent& event);
    // Runs an event handler: at the outermost level its failure is shown; inside another
    // handler it is kept for the code that made the choice.
    void evento(void (frmClassificazione::*handler)());

    // Grid helpers shared by the handlers.
    void resetGriglia(const QString& header);
    void intestazioneGriglia(const QString& header = QStringLiteral("Colore"));
    void taglioGriglia();
    void listeDefault(int count);
    int righeClassi() const;
    map::LayerObj& layerAttivo() const;
    void azzeraSceltaCampo();
    // True when the column was classed.
    bool classificaPerClassi(const QString& column);
    bool classiFallite(const QString& message);
    void senzaClassi();
    void riempiClassi(map::LayerObj& layer, const QString& field,
                      const classify::ClassBreaksResult& result, bool quantili);
    bool riempiIndicatori(data::Database& db);
    void scegliIndicatoreRicordato();
    void sceltaCampo(win::ListComboBox* list, bool altriCampi);
    void dipingiAnteprima(const map::LayerObj& layer);
    void riempiCategorie();
    void fotografia();
    void AggiornaFinestraPrincipale();
    void chiusuraPulita();
    // No reference reaches the window or its services from now on.
    void dimentica();
    map::BreaksRenderer& rendererClassi();
    map::ValuesRenderer& rendererValori();

    // The class-method dialog empties the grid and classes through the editor.
    friend class frmTipoClassificazione;
    class Servizi;
    std::unique_ptr<Servizi> servizi_;
    win::EventiAnnidati annidati_;
    bool loaded_ = false;
    bool unloaded_ = false;
};

// The one instance: created and loaded (Form_Load) on first reference. A load that fails is
// reported and leaves no window behind.
class frmClassificazione& frmClassificazione();
bool frmClassificazioneLoaded();
void Unload_frmClassificazione();

// Opens the legend editor on TemaAttivo for the main window `owner`: loads it, and shows it
// owned by `owner` when it is still enabled after loading (otherwise unloads it again). The
// owner is disabled while the editor is open and enabled again however the editor closes.
void ApriEditorLegenda(QWidget& owner);

} // namespace pdv
