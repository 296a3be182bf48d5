#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/grid/DataGrid.h"
#include "platform/win/StatusBar.h"
#include "platform/win/ToolBar.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace pdv {

// The table window: the attribute table of the active layer in a data-bound grid, or for a
// mountain-community layer its base information or one indicator category's table, chosen
// in the category list. It counts the rows shown and selected, lets the user choose a
// column (header click) and rows (Ctrl for several), and carries the tool bar of the
// actions on the shown table. While it is open the main window is disabled; however it
// closes, the main window is enabled again.
class frmDbf : public QWidget {
    Q_OBJECT
public:
    frmDbf();
    ~frmDbf() override;

    // --- controls ----------------------------------------------------------------------
    grid::DataControl* dataDbf = nullptr;
    grid::DataGrid* grdDbf = nullptr;
    QWidget* CoolBar1 = nullptr;
    win::ToolBar* ToolbarDbf = nullptr;
    QComboBox* cboCategorieFormDbf = nullptr;
    win::StatusBar* StatusBar1 = nullptr;
    QTimer* tmrDbf = nullptr;
    QFrame* Frame1 = nullptr; // the chart panel, hidden until the chart command
    QLabel* lblCountSel = nullptr;
    QLabel* possibili = nullptr;   // hidden: rows of the current record source
    QLabel* selezionati = nullptr; // hidden: "0" after each reload
    QComboBox* cbonumeric = nullptr;
    QComboBox* cboTipo = nullptr;
    // --- the chart panel (in Frame1) ----------------------------------------------------
    QRadioButton* optDimen[2] = {nullptr, nullptr}; // "&2D", "&3D"
    QPushButton* cmdGrafico = nullptr;
    QPushButton* cmdChiudi = nullptr;
    QLabel* Image1 = nullptr;

    // --- public state ------------------------------------------------------------------
    bool ifNumeric = false;
    bool bolTrovato = false;

    // --- event procedures ----------------------------------------------------------------
    void Form_Load();
    void Form_Resize();
    void cboCategorieFormDbf_Click();
    void grdDbf_Click();
    void grdDbf_HeadClick(int ColIndex);
    void grdDbf_MouseUp(int Button, int Shift, double X, double Y);
    void tmrDbf_Timer();
    void ToolbarDbf_ButtonClick(QAction* Button);

    bool RiempiCboNumeric();
    void SetColumnWidths();

    // --- actions on the shown rows (frmDbfAzioni.cpp) -------------------------------------
    // The chart panel and the chart builder.
    void RiempiCboTipo();
    void optDimen_Click(int Index);
    void cmdGrafico_Click();
    void cmdChiudi_Click();
    void DisegnaGrafico(bool dueDimensioni);
    // The data field of the column charted last; the chart window reads it.
    QString strCampoGrafico;
    // The statement of the table report: the fields of `table` but "DUMMY" from the table,
    // with the filter (and order) of `recordSource`; also left in `recordSource`.
    QString BuildSelectSql(const QString& folder, const QString& table, QString& recordSource);
    // Shows on the map the features whose first column matches `expression`.
    void EvidenziaSuMappa(const QString& expression);
    // The find expression of the current record of dataDbf: its first field, numbers bare in
    // the engine's notation, texts quoted; empty for a Null.
    QString EspressioneRiga() const;

    // The text of a status-bar panel (1 or 2).
    QString Panel(int index) const;
    void setPanel(int index, const QString& text);
    // The after-reload status text: short when the rows shown are all the table's rows. The
    // count of selected rows is the grid's own.
    QString TestoStatoRicarica() const;
    // The grid's count of selected rows into the counter and the status bar.
    void AggiornaConteggio();
    // Widens the shown columns `prima` to `ultima` to their captions and texts, each as far
    // as the grid shows at once; a column never becomes narrower than it is.
    void AdattaColonne(int prima, int ultima);
    // Hides the "DUMMY" columns and gives the others their captions, with the category code
    // `categoria` for indicator columns.
    void ImpostaColonne(const QString& categoria);
    // The list position chosen last.
    int intCategoriaScelta = 0;
    QString strRegioneTema;
    QString strCartellaTema;
    // Rows of arrCategorie: code, name, table.
    std::vector<QStringList> arrCategorie;

    // Unloads the window: the closing steps run once, then it goes.
    void Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void RiempiCategorie();
    // The steps of the load that fit the grid to the layer's own table, once it is bound.
    void MostraTabellaTema();
    void Form_Unload();
    void ordina(bool crescente, const QString& categoria);
    void mostraTutto(const QString& categoria);
    void apriQueryTabella();
    void apriCollegamento();
    void costruisciPannelloGrafico();
    void layoutPannelloGrafico();
    void apriStatistiche();
    void apriPannelloGrafico();
    void esporta();
    void stampa();
    void mostraSuMappa();

    bool unloaded_ = false;
    bool loading_ = false;
    // The fields whose columns were last fitted: a re-query of the same fields keeps the
    // widths the user gave them.
    QStringList campiAdattati_;
};

// Tells the user, in one message, the fields of table `tabella` of folder `cartella` whose
// values are read as Null because they are no value of the field's type, with their counts,
// and what else AvvisoValoriNonLetti says of it.
void AvvisaValoriNulli(const QString& cartella, const QString& tabella);

// The table window, created and loaded on first reference.
// The link wizard, a window beside this one, registers how it opens on the table window
// ("Collega" of the tool bar); with none registered the button does nothing.
void RegistraCollegamento(std::function<void(QWidget& tableWindow)> apri);
// Draws the tool bar's pictures ahead, on a thread of their own, while the program starts.
void PreparaIconeTabella();
// Makes ahead, on the calling thread, what the window's first showing would wait for once
// the pictures are drawn: their greyed look and the bold font of the column headers.
void PreparaAspettoTabella();

class frmDbf& frmDbf();
bool frmDbfLoaded();
class frmDbf* frmDbfIfLoaded();
void Unload_frmDbf();

// The grid colours of a filtered table: white on green.
inline constexpr int kVerdeFiltro = 49152;
inline constexpr int kBiancoFiltro = 16777215;
inline constexpr int kColoreSfondoSistema = int(0x80000005u);
inline constexpr int kColoreTestoSistema = int(0x80000008u);

} // namespace pdv
