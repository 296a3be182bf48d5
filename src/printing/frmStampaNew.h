#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/map/StringList.h"
#include "platform/preview/PreviewDocument.h"
#include "platform/preview/PreviewPicture.h"
#include "printing/PaginaMappa.h"

class QToolBar;
class QAction;

namespace pdv {

namespace data {
class Database;
}
namespace preview {
class VSPrinter;
}

// The map page ("Anteprima di stampa"): one page composed in the print preview from the
// page settings, the main window's map picture and the layers chosen in the layer choice:
// the page frame, the title, the map, the legend title, the north arrow and the scale when
// switched on, and each chosen layer's legend. Its tool bar changes the printer set-up,
// prints, opens the options dialog and closes. The main window is disabled while it is open.
class frmStampaNew : public QWidget {
    Q_OBJECT
public:
    frmStampaNew();
    ~frmStampaNew() override;

    QToolBar* Toolbar1 = nullptr;
    preview::VSPrinter* VSPrinter = nullptr;
    preview::Picture imgLogo; // the north arrow, once the page has shown it

    // --- window state shared with the legend drawers ---------------------------------
    int intYLegenda = 0;
    double varBassoMappa = 0;
    std::optional<double> varDestraMappa;
    int intTipoClassTema = 0;
    map::StringList colSimbolo;
    map::StringList colClassi;
    qint64 lngColoreSimbolo = 0;
    bool bolSingoloSimbolo = false;

    void Form_Load();
    void Form_Resize();
    void Toolbar1_ButtonClick(const QString& key);
    // Composes the whole page in the preview (or, without PreviewOutput, for the printer).
    void DoGraphics();
    // Reads a layer's classification from its settings file into the window state.
    void ReadClassificazioneTema(QString& name);

    // The page geometry of the last composition.
    const GeometriaPaginaMappa& Geometria() const { return geometria_; }
    // The wait after error 521 inside a composition (one second); tests replace it.
    std::function<void()> attesa521 = [] { AttendiUnSecondo(); };
    // A step of the composition that tests make fail: called with each step's name.
    std::function<void(const QString&)> sondaPasso;

    // The tool bar's buttons by key.
    QAction* Button(const QString& key) const;

    void Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // One layer's legend as the drawers print it, read and checked before anything of it
    // is drawn, so that a layer that cannot be printed is left out whole.
    struct LegendaTema {
        QString didascalia;
        int tipoSimbolo = 2;
        bool singolo = false;
        qint64 coloreSimbolo = 0;
        struct Classe {
            QString etichetta;
            qint64 colore = 0;
        };
        QList<Classe> classi;
    };
    LegendaTema PreparaLegenda(const QString& name, data::Database& db);
    // `appoggio`: the support database already open, or none to open it.
    void DoLegendLandscape(map::StringList& colTemiStampa, data::Database* appoggio = nullptr);
    void DoLegendPortrait(map::StringList& colTemiStampa, data::Database* appoggio = nullptr);
    void Campione(int tipoSimbolo, bool classe, qint64 colore, double x1, double y1, double x2,
                  double y2);
    // `appoggio` receives the support database opened for the aliases, if it could be.
    map::StringList TemiStampa(std::unique_ptr<data::Database>* appoggio = nullptr);
    void ImpostaCarta();
    void FitWidthToPage();
    void Form_Unload();
    void run(const std::function<void()>& handler);

    GeometriaPaginaMappa geometria_;
    bool classificazioneValida_ = true;
    bool unloaded_ = false;
    bool caricata_ = false; // the load step ran to its end
    QPointer<QWidget> main_;
};

// The map page, created and loaded (its page composed) on first reference.
class frmStampaNew& frmStampaNew();
class frmStampaNew* frmStampaNewLoaded();
void Unload_frmStampaNew();

// The fonts the map page first sets its texts in: the titles', the legends'.
std::vector<preview::TextFont> CaratteriPagina();
// Loads those fonts, so that composing the page does not wait for them; done while the
// layers to print are chosen.
void PreparaCaratteriPagina();

} // namespace pdv
