#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

#include "services/ListaInfo.h"

class QComboBox;
class QStatusBar;
class QTableWidget;
class QTreeWidget;

namespace pdv {

// The identify window: on the left the features identified since it opened (flexnome), on
// the right the fields of the selected one (ListView1); for a mountain-community layer the
// category list below switches the right-hand list to that community's statistics.
// While it is open the main window keeps the active layer fixed; closing it, in any way,
// gives the main window its commands back.
class frmInfor : public QWidget {
    Q_OBJECT
public:
    frmInfor();
    ~frmInfor() override;

    QTableWidget* flexnome = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QComboBox* cboCategorie = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void Form_Load();
    void Form_Resize();
    void RiempiCombo();
    void cboCategorie_Click();
    void flexnome_Click();
    void flexnome_MouseMove();
    void ListView1_MouseMove();
    void Form_MouseMove();

    // Selects a category position as the user's choice would: the category handler runs
    // even when the position was already selected.
    void SelezionaCategoria(int position);
    // The list position of a category code: its number, or 0 ("<Nessuna categoria>") for
    // "00" and for a code the list does not hold.
    int PosizioneCategoria(const QString& codice) const;

    // Appends a row to the list of identified features; returns its number (from 1).
    int AggiungiRiga(const QString& text);
    int NumeroRighe() const;
    // The current row of flexnome (from 1), 0 for none.
    int RigaCorrente() const;
    // The background colour of a row's cell (red in the low byte).
    int ColoreRiga(int row) const;
    // Makes column 0 of flexnome as wide as the grid shows, or as its longest row when that
    // is wider (the grid then scrolls sideways).
    void AdattaColonnaGriglia();
    // Shares the attribute list's width between its columns (LarghezzeColonne): captions and
    // values both show, the values taking the rest of the width.
    void AdattaColonneLista();
    // The widths of the caption and the value column in a list `available` pixels wide, for
    // the widest caption and the widest value: the captions get what they need as long as the
    // values keep theirs, up to half the list; the values get the rest. A caption cut short
    // shows whole in its tip.
    static std::pair<int, int> LarghezzeColonne(int available, int caption, int value);

    // Widens the window, before it is first shown, so that its lists show what they hold
    // whole (the captions and values of the attribute list, the rows of flexnome), up to
    // half the screen; then places it at the lower right corner of the map, inside the
    // screen, so that it hides neither the menus nor the tool bar.
    void AccantoAllaMappa(const QWidget& mappa);
    // The outer width, in twips, that lets the layout give the attribute list `lista` twips
    // and flexnome `griglia` twips: never less than the designed width.
    static double LarghezzaPerContenuto(double lista, double griglia);
    // Where AccantoAllaMappa puts the frame of a window of `size` beside the map `mappa`, both
    // in screen coordinates, within `schermo`.
    static QPoint PosizioneAccanto(const QRect& mappa, const QSize& size, const QRect& schermo);

    // Selects a row (from 1) of flexnome and paints its cell.
    void EvidenziaRiga(int row, int colour);

    // Unloads the window: the closing steps run once, then it goes.
    void Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the identify list of the services reaches of this window.
    class Servizi : public FinestraInfor {
    public:
        explicit Servizi(frmInfor& window) : w_(window) {}
        void EvidenziaRiga(int row, int colour) override { w_.EvidenziaRiga(row, colour); }
        QTreeWidget& ListView1() override { return *w_.ListView1; }
        void AdattaColonna(int) override { w_.AdattaColonneLista(); }

    private:
        frmInfor& w_;
    };

    void Form_Unload();
    void run(void (frmInfor::*handler)());

    bool bolRiempimentoCombo = false; // the load step fills the category list
    bool comboSignalled_ = false;
    bool unloaded_ = false;
    Servizi servizi_{*this};
};

// The identify window, created and loaded on first reference.
class frmInfor& frmInfor();
bool frmInforLoaded();
void Unload_frmInfor();

// The colours of the rows of flexnome.
inline constexpr int kColoreRigaEvidenziata = 244 + 244 * 256 + 40 * 65536; // RGB(244, 244, 40)
inline constexpr int kColoreRigaNormale = 0xFFFFFF;

} // namespace pdv
