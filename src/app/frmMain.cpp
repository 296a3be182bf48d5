#include "app/frmMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "app/Main.h"
#include "app/ModFontLister.h"
#include "app/Pointers.h"
#include "app/SingleInstance.h"
#include "app/frmMainServizi.h"
#include "links/ListMdb.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/Colors.h"
#include "platform/base/LineWriter.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "printing/frmStampaGraph.h"
#include "printing/frmStampaTabella.h"
#include "services/Comandi.h"
#include "services/DatabaseAppoggio.h"
#include "services/DefinizioneReport.h"
#include "services/FileProgetto.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Stack.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "tables/frmChart.h"
#include "tables/frmDbf.h"

// The icon set is compiled into the static core library, whose resources are not registered
// until someone asks.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace pdv {
namespace {

win::SingleWindow<class frmMain>& instance() {
    static win::SingleWindow<class frmMain> window;
    return window;
}

struct Regione {
    const char* nome;
    const char* codice;
};

// The region list in the order it shows, with each region's code.
constexpr Regione Regioni[] = {
    {"<Tutta l'Italia>", "00"},
    {"ABRUZZO", "13"},
    {"BASILICATA", "17"},
    {"CALABRIA", "18"},
    {"CAMPANIA", "15"},
    {"EMILIA ROMAGNA", "08"},
    {"FRIULI VENEZIA GIULIA", "06"},
    {"LAZIO", "12"},
    {"LIGURIA", "07"},
    {"LOMBARDIA", "03"},
    {"MARCHE", "11"},
    {"MOLISE", "14"},
    {"PIEMONTE", "01"},
    {"PUGLIA", "16"},
    {"SARDEGNA", "20"},
    {"SICILIA", "19"},
    {"TOSCANA", "09"},
    {"TRENTINO ALTO ADIGE", "04"},
    {"UMBRIA", "10"},
    {"VALLE D'AOSTA", "02"},
    {"VENETO", "05"},
};

} // namespace

class frmMain& frmMain() {
    return instance().get([](class frmMain& window) { window.Form_Load(); });
}

bool frmMainLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmMain() {
    instance().unload();
}

frmMain::frmMain() : gFontEtichette(ModFontLister::get().gFontEtichette) {
    initIconResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Pendova"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pendova.svg")));

    tmrScala = new QTimer(this);
    tmrScala->setObjectName(QStringLiteral("tmrScala"));
    tmrScala->setInterval(500);
    tmrGrandezza = new QTimer(this);
    tmrGrandezza->setObjectName(QStringLiteral("tmrGrandezza"));
    tmrGrandezza->setInterval(1000);
    tmrToolTip = new QTimer(this);
    tmrToolTip->setObjectName(QStringLiteral("tmrToolTip"));
    tmrToolTip->setInterval(0);

    buildMenus();
    buildCoolBar();
    buildClientArea();
    connectEvents();
    servizi_ = std::make_unique<app::frmMainServizi>(*this);
    RegistraPrincipale(servizi_.get());
    // The table report shows its preview once its definition is written.
    RegistraFinestraStampaTabella(&ApriAnteprimaReport);
    // The chart window's "Stampa" opens the chart page on the picture it copied.
    RegistraPaginaGrafico(&ApriPaginaGrafico);
    // The table window's "Collega" opens the link wizard on it.
    RegistraCollegamento([](QWidget& tableWindow) { ApriListMdb(&tableWindow); });

    // Both scale timers run from the window's creation.
    tmrScala->start();
    tmrGrandezza->start();
}

frmMain::~frmMain() {
    if (PrincipaleSeEsiste() == servizi_.get())
        RegistraPrincipale(nullptr);
    instance().forget(this);
}

bool frmMain::Form_Load() {
    if (!app::PrimaCopia()) {
        loadRefused_ = true;
        win::MsgBox(QStringLiteral("L'applicazione è già in esecuzione."), win::mb::Critical,
                    QStringLiteral("Pendova"));
        app::EndProgram(1);
        return false;
    }
    win::SetHourglass();
    WriteDefaultLayerIni();

    ModPendova& mod = ModPendova::get();
    Utility& util = Utility::get();
    mod.gColoreSfondo = win::ColorFromQColor(palette().color(QPalette::Window));
    gFontEtichette = QStringLiteral("Arial");
    GestionePrj::get().strDbfCommont.clear();
    mod.strCodiceCategoria = QStringLiteral("00");
    mod.CodiceIndicatore = QStringLiteral("I000");
    Legenda::get().UsaRendererClassi = false;
    Legenda::get().UsaRendererValori = false;
    bolInCaricamento = true;

    Initialize(MapMain, tmrToolTip, picToolTip);
    setLayers(MapMain, 2);
    bolTooltip = false;

    SvuotaTabelleJoin();
    // Every pristine table and settings file back, whatever the last run left.
    RipristinaOriginali();

    util.dblScalaMinima = 1600;
    dblEstensioneMinima = 258.34;
    mnuElimJoin->setEnabled(false);

    const QList<TemaEscluso> esclusi = CaricaProgettoDefault();
    FillRegionList();
    bolInCaricamento = false;

    const QString dbPath = DatabaseAppoggio::Percorso();
    MapLegend1->AttachMap(MapMain);
    MapLegend1->RebuildEntries(QString(), {}, dbPath, QString(), AppPath());
    CreateArrayofCaption();

    const int top = MapMain->Layers().Count() - 1;
    if (top >= 0) {
        MapLegend1->setEntryActive(top, true);
        Legenda::get().TemaAttivo = NomeTemaOriginale(MapLegend1->EntryCaption(top), dbPath);
        // A later rebuild of the legend selects this entry again.
        intVoceAttiva = top;
        strVoceAttiva = VoceSenzaNota(MapLegend1->EntryCaption(top));
    }
    const int mode = MapLegend1->ActiveEntry() == -1 ? 0 : 1;
    AbilitaToolbar(mode);
    AbilitaMenu(mode);

    tolMain->Buttons(QStringLiteral("label")).setEnabled(true);
    tolMain->Buttons(QStringLiteral("nolabel")).setEnabled(false);
    mnuInsEtichette->setEnabled(true);
    mnuElimEtichette->setEnabled(false);
    util.intChiaveEtichetta = 0;

    // The start view lies at the bottom of the history while the command shows disabled.
    SalvaExtent();
    tolMain->Buttons(QStringLiteral("zoomprec")).setEnabled(false);
    mnuZoomPrec->setEnabled(false);

    tolMain->Buttons(QStringLiteral("info")).setChecked(true);
    setMouseIcon(101);
    // Without a window manager to maximise it, the window still covers the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    // What loads is on the map; the user learns of what did not in one message.
    if (!esclusi.isEmpty()) {
        win::SetDefaultPointer();
        win::MsgBox(MessaggioTemiEsclusi(esclusi), win::mb::Exclamation, QStringLiteral("Pendova"));
    }
    return true;
}

void frmMain::WriteDefaultLayerIni() {
    const QDir originali(ResolveAppPath(QStringLiteral("originali")));
    if (!originali.entryList({QStringLiteral("*.ini")}, QDir::Files).isEmpty())
        return;
    // Relative to the program folder, which may move or bear a name of any script.
    const QString workspace = QStringLiteral("Italia/");
    for (int i = 1; i <= 20; ++i) {
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        auto write = [&](const QString& section, const QString& layer, const QString& simbolo,
                         const QString& campo) {
            const QStringList lines = {
                QStringLiteral("[") + section + QStringLiteral("]"),
                QStringLiteral("JOIN=-1^-1^-1^-1^-1^-1^"),
                QStringLiteral("STRUCTJOIN=*^"),
                QStringLiteral("WORKSPACE=") + workspace + nn,
                QStringLiteral("BASE=") + layer + QStringLiteral(".shp^") + layer +
                    QStringLiteral("^"),
                QStringLiteral("SIMBOLO=") + simbolo,
                QStringLiteral("LABEL=*"),
                QStringLiteral("TIPOCLASSIFICAZIONE=0"),
                QStringLiteral("CAMPO=") + campo,
                QStringLiteral("CLASSIFICAZIONE=0"),
                QStringLiteral("OUTLINE=1"),
                QStringLiteral("VISIBILE=0"),
            };
            base::WriteTextLines(
                ResolveAppPath(QStringLiteral("Originali/") + layer + QStringLiteral(".ini")),
                lines);
        };
        if (i != 19)
            write(QStringLiteral("CMONT_") + nn, QStringLiteral("cmont_") + nn,
                  QStringLiteral("2^0^0^56320^33554432^"), QStringLiteral("I010^0^0^0^"));
        write(QStringLiteral("COMU_") + nn, QStringLiteral("comu_") + nn,
              QStringLiteral("2^0^0^16776960^33554432^"), QStringLiteral("0^0^0^0^"));
    }
}

void frmMain::FillRegionList() {
    {
        // The list fills without a click; selecting its first entry then raises one.
        const QSignalBlocker block(cboRegioni);
        cboRegioni->clear();
        lstCodiciRegione->clear();
        for (const Regione& r : Regioni) {
            cboRegioni->addItem(QString::fromUtf8(r.nome));
            lstCodiciRegione->addItem(QString::fromLatin1(r.codice));
        }
        cboRegioni->setCurrentIndex(-1);
    }
    cboRegioni->setCurrentIndex(0);
}

void frmMain::CreateArrayofCaption() {
    ModPendova& mod = ModPendova::get();
    mod.bolStruttureCaricate = false;
    auto db = data::Database::open(DatabaseAppoggio::Percorso(), QString(), true);
    data::Recordset rs =
        db->openRecordset(QStringLiteral("Select Label,Alias,Tabella,Tematizza,Fieldjoin "
                                         "from STRUTTURE"));
    if (rs.recordCount() == 0) {
        win::MsgBox(QStringLiteral("Impossibile reperire informazioni su tabella: STRUTTURE "
                                   "in t_rec!!!"),
                    win::mb::Critical, QStringLiteral("Pendova"));
        return;
    }
    mod.arrStrutture.clear();
    mod.arrStrutture.reserve(size_t(rs.recordCount()));
    // A column without a value is kept as an empty text.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        mod.arrStrutture.push_back(
            {rs.text(QStringLiteral("label")), rs.text(QStringLiteral("alias")),
             rs.text(QStringLiteral("tabella")), rs.text(QStringLiteral("tematizza")),
             rs.text(QStringLiteral("fieldjoin"))});
    }
    mod.bolStruttureCaricate = true;
}

void frmMain::setMousePointer(int pointer) {
    mousePointer_ = pointer;
    applyPointer();
}

void frmMain::setMouseIcon(int resource) {
    mouseIcon_ = resource;
    applyPointer();
}

void frmMain::applyPointer() {
    switch (mousePointer_) {
    case 2:
        setCursor(Qt::CrossCursor);
        break;
    case 11:
        setCursor(Qt::WaitCursor);
        break;
    case 99:
        setCursor(app::PointerCursor(mouseIcon_));
        break;
    default:
        unsetCursor();
        break;
    }
}

} // namespace pdv
