// The menu and tool-bar commands of the main window.
#include <QAction>
#include <QFileInfo>
#include <QTimer>

#include "app/frmAbout.h"
#include "app/frmGuida.h"
#include "app/frmLabelProperties.h"
#include "app/frmMain.h"
#include "classification/frmClassificazione.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/EventGuard.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "printing/frmSelTemi.h"
#include "services/Comandi.h"
#include "services/FileProgetto.h"
#include "services/GestioneJoin.h"
#include "services/Legenda.h"
#include "services/Scala.h"
#include "services/Stack.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "tables/frmDbf.h"
#include "tables/frmSearch.h"
#include "tables/frmquery.h"

namespace pdv {
namespace {

QString temaAttivo() {
    return Legenda::get().TemaAttivo;
}

} // namespace

// --- tool bar ---------------------------------------------------------------------------

void frmMain::tolMain_ButtonClick(QAction* Button) {
    const QString key = win::ToolBar::Key(Button);
    exportRetry_ = false;
    try {
        if (key == QLatin1String("apri")) {
            win::SetHourglass();
            ApriProgetto();
            win::SetDefaultPointer();
        } else if (key == QLatin1String("salva")) {
            SalvaProgetto();
        } else if (key == QLatin1String("stampa")) {
            stampaMappa();
        } else if (key == QLatin1String("totale")) {
            const win::HourglassPointer hourglass;
            vistaGlobale();
        } else if (key == QLatin1String("cerca")) {
            QString layer = temaAttivo();
            if (!CheckSearchable(layer))
                apriRicerca();
        } else if (key == QLatin1String("query")) {
            apriQuery(true);
        } else if (key == QLatin1String("tooltip")) {
            tooltipDaToolbar();
        } else if (key == QLatin1String("info")) {
            setMouseIcon(101);
        } else if (key == QLatin1String("zoomin")) {
            setMouseIcon(104);
        } else if (key == QLatin1String("zoomout")) {
            setMouseIcon(105);
        } else if (key == QLatin1String("pan")) {
            setMouseIcon(tolMain->Buttons(QStringLiteral("tooltip")).isChecked() ? 102 : 103);
        } else if (key == QLatin1String("zoomtema")) {
            zoomTema();
        } else if (key == QLatin1String("zoominfix")) {
            const win::HourglassPointer hourglass;
            zoomAvanti();
        } else if (key == QLatin1String("zoomoutfix")) {
            const win::HourglassPointer hourglass;
            zoomIndietro();
        } else if (key == QLatin1String("zoomprec")) {
            const win::HourglassPointer hourglass;
            zoomPrecedente();
        } else if (key == QLatin1String("label")) {
            apriEtichette(true);
        } else if (key == QLatin1String("nolabel")) {
            const win::HourglassPointer hourglass;
            const int k = MapLegend1->ActiveEntry();
            EliminaEtichette(MapMain->Layers(k).Name());
            MapMain->Refresh();
        } else if (key == QLatin1String("legenda")) {
            apriLegenda();
        } else if (key == QLatin1String("esporta")) {
            esportaMappa();
        } else if (key == QLatin1String("dbf")) {
            apriTabella(true);
        } else if (key == QLatin1String("uscita")) {
            close();
        }
    } catch (const AppError& e) {
        win::SetDefaultPointer();
        if (e.number() == 484)
            win::MsgBox(e.description(), win::mb::Critical, QStringLiteral("Pendova"));
        // Any other failure ends the command without a message.
    } catch (const std::exception&) {
        win::SetDefaultPointer();
    }
}

// --- project and program ----------------------------------------------------------------

void frmMain::mnuApriProgetto_Click() {
    win::SetHourglass();
    ApriProgetto();
    win::SetDefaultPointer();
}

void frmMain::mnuSalvaProgetto_Click() {
    SalvaProgetto();
}

void frmMain::mnuEsportaMappa_Click() {
    exportRetry_ = false;
    try {
        esportaMappa();
    } catch (const AppError&) {
        // A cancelled dialog, or a picture that could not be made even at the smaller size,
        // ends the command without a word.
        win::SetDefaultPointer();
    }
}

void frmMain::mnuStampaMappa_Click() {
    stampaMappa();
}

void frmMain::mnuEsci_Click() {
    close();
}

void frmMain::mnuGuida_Click() {
    win::SetHourglass();
    class frmGuida& guida = frmGuida();
    const bool shown = guida.MostraSezione();
    win::SetDefaultPointer();
    if (!shown) {
        Unload_frmGuida();
        return;
    }
    guida.show();
    guida.raise();
    guida.activateWindow();
}

void frmMain::mnuInfo_Click() {
    setEnabled(false);
    win::ShowOwned(frmAbout(), this);
}

// --- view -------------------------------------------------------------------------------

void frmMain::mnuVistaGlobale_Click() {
    vistaGlobale();
}

void frmMain::mnuZoomAvanti_Click() {
    try {
        zoomAvanti();
    } catch (const AppError&) {
        // An unreadable scale box or a failed zoom leaves the view as it was.
    }
}

void frmMain::mnuZoomIndietro_Click() {
    zoomIndietro();
}

void frmMain::mnuZoomPrec_Click() {
    zoomPrecedente();
}

void frmMain::vistaGlobale() {
    SalvaExtent();
    MapMain->setExtent(MapMain->WholeExtent());
    tmrScala->start();
}

// Zooming in stops at the smallest scale the map may show: the scale box then shows the
// current scale in plain digits and the caller does nothing.
bool frmMain::sottoScalaMinima() {
    const Utility& util = Utility::get();
    const auto shown = LeggiTestoScala(txtScala->text());
    if (!shown)
        throw AppError(13, QStringLiteral("Tipo non corrispondente"));
    if (*shown >= util.dblScalaMinima)
        return false;
    txtScala->setText(ScalaSemplice(util.dblScalaCorrente));
    return true;
}

void frmMain::zoomAvanti() {
    if (sottoScalaMinima())
        return;
    SalvaExtent();
    map::MapRectObj r = MapMain->Extent();
    r.ScaleBy(0.5);
    if (r.Height() < dblEstensioneMinima) {
        ExtentPrecedente();
        return;
    }
    MapMain->setExtent(r);
    MapMain->Refresh();
    tmrScala->start();
}

void frmMain::zoomIndietro() {
    SalvaExtent();
    map::MapRectObj r = MapMain->Extent();
    r.ScaleBy(1.5);
    MapMain->setExtent(r);
    MapMain->Refresh();
    tmrScala->start();
}

void frmMain::zoomPrecedente() {
    ExtentPrecedente();
    tmrScala->start();
}

void frmMain::zoomTema() {
    SalvaExtent();
    const int k = MapLegend1->ActiveEntry();
    const QString name = MapMain->Layers(k).Name();
    MapMain->setExtent(MapMain->Layers(name).Extent());
    tmrScala->start();
}

// --- tools and hover tips ---------------------------------------------------------------

void frmMain::mnuTool_Click() {
    QAction& button = tolMain->Buttons(QStringLiteral("tooltip"));
    if (bolTooltip) {
        bolTooltip = false;
        button.setChecked(false);
        picToolTip->hide();
    } else {
        bolTooltip = true;
        button.setChecked(true);
    }
}

void frmMain::tooltipDaToolbar() {
    const bool pan = tolMain->Buttons(QStringLiteral("pan")).isChecked();
    if (bolTooltip) {
        bolTooltip = false;
        if (pan)
            setMouseIcon(103);
        else
            setMousePointer(0);
    } else {
        bolTooltip = true;
        if (pan)
            setMouseIcon(102);
        else
            setMousePointer(2);
    }
}

// --- labels -------------------------------------------------------------------------------

void frmMain::mnuInsEtichette_Click() {
    // No active layer to label, or its table cannot be read: the user is told.
    win::EseguiEvento([this] { apriEtichette(false); });
}

void frmMain::mnuElimEtichette_Click() {
    EliminaEtichette(temaAttivo());
    MapMain->Refresh();
}

// --- windows of the other parts of the program --------------------------------------------

void frmMain::mnulegenda_Click() {
    apriLegenda();
}

void frmMain::mnuApriTabella_Click() {
    apriTabella(false);
}

void frmMain::mnuQuery_Click() {
    apriQuery(false);
}

void frmMain::mnuTrova_Click() {
    apriRicerca();
}

void frmMain::mnuElimJoin_Click() {
    const win::HourglassPointer hourglass;
    // The next table command opens the table window anew, on the table as it is now.
    Unload_frmDbf();
    const QString tema = temaAttivo();
    if (!EliminaJoin(tema))
        return;
    mnuElimJoin->setEnabled(false);
    Utility& util = Utility::get();
    util.bolJoinInCorso = true;
    try {
        EliminaEtichette(tema);
    } catch (...) {
        util.bolJoinInCorso = false;
        throw;
    }
    util.bolJoinInCorso = false;
    tolMain->Buttons(QStringLiteral("nolabel")).setEnabled(false);
    tolMain->Buttons(QStringLiteral("label")).setEnabled(true);
    mnuInsEtichette->setEnabled(true);
    mnuElimEtichette->setEnabled(false);
}

void frmMain::stampaMappa() {
    const int n = MapMain->Layers().Count();
    for (int i = 0; i < n; ++i) {
        if (MapLegend1->EntryVisible(i)) {
            apriSelezioneTemi();
            return;
        }
    }
    win::MsgBox(QStringLiteral("La procedura di stampa non può esssere avviata senza temi "
                               "visibili."),
                win::mb::Exclamation, QStringLiteral("Pendova"));
}

void frmMain::apriTabella(bool toolbarRoute) {
    ini::get().bolJoinSenzaTabella = false;
    const win::HourglassPointer hourglass;
    // Both routes give the table window the main window as owner: it disables the main
    // window, so a window without owner could be buried behind it.
    class frmDbf& table = frmDbf();
    if (toolbarRoute && !table.isEnabled()) {
        Unload_frmDbf();
        return;
    }
    table.show();
    table.raise();
    table.activateWindow();
}

void frmMain::apriLegenda() {
    // The editor disables this window while it is open and gives it back however it closes.
    ApriEditorLegenda(*this);
}

void frmMain::apriQuery(bool toolbarRoute) {
    // Modal from the menu, modeless owned by the main window from the tool bar; the builder
    // disables the main window either way and enables it however it closes.
    class frmquery& builder = frmquery();
    builder.setWindowModality(toolbarRoute ? Qt::NonModal : Qt::ApplicationModal);
    builder.show();
    builder.raise();
    builder.activateWindow();
}

void frmMain::apriRicerca() {
    class frmSearch& search = frmSearch();
    search.show();
    search.raise();
    search.activateWindow();
}

void frmMain::apriSelezioneTemi() {
    // Modeless and the main window stays enabled; a choice hidden by an earlier "Stampa"
    // comes back as it was left.
    class frmSelTemi& scelta = frmSelTemi();
    scelta.show();
    scelta.raise();
    scelta.activateWindow();
}

void frmMain::apriEtichette(bool toolbarRoute) {
    // The tool bar disables the main window first; the dialog gives it back however it
    // closes, and so does a load that fails.
    if (toolbarRoute)
        setEnabled(false);
    try {
        win::ShowOwned(frmLabelProperties(), this);
    } catch (...) {
        setEnabled(true);
        throw;
    }
}

QString frmMain::PercorsoEsportazione(const QString& fileName, int filterIndex) {
    const QString extension = filterIndex == 2 ? QStringLiteral(".emf") : QStringLiteral(".bmp");
    const QString tail = fileName.right(4);
    if (tail.compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0 ||
        tail.compare(QLatin1String(".emf"), Qt::CaseInsensitive) == 0)
        return fileName.left(fileName.size() - 4) + extension;
    return fileName + extension;
}

void frmMain::esportaMappa() {
    dlgMain.flags = win::FileDialogOptions::HideReadOnly;
    dlgMain.cancelError = true;
    dlgMain.title = QStringLiteral("Esporta mappa");
    dlgMain.filter =
        QStringLiteral("Formato bmp (*.bmp)|*.bmp|Formato emf") + QStringLiteral("(*.emf)|*.emf");
    dlgMain.filterIndex = 1;
    dlgMain.defaultExt.clear();
    for (;;) {
        const win::FileDialogResult chosen = win::ShowSaveDialog(dlgMain);
        dlgMain.fileName = chosen.fileName;
        dlgMain.filterIndex = chosen.filterIndex;
        if (chosen.fileName.isEmpty())
            continue;
        const int format = chosen.filterIndex == 2 ? 0 : 1;
        const QString path = PercorsoEsportazione(chosen.fileName, chosen.filterIndex);
        if (QFileInfo(path).isFile()) {
            const win::MsgBoxResult answer =
                win::MsgBox(QStringLiteral("Il file ") + path +
                                QStringLiteral(" è già esistente. Sostituire il file?"),
                            win::mb::OkCancel | win::mb::Exclamation, QStringLiteral("Pendova"));
            if (answer != win::MsgBoxResult::Ok) {
                dlgMain.fileName = QFileInfo(path).fileName();
                continue;
            }
        }
        // A picture that cannot be written is said so: the user must not take the command
        // for done. Only a cancelled dialog ends it without a word.
        win::EseguiEvento([&] { salvaImmagineMappa(format, path); });
        return;
    }
}

void frmMain::salvaImmagineMappa(int formato, const QString& path) {
    try {
        MapMain->SaveMapPicture(formato, path, 3);
    } catch (const AppError& e) {
        if (e.number() != err::PictureExport)
            throw;
        exportRetry_ = true;
    }
    // A picture too large at three times the screen's resolution is tried once at twice it.
    if (exportRetry_)
        MapMain->SaveMapPicture(formato, path, 2);
}

bool frmMain::CheckSearchable(QString& layerName) {
    win::SetHourglass();
    const QString tema = temaAttivo();
    const QString table = MapMain->Layers(layerName).Name() + QStringLiteral(".dbf");
    QString folder = AppPath() + QStringLiteral("/Italia/");
    if (tema.left(4) == QLatin1String("cmon") || tema.left(5) == QLatin1String("comu_"))
        folder += tema.right(2) + QLatin1Char('/');
    auto db = data::Database::open(ResolvePathNoCase(folder), QStringLiteral("DBASE IV"));
    data::Recordset rs = db->openRecordset(QStringLiteral("Select distinct Label from ") + table);
    long count = 0;
    for (; !rs.eof(); rs.moveNext()) {
        if (!rs.value(0).isNull())
            ++count;
    }
    bool result = false;
    if (count < 1) {
        win::MsgBox(QStringLiteral("Non ci sono elementi su cui effettuare la ricerca"),
                    win::mb::Critical, QStringLiteral("Pendova"));
        result = true;
    }
    win::SetDefaultPointer();
    return result;
}

} // namespace pdv
