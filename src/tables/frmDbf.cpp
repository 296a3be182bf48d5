#include "tables/frmDbf.h"

#include "tables/AvvisoValori.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "platform/data/Database.h"
#include "platform/data/TableFiles.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/QtSettings.h"
#include "platform/win/SingleWindow.h"
#include "platform/win/SvgIcon.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/GestioneJoin.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "tables/AvvisoValori.h"
#include "tables/ComuniTabelle.h"
#include "tables/StatisticheDescrittive.h"
#include "tables/modTabelle.h"
#include "tables/queryDbf.h"

// The tool-bar pictures live in the core library, whose resources are not loaded by
// themselves.
static void initTablesResources() {
    Q_INIT_RESOURCE(tables);
}

namespace pdv {
namespace {

win::SingleWindow<class frmDbf>& instance() {
    static win::SingleWindow<class frmDbf> window;
    return window;
}

constexpr double kAltezzaMinima = 4000;
constexpr double kLarghezza = 11000;
const QSize kIconeBarra(20, 20); // the tool bar's pictures

QString selectTutto(const QString& tabella) {
    return QStringLiteral("select *  from [") + tabella + QLatin1Char(']');
}

} // namespace

modTabelle& modTabelle::get() {
    static modTabelle state;
    return state;
}

// --- the single instance ------------------------------------------------------------------

class frmDbf& frmDbf() {
    return instance().get(
        [](class frmDbf& window) { win::EseguiEvento([&window] { window.Form_Load(); }); });
}

bool frmDbfLoaded() {
    return instance().loaded() != nullptr;
}

class frmDbf* frmDbfIfLoaded() {
    return instance().loaded();
}

void Unload_frmDbf() {
    instance().unload();
}

// --- the window ---------------------------------------------------------------------------

frmDbf::frmDbf() : QWidget(nullptr, Qt::Window) {
    win::SetOwner(*this, FinestraPrincipaleWidget());
    initTablesResources();
    setObjectName(QStringLiteral("frmDbf"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Tabella"));

    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto* strip = new QHBoxLayout(CoolBar1);
    strip->setContentsMargins(2, 2, 2, 2);
    ToolbarDbf = new win::ToolBar(CoolBar1);
    ToolbarDbf->setObjectName(QStringLiteral("ToolbarDbf"));
    ToolbarDbf->setIconSize(kIconeBarra);
    buildToolBar();
    strip->addWidget(ToolbarDbf);
    strip->addStretch(1);
    cboCategorieFormDbf = new QComboBox(CoolBar1);
    cboCategorieFormDbf->setObjectName(QStringLiteral("cboCategorieFormDbf"));
    cboCategorieFormDbf->setMinimumContentsLength(28);
    cboCategorieFormDbf->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    strip->addWidget(cboCategorieFormDbf);

    dataDbf = new grid::DataControl(this);
    dataDbf->setObjectName(QStringLiteral("dataDbf"));
    grdDbf = new grid::DataGrid(this);
    grdDbf->setObjectName(QStringLiteral("grdDbf"));
    grdDbf->setDataSource(dataDbf);

    StatusBar1 = new win::StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->AddPanel(QStringLiteral("1"), 3);
    StatusBar1->AddPanel(QStringLiteral("2"), 2);
    StatusBar1->setSizeGripEnabled(true);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->hide();
    lblCountSel = new QLabel(QStringLiteral("0"), Frame1);
    lblCountSel->setObjectName(QStringLiteral("lblCountSel"));
    lblCountSel->setToolTip(QStringLiteral("Numero di elementi selezionati"));
    cbonumeric = new QComboBox(Frame1);
    cbonumeric->setObjectName(QStringLiteral("cbonumeric"));
    cboTipo = new QComboBox(Frame1);
    cboTipo->setObjectName(QStringLiteral("cboTipo"));
    costruisciPannelloGrafico();
    possibili = new QLabel(this);
    possibili->setObjectName(QStringLiteral("possibili"));
    possibili->hide();
    selezionati = new QLabel(this);
    selezionati->setObjectName(QStringLiteral("selezionati"));
    selezionati->hide();

    tmrDbf = new QTimer(this);
    tmrDbf->setObjectName(QStringLiteral("tmrDbf"));
    tmrDbf->setInterval(100);
    connect(tmrDbf, &QTimer::timeout, this,
            [this] { win::EseguiEvento([this] { tmrDbf_Timer(); }); });
    tmrDbf->start();

    connect(grdDbf, &grid::DataGrid::Click, this,
            [this] { win::EseguiEvento([this] { grdDbf_Click(); }); });
    // Rows picked with the keyboard count as those picked with the mouse.
    connect(grdDbf, &grid::DataGrid::SelChange, this, [this] {
        if (!loading_)
            win::EseguiEvento([this] { AggiornaConteggio(); });
    });
    connect(grdDbf, &grid::DataGrid::HeadClick, this,
            [this](int c) { win::EseguiEvento([this, c] { grdDbf_HeadClick(c); }); });
    connect(grdDbf, &grid::DataGrid::MouseUp, this, [this](int b, int s, double x, double y) {
        win::EseguiEvento([=, this] { grdDbf_MouseUp(b, s, x, y); });
    });
    connect(cboCategorieFormDbf, &QComboBox::activated, this, [this] {
        if (!loading_)
            win::EseguiEvento([this] { cboCategorieFormDbf_Click(); });
    });
    connect(ToolbarDbf, &win::ToolBar::ButtonClick, this,
            [this](QAction* b) { ToolbarDbf_ButtonClick(b); });

    resize(win::TwipsToPixelsX(kLarghezza, this), win::TwipsToPixelsY(7500, this));
    modTabelle::get().intColonnaSel = -1; // Form_Initialize
}

frmDbf::~frmDbf() {
    instance().forget(this);
    Form_Unload();
}

void PreparaIconeTabella() {
    win::DisegnaIconeInAnticipo(QStringLiteral(":/tables"), kIconeBarra);
}

void PreparaAspettoTabella() {
    win::PreparaAspettoDisabilitato(QStringLiteral(":/tables"), kIconeBarra);
    QFont grassetto = win::TestoFinestre();
    grassetto.setBold(true);
    QFontMetrics(grassetto).height();
}

void frmDbf::buildToolBar() {
    using Style = win::ToolBar::Style;
    auto add = [this](const char* key, const char* tip) {
        const QString k = QString::fromLatin1(key);
        ToolbarDbf->AddButton(k, Style::Button, QString::fromUtf8(tip),
                              QStringLiteral(":/tables/") + k.toLower() + QStringLiteral(".svg"));
    };
    add("statistiche", "Satistiche");
    add("query", "Query");
    add("Mostra", "Annulla la query corrente e mostra tutti i dati");
    ToolbarDbf->AddSeparator();
    add("grafico", "Grafici");
    ToolbarDbf->AddSeparator();
    add("sortAsc", "Ordina in senso crescente");
    add("sortDec", "Ordina in senso decrescente");
    ToolbarDbf->AddSeparator();
    add("stampa", "Stampa tabella");
    add("join", "Collega fonte dati esterna");
    add("Export", "Salva dati in formato dbf");
    add("onmap", "Mostra su mappa");
    ToolbarDbf->AddSeparator();
    add("exit", "Chiudi tabella");
    // No column is chosen yet: a sort has nothing to order by.
    ToolbarDbf->Buttons(QStringLiteral("sortAsc")).setEnabled(false);
    ToolbarDbf->Buttons(QStringLiteral("sortDec")).setEnabled(false);
}

QString frmDbf::Panel(int index) const {
    return StatusBar1->Panels(QString::number(index)).text();
}

void frmDbf::setPanel(int index, const QString& text) {
    StatusBar1->Panels(QString::number(index)).setText(text);
}

QString frmDbf::TestoStatoRicarica() const {
    const QString base = QString::number(grdDbf->SelCount()) + QStringLiteral(" record di ") +
                         possibili->text() + QStringLiteral(" selezionati.");
    if (possibili->text() == QString::number(modTabelle::get().intTotRecord))
        return base;
    return base + QStringLiteral("      (") + QString::number(modTabelle::get().intTotRecord) +
           QStringLiteral(" elementi nella tabella originaria)");
}

void frmDbf::AggiornaConteggio() {
    lblCountSel->setText(QString::number(grdDbf->SelCount()));
    setPanel(1, TestoStatoRicarica());
}

void frmDbf::AdattaColonne(int prima, int ultima) {
    const double perPixel = 1440.0 / std::max(1, grdDbf->logicalDpiX());
    // The grid spans the window, less its margins, the row headers and a scroll bar; before
    // its first layout it has no size of its own.
    const int visibile =
        std::max(grdDbf->viewport()->width(), width() - win::TwipsToPixelsX(240, this) - 40);
    const double massimo = std::max(0, visibile - 4) * perPixel;
    for (int i = std::max(0, prima); i <= ultima && i < grdDbf->ColumnCount(); ++i) {
        grid::DataGridColumn& column = grdDbf->Columns(i);
        if (!column.Visible())
            continue;
        const double attuale = column.Width();
        const double voluta = std::min(column.ContentWidth(), massimo);
        if (voluta > attuale)
            column.setWidth(voluta);
    }
}

void frmDbf::ImpostaColonne(const QString& categoria) {
    const ModPendova& m = ModPendova::get();
    const QString family = ChiaveFamigliaCampi(Legenda::get().TemaAttivo);
    for (int i = 0; i < grdDbf->ColumnCount(); ++i) {
        grid::DataGridColumn& column = grdDbf->Columns(i);
        const QString field = column.DataField();
        // A "DUMMY" column is never shown, whatever the case of its name.
        if (field.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) == 0) {
            column.setVisible(false);
            continue;
        }
        if (!m.bolStruttureCaricate)
            continue;
        const QString caption = DescrizioneCampo(field, family, m.arrStrutture, categoria);
        if (caption != QLatin1String("NOMATCH"))
            column.setCaption(caption);
    }
    QStringList campi;
    for (int i = 0; i < grdDbf->ColumnCount(); ++i)
        campi << grdDbf->Columns(i).DataField();
    if (campi != campiAdattati_) {
        campiAdattati_ = campi;
        AdattaColonne(0, grdDbf->ColumnCount() - 1);
    }
}

// --- load ----------------------------------------------------------------------------------

void AvvisaValoriNulli(const QString& cartella, const QString& tabella) {
    const QString path = data::CompanionFile(
        cartella + QLatin1Char('/') + tabella + QStringLiteral(".dbf"), QStringLiteral("dbf"));
    const QString avviso = AvvisoValoriNonLetti(path);
    if (!avviso.isEmpty())
        win::MsgBox(avviso, win::mb::Information, QStringLiteral("Pendova"));
}

void frmDbf::Form_Load() {
    modTabelle& t = modTabelle::get();
    ini& in = ini::get();
    try {
        loading_ = true;
        t.strWhere.clear();
        AbilitaFinestraPrincipale(false);
        grdDbf->setAllowRowSizing(false);
        t.strTabellaCategoria = QStringLiteral("FF");

        FinestraPrincipale& main = Principale();
        const int active = main.MapLegend1().ActiveEntry();
        const QString entry = active >= 0 ? main.MapLegend1().EntryCaption(active) : QString();
        setWindowTitle(QStringLiteral("Tabella ") + TogliParentesi(entry.toUpper()));

        const QString tema = Legenda::get().TemaAttivo;
        strRegioneTema = RegioneTema(tema);
        strCartellaTema = CartellaTabelleTema(tema);
        in.strPathDbf = strCartellaTema;
        dataDbf->setDatabaseName(strCartellaTema);

        if (active != -1)
            in.strTabella = main.MapMain().Layers(active).Name();

        dataDbf->setRecordSource(selectTutto(in.strTabella));
        // A mountain-community layer opens on its base information or on a category table:
        // its own rows are read for their count, and shown only when no category takes
        // their place.
        const bool categorie = TemaComunitaMontana(in.strTabella);
        long count = 0;
        bool inAttesa = false; // the layer's rows are not shown yet
        if (categorie) {
            count = dataDbf->OpenDatabase()
                        .openRecordset(QStringLiteral("select count(*) from [") + in.strTabella +
                                       QLatin1Char(']'))
                        .value(0)
                        .toLongLong();
            inAttesa = count > 0;
            if (!inAttesa)
                dataDbf->Refresh(); // the load stops at its first row
        } else {
            dataDbf->Refresh();
            count = dataDbf->Recordset()->recordCount();
        }
        AvvisaValoriNulli(strCartellaTema, in.strTabella);

        selezionati->setText(QStringLiteral("0"));
        possibili->setText(QString::number(count));
        t.intTotRecord = count;
        setPanel(1, selezionati->text() + QStringLiteral(" record di ") +
                        QString::number(t.intTotRecord) + QStringLiteral(" selezionati"));
        if (!inAttesa)
            MostraTabellaTema();

        const bool joined = EsisteJoin(in.strTabella);
        if (joined)
            setWindowTitle(windowTitle() + QStringLiteral(" (collegata con dati esterni)"));
        ToolbarDbf->Buttons(QStringLiteral("join")).setEnabled(!joined);
        ToolbarDbf->Buttons(QStringLiteral("statistiche")).setEnabled(false);
        ToolbarDbf->Buttons(QStringLiteral("Mostra")).setEnabled(false);

        if (categorie) {
            // The layer's rows show when no category was shown: an empty list of categories,
            // or a load that stopped before the first switch.
            const auto mostraSeNessuna = [&] {
                if (inAttesa && !dataDbf->Recordset()) {
                    dataDbf->Refresh();
                    MostraTabellaTema();
                }
            };
            try {
                RiempiCategorie();
            } catch (...) {
                try {
                    mostraSeNessuna();
                } catch (...) {
                    // the failure of the load is the one said
                }
                throw;
            }
            mostraSeNessuna();
        } else {
            cboCategorieFormDbf->setEnabled(false);
            cboCategorieFormDbf->hide();
        }
        resize(win::TwipsToPixelsX(kLarghezza, this), height());
        loading_ = false;
        win::SetDefaultPointer();
    } catch (...) {
        // The load stops at the failing step; the window is still shown by its opener and
        // the main window stays disabled until the table window closes.
        loading_ = false;
        throw;
    }
}

void frmDbf::MostraTabellaTema() {
    grdDbf->Columns(0).setWidth(4000);
    dataDbf->Recordset()->moveFirst();
    ImpostaColonne(QString());
    ifNumeric = RiempiCboNumeric();
    ToolbarDbf->Buttons(QStringLiteral("grafico")).setEnabled(ifNumeric);
}

void frmDbf::RiempiCategorie() {
    cboCategorieFormDbf->setEnabled(true);
    cboCategorieFormDbf->show();
    // Shared, as every other use of the support database: an exclusive open would lock out
    // any other program, and fail while one holds it.
    auto db = DatabaseAppoggio::Apri();
    data::Recordset rs = db->openQuery(QStringLiteral("qryTutteCategorie"));
    if (rs.recordCount() == 0) {
        cboCategorieFormDbf->setEnabled(false);
        return;
    }
    arrCategorie.clear();
    cboCategorieFormDbf->clear();
    cboCategorieFormDbf->addItem(QStringLiteral("INFORMAZIONI DI BASE"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        arrCategorie.push_back({rs.text(0), rs.text(1), rs.text(2)});
        cboCategorieFormDbf->addItem(rs.text(1));
    }
    db.reset();
    const QString codice = ModPendova::get().strCodiceCategoria;
    int item = 0;
    if (codice != QLatin1String("00")) {
        item = codice.right(3).trimmed().toInt();
        if (item < 0 || item >= cboCategorieFormDbf->count())
            item = 0;
    }
    cboCategorieFormDbf->setCurrentIndex(item);
    cboCategorieFormDbf_Click();
    intCategoriaScelta = cboCategorieFormDbf->currentIndex();
    SetColumnWidths();
}

// --- category switch -------------------------------------------------------------------------

void frmDbf::cboCategorieFormDbf_Click() {
    const int index = cboCategorieFormDbf->currentIndex();
    if (index < 0)
        return;
    const win::HourglassPointer hourglass;
    modTabelle& t = modTabelle::get();
    QString tabella =
        index > 0 ? arrCategorie.at(size_t(index - 1)).at(2) : QStringLiteral("combase");
    if (!strRegioneTema.isEmpty() && tabella != QLatin1String("combase"))
        tabella += strRegioneTema;

    // The new table is read first: a category table that is missing or unreadable leaves
    // the table shown, its filter and the list as they were.
    dataDbf->setDatabaseName(strCartellaTema);
    const QString previousSource = dataDbf->RecordSource();
    dataDbf->setRecordSource(selectTutto(tabella));
    try {
        dataDbf->Refresh();
    } catch (...) {
        dataDbf->setRecordSource(previousSource);
        cboCategorieFormDbf->setCurrentIndex(intCategoriaScelta);
        throw;
    }

    ifNumeric = false;
    intCategoriaScelta = index;
    t.strTabellaCategoria = tabella;
    t.strWhere.clear();
    grdDbf->setBackColor(kColoreSfondoSistema);
    grdDbf->setForeColor(kColoreTestoSistema);
    SetColumnWidths();
    ImpostaColonne(index == 0 ? QStringLiteral("00") : arrCategorie.at(size_t(index - 1)).at(0));

    ifNumeric = RiempiCboNumeric();
    ToolbarDbf->Buttons(QStringLiteral("grafico")).setEnabled(ifNumeric);

    selezionati->setText(QStringLiteral("0"));
    possibili->setText(QString::number(dataDbf->Recordset()->recordCount()));
    AggiornaConteggio();
    dataDbf->Recordset()->moveFirst();
    ToolbarDbf->Buttons(QStringLiteral("Mostra")).setEnabled(false);
}

bool frmDbf::RiempiCboNumeric() {
    cbonumeric->clear();
    const data::Recordset* rs = dataDbf->Recordset();
    if (!rs)
        return false;
    bool any = false;
    for (int i = 0; i < grdDbf->ColumnCount() && i < rs->fieldCount(); ++i) {
        if (TipoNumerico(int(rs->field(i).type))) {
            cbonumeric->addItem(grdDbf->Columns(i).Caption());
            any = true;
        }
    }
    cbonumeric->setCurrentIndex(-1);
    return any;
}

void frmDbf::SetColumnWidths() {
    static const double widths[] = {4300, 1200, 1200, 1100, 1100, 2100};
    for (int i = 0; i < 6 && i < grdDbf->ColumnCount(); ++i)
        grdDbf->Columns(i).setWidth(widths[i]);
    // The widths above are the least a column gets: a name longer than its column widens it.
    AdattaColonne(0, 5);
}

// --- grid events ---------------------------------------------------------------------------

void frmDbf::grdDbf_Click() {
    lblCountSel->setText(QString::number(grdDbf->SelCount()));
    grdDbf->setSelStartCol(-1);
    modTabelle::get().intColonnaSel = -1;
    if (Panel(2).isEmpty())
        setPanel(2, QStringLiteral("Premere CTRL per selezionare più elementi"));
    ToolbarDbf->Buttons(QStringLiteral("sortAsc")).setEnabled(false);
    ToolbarDbf->Buttons(QStringLiteral("sortDec")).setEnabled(false);
    ToolbarDbf->Buttons(QStringLiteral("statistiche")).setEnabled(false);
}

void frmDbf::grdDbf_HeadClick(int ColIndex) {
    modTabelle::get().intColonnaSel = ColIndex;
    ToolbarDbf->Buttons(QStringLiteral("sortAsc")).setEnabled(true);
    ToolbarDbf->Buttons(QStringLiteral("sortDec")).setEnabled(true);
    const data::Recordset* rs = dataDbf->Recordset();
    if (rs && ColIndex >= 0 && ColIndex < rs->fieldCount() &&
        TipoNumerico(int(rs->field(ColIndex).type)))
        ToolbarDbf->Buttons(QStringLiteral("statistiche")).setEnabled(true);
    grdDbf->setSelStartCol(ColIndex);
    grdDbf->setSelEndCol(ColIndex);
    lblCountSel->setText(QStringLiteral("0"));
}

void frmDbf::grdDbf_MouseUp(int Button, int Shift, double X, double Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
    // The grid has applied the click to its selection before it reports the release, so the
    // count is read as it is: adding one for a Ctrl click would count that row twice, and the
    // status text written here is not corrected by the timer.
    modTabelle::get().intColonnaSel = -1;
    AggiornaConteggio();
}

void frmDbf::tmrDbf_Timer() {
    lblCountSel->setText(QString::number(grdDbf->SelCount()));
}

// --- tool bar --------------------------------------------------------------------------------

void frmDbf::ToolbarDbf_ButtonClick(QAction* Button) {
    const QString key = win::ToolBar::Key(Button);
    modTabelle& t = modTabelle::get();
    win::EseguiEvento([&] {
        try {
            QString categoria;
            if (t.strTabellaCategoria != QLatin1String("FF")) {
                ini::get().strTabella = t.strTabellaCategoria;
                categoria = t.strTabellaCategoria.mid(1, 2);
            }
            if (key == QLatin1String("exit")) {
                Unload();
            } else if (key == QLatin1String("sortAsc")) {
                ordina(true, categoria);
            } else if (key == QLatin1String("sortDec")) {
                ordina(false, categoria);
            } else if (key == QLatin1String("Mostra")) {
                mostraTutto(categoria);
            } else if (key == QLatin1String("query")) {
                apriQueryTabella();
            } else if (key == QLatin1String("join")) {
                apriCollegamento();
            } else if (key == QLatin1String("statistiche")) {
                apriStatistiche();
            } else if (key == QLatin1String("grafico")) {
                apriPannelloGrafico();
            } else if (key == QLatin1String("stampa")) {
                stampa();
            } else if (key == QLatin1String("Export")) {
                esporta();
            } else if (key == QLatin1String("onmap")) {
                mostraSuMappa();
            }
        } catch (const AppError& e) {
            // A busy window says so itself and a cancelled dialog says nothing; every other
            // failure is the guard's to show.
            if (e.number() != err::Busy484 && e.number() != err::DialogCancel)
                throw;
            win::SetDefaultPointer();
            if (e.number() == err::Busy484)
                win::MsgBox(e.description(), win::mb::Critical, QStringLiteral("Pendova"));
        }
    });
}

void frmDbf::ordina(bool crescente, const QString& categoria) {
    modTabelle& t = modTabelle::get();
    if (t.intColonnaSel < 0)
        return;
    const int scroll = grdDbf->horizontalScrollBar()->value();
    const win::HourglassPointer hourglass;
    const QString verso = crescente ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString campo = grdDbf->Columns(t.intColonnaSel).DataField();
    QString sql = QStringLiteral("select * from ") + ini::get().strTabella + t.strWhere +
                  QStringLiteral(" Order by [") + campo + QStringLiteral("] ") + verso;
    // Rows of equal value follow their label; a table without a label column is ordered by
    // the chosen column alone instead of failing.
    QStringList chiavi{campo};
    if (dataDbf->Recordset() && dataDbf->Recordset()->fieldIndex(QStringLiteral("label")) >= 0) {
        sql += QStringLiteral(", label ") + verso;
        chiavi << QStringLiteral("label");
    }
    dataDbf->Sort(sql, chiavi, crescente);

    grdDbf->Columns(0).setWidth(4000);
    AdattaColonne(0, 0);
    grdDbf->horizontalScrollBar()->setValue(scroll);
    ToolbarDbf->Buttons(QStringLiteral("sortAsc")).setEnabled(false);
    ToolbarDbf->Buttons(QStringLiteral("sortDec")).setEnabled(false);
    ImpostaColonne(categoria);
    if (TemaComunitaMontana(ini::get().strTabella))
        SetColumnWidths();
    grdDbf->horizontalScrollBar()->setValue(scroll);
    grdDbf_HeadClick(t.intColonnaSel);
}

void frmDbf::mostraTutto(const QString& categoria) {
    modTabelle& t = modTabelle::get();
    // The rows come back where the user had scrolled across the columns, as after a sort.
    const int scroll = grdDbf->horizontalScrollBar()->value();
    const win::HourglassPointer hourglass;
    dataDbf->setRecordSource(selectTutto(ini::get().strTabella));
    dataDbf->Refresh();
    t.strWhere.clear();
    grdDbf->setBackColor(kColoreSfondoSistema);
    grdDbf->setForeColor(kColoreTestoSistema);
    ImpostaColonne(categoria);
    if (TemaComunitaMontana(ini::get().strTabella))
        SetColumnWidths();
    selezionati->setText(QStringLiteral("0"));
    const long count = dataDbf->Recordset()->recordCount();
    possibili->setText(QString::number(count));
    t.intTotRecord = count;
    AggiornaConteggio();
    dataDbf->Recordset()->moveFirst();
    grdDbf->horizontalScrollBar()->setValue(scroll);
    ToolbarDbf->Buttons(QStringLiteral("Mostra")).setEnabled(false);
}

namespace {

std::function<void(QWidget&)>& collegamento() {
    static std::function<void(QWidget&)> apri;
    return apri;
}

} // namespace

void RegistraCollegamento(std::function<void(QWidget& tableWindow)> apri) {
    collegamento() = std::move(apri);
}

void frmDbf::apriCollegamento() {
    win::SetHourglass();
    // A mountain-community layer links to its base information, which the window then shows.
    if (TemaComunitaMontana(Legenda::get().TemaAttivo) && cboCategorieFormDbf->count() > 0 &&
        cboCategorieFormDbf->currentIndex() != 0) {
        cboCategorieFormDbf->setCurrentIndex(0);
        cboCategorieFormDbf_Click();
    }
    if (collegamento())
        collegamento()(*this);
    win::SetDefaultPointer();
}

void frmDbf::apriQueryTabella() {
    win::SetHourglass();
    class queryDbf& builder = queryDbf();
    builder.show();
    builder.raise();
    builder.activateWindow();
    win::SetDefaultPointer();
}

// --- layout and closing ----------------------------------------------------------------------

void frmDbf::Form_Resize() {
    if (isMinimized())
        return;
    const auto px = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    if (height() < px(kAltezzaMinima)) {
        resize(width(), px(kAltezzaMinima));
        return;
    }
    const int w = width();
    const int h = height();
    CoolBar1->setGeometry(0, 0, w, CoolBar1->sizeHint().height());
    const int status = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, h - status, w, status);
    const int top = std::max(CoolBar1->isHidden() ? 0 : CoolBar1->height(),
                             Frame1->isHidden() ? 0 : Frame1->height());
    const int left = win::TwipsToPixelsX(120, this);
    grdDbf->setGeometry(left, top + 2, std::max(0, w - 2 * left),
                        std::max(0, h - top - 4 - status));
}

void frmDbf::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    win::EseguiEvento([this] { Form_Resize(); });
}

void frmDbf::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}

void frmDbf::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void frmDbf::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmDbf::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    tmrDbf->stop();
    if (queryDbfLoaded())
        Unload_queryDbf();
    // However the window closes, the main window and its table button come back.
    AbilitaFinestraPrincipale(true);
    if (FinestraPrincipale* main = PrincipaleSeEsiste())
        main->AbilitaPulsante(QStringLiteral("dbf"), true);
    grdDbf->setDataSource(nullptr);
    dataDbf->Close();
    dataDbf->setRecordSource(QString());
    dataDbf->setDatabaseName(QString());
    AttivaFinestraPrincipale();
}

} // namespace pdv
