#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "app/MapTip.h"
#include "platform/win/StatusBar.h"
#include "app/TextBox.h"
#include "platform/win/ToolBar.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/map/StringList.h"
#include "platform/win/DialogHost.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimer;

namespace pdv {

namespace app {
class frmMainServizi;
}

// The main window: the cool bar with the tool bar, the region list and the scale box, the
// legend beside the map with the splitter between them, and the status bar. Its controls
// and event procedures keep the names the rest of the program calls them by.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // --- controls ----------------------------------------------------------------------
    QWidget* colMain = nullptr; // cool bar: tool bar, region frame, scale frame
    win::ToolBar* tolMain = nullptr;
    QFrame* fraRegioni = nullptr;
    QComboBox* cboRegioni = nullptr;
    QListWidget* lstCodiciRegione = nullptr; // hidden: the region code at each position
    QFrame* fraScala = nullptr;
    QLabel* lblScala = nullptr;
    app::TextBox* txtScala = nullptr;
    legend::LegendControl* MapLegend1 = nullptr;
    QFrame* picSplitter = nullptr;
    map::MapControl* MapMain = nullptr;
    QLabel* picMappa = nullptr; // covers the map while the splitter lays the window out
    win::StatusBar* sbrMain = nullptr;
    QFrame* picToolTip = nullptr;
    std::array<QLabel*, 12> lbl_desc{};
    std::array<QLabel*, 12> lblToolTip{};

    QTimer* tmrScala = nullptr;     // 500 ms: writes the scale after a view change
    QTimer* tmrGrandezza = nullptr; // 1000 ms, once: records the first scale
    QTimer* tmrToolTip = nullptr;   // hover tips: interval 0 idle, 100 while waiting

    // Common dialogs: project files, and the map export. Their settings last between uses,
    // so a dialog opens again on the name chosen last.
    win::FileDialogOptions dlgMainPrj;
    win::FileDialogOptions dlgMain;

    // Menus and their items.
    QMenu* mnuFile = nullptr;
    QAction* mnuApriProgetto = nullptr;
    QAction* mnuSalvaProgetto = nullptr;
    QAction* mnuBar1 = nullptr;
    QAction* mnuEsportaMappa = nullptr;
    QAction* mnuStampaMappa = nullptr;
    QAction* mnuBar2 = nullptr;
    QAction* mnuEsci = nullptr;
    QMenu* mnuVisualizza = nullptr;
    QAction* mnuVistaGlobale = nullptr;
    QAction* mnuBar3 = nullptr;
    QAction* mnuZoomAvanti = nullptr;
    QAction* mnuZoomIndietro = nullptr;
    QAction* mnuZoomPrec = nullptr;
    QMenu* mnuUtilita = nullptr;
    QAction* mnuTrova = nullptr;
    QAction* mnuQuery = nullptr;
    QAction* mnuElimJoin = nullptr;
    QAction* mnuApriTabella = nullptr;
    QAction* mnuTool = nullptr;
    QAction* mnuBar4 = nullptr;
    QAction* mnuInsEtichette = nullptr;
    QAction* mnuElimEtichette = nullptr;
    QAction* mnuBar5 = nullptr;
    QAction* mnulegenda = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuGuida = nullptr;
    QAction* mnuBar6 = nullptr;
    QAction* mnuInfo = nullptr;

    // --- window state ------------------------------------------------------------------
    bool bolInCaricamento = false; // the load step runs
    bool bolTooltip = false;       // hover tips are on
    double dblEstensioneMinima = 0;
    int intVoceAttiva = 0;
    QString strVoceAttiva;
    app::MapTip m_mapTip;
    // The label font face, "Arial" after the load: the one the font chooser sets.
    QString& gFontEtichette;

    // --- load ----------------------------------------------------------------------------
    // False when the load refused to run (another copy is running).
    bool Form_Load();
    void CreateArrayofCaption();

    // --- layout, splitter and exit -----------------------------------------------------
    void Form_Resize();
    void Form_QueryUnload(int& Cancel, int UnloadMode);
    void Form_MouseMove(int Button, int Shift, double X, double Y);
    void picSplitter_MouseDown(int Button, int Shift, double X, double Y);
    void picSplitter_MouseMove(int Button, int Shift, double X, double Y);
    void picSplitter_MouseUp(int Button, int Shift, double X, double Y);

    // --- map and legend ----------------------------------------------------------------
    void MapMain_MouseDown(int Button, int Shift, double X, double Y);
    void MapMain_MouseMove(int Button, int Shift, double X, double Y);
    bool bolEsiste(const QString& valore);
    void MapLegend1_ItemClick(int index, int button, int shift, double x, double y);
    void MapLegend1_DblClick(int index);
    void MapLegend1_VisibilityChanged(int index, bool shown);
    void MapLegend1_LegendRebuilt();
    // After a project is loaded: the active entry is remembered and the commands follow it.
    void AllineaAlProgetto();
    void MapLegend1_MouseMove(int index, int button, int shift, double x, double y);
    // A legend caption without its bracketed note and the blank before it.
    static QString VoceSenzaNota(const QString& caption);
    void cboRegioni_Click();
    void fraRegioni_MouseMove();
    void fraScala_MouseMove();
    void sbrMain_MouseMove();
    void tolMain_MouseMove();

    // --- commands ------------------------------------------------------------------------
    void tolMain_ButtonClick(QAction* Button);
    void mnuApriProgetto_Click();
    void mnuSalvaProgetto_Click();
    void mnuEsportaMappa_Click();
    void mnuStampaMappa_Click();
    void mnuEsci_Click();
    void mnuVistaGlobale_Click();
    void mnuZoomAvanti_Click();
    void mnuZoomIndietro_Click();
    void mnuZoomPrec_Click();
    void mnuTrova_Click();
    void mnuQuery_Click();
    void mnuElimJoin_Click();
    void mnuApriTabella_Click();
    void mnuTool_Click();
    void mnuInsEtichette_Click();
    void mnuElimEtichette_Click();
    void mnulegenda_Click();
    void mnuGuida_Click();
    void mnuInfo_Click();

    // The file the map export writes for the name chosen in its dialog and the filter index
    // (1 bitmap, 2 metafile): a name ending in either picture extension gets the one of the
    // chosen format, any other name has it appended.
    static QString PercorsoEsportazione(const QString& fileName, int filterIndex);

    // --- scale box ---------------------------------------------------------------------
    void txtScala_Change();
    void txtScala_Click();
    void txtScala_MouseDown();
    void txtScala_KeyPress(int& KeyAscii);
    void tmrScala_Timer();
    void tmrGrandezza_Timer();
    // The largest denominator the box has shown; typed scales are taken relative to it.
    double dblScalaDigitata = 0;
    // A denominator as plain digits, without the thousands points the box otherwise shows.
    static QString ScalaSemplice(double value);

    // --- hover tips ----------------------------------------------------------------------
    void Initialize(map::MapControl* map, QTimer* timer, QFrame* picture);
    void setLayers(map::MapControl* map, short fieldPosition);
    void MouseMove(double X, double Y);
    void Timer();
    // The pointer has left the map (onto the tool bar, the legend, the region frame) or the
    // window has given way to another: the box goes, and a wait for the pointer to rest
    // ends without showing it.
    void NascondiTip();
    void No_tip();
    void tmrToolTip_Timer();

    // The window's pointer: 0 default, 2 cross, 11 hourglass, 99 the custom picture, which
    // is one of the icon resources 101 to 105 (MouseIcon).
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    int MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(int resource);

    // The load step refused to run: another copy is running and the program ends.
    bool loadRefused() const { return loadRefused_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCoolBar();
    void buildClientArea();
    void connectEvents();

    void WriteDefaultLayerIni();
    void FillRegionList();
    bool CheckSearchable(QString& layerName);

    // The commands both routes share.
    void zoomAvanti();
    void zoomIndietro();
    void vistaGlobale();
    void zoomPrecedente();
    void zoomTema();
    void tooltipDaToolbar();
    void stampaMappa();
    void esportaMappa();
    void apriTabella(bool toolbarRoute);
    void apriLegenda();
    void apriQuery(bool toolbarRoute);
    void apriRicerca();
    void apriSelezioneTemi();
    void apriEtichette(bool toolbarRoute);

    // The region switch behind cboRegioni_Click, which reports what stops it.
    void cambiaRegione();

    // The map tools of the mouse.
    void zoomInMouse();
    bool sottoScalaMinima();
    void zoomOutMouse();
    void panMouse();

    // The label commands: "label" and mnuInsEtichette on, "nolabel" and mnuElimEtichette on
    // when the active layer has labels; or all four off.
    void comandiEtichette(bool on);
    bool temaAttivoEtichettato() const;
    void salvaImmagineMappa(int formato, const QString& path);

    map::StringList IdentifyNationalLayers();
    map::StringList IdentifyRegionalLayers();
    map::StringList identifyTipLayers(QString (*caption)(const QString&), double pointTolerance,
                                      double otherTolerance);
    void ShowToolTip(const map::StringList& rows);

    void applyPointer();
    // Geometry in twips: a control's rectangle in its parent, and the window's outer size.
    QRectF twipsRect(const QWidget* w) const;
    void setTwipsRect(QWidget* w, const QRectF& r);
    QSizeF outerTwips() const;
    void setOuterTwips(double width, double height);

    int mousePointer_ = 0;
    int mouseIcon_ = 0;
    bool loadRefused_ = false;
    bool exportRetry_ = false; // the map export is tried once more at a smaller size
    std::unique_ptr<app::frmMainServizi> servizi_;
    bool regionIndexSignalled_ = false;
    bool splitterDragging_ = false;

    // Hover-tip engine.
    map::MapControl* tipMap_ = nullptr;
    QTimer* tipTimer_ = nullptr;
    QFrame* tipBox_ = nullptr;
    short tipField_ = 2;
    double tipX_ = 0, tipY_ = 0, tipLastX_ = 0, tipLastY_ = 0;
};

// The main window, created on first reference (its load step runs then).
frmMain& frmMain();
bool frmMainLoaded();
// Destroys the window; the next reference creates and loads a new one.
void Unload_frmMain();

} // namespace pdv
