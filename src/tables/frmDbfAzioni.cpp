// The table window's actions on its rows: statistics, the chart panel and chart builder, the
// export to dBase, the report hand-off and the rows shown on the map.

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <random>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Recordset.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/Printers.h"
#include "services/DefinizioneReport.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "tables/ComuniTabelle.h"
#include "tables/EsportaDbf.h"
#include "tables/StatisticheDescrittive.h"
#include "tables/frmChart.h"
#include "tables/frmDbf.h"
#include "tables/frmStatistiche.h"
#include "tables/modTabelle.h"

namespace pdv {
namespace {

const QString kTitolo = QStringLiteral("Pendova");

bool campoDummy(const QString& name) {
    return name.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) == 0;
}

// The fields of `table` in their own order, "DUMMY" left out in any case.
QStringList campiSenzaDummy(data::Database& db, const QString& table) {
    QStringList names;
    for (const data::FieldDef& f : db.tableDef(table)) {
        if (!campoDummy(f.name))
            names << f.name;
    }
    return names;
}

QString elencoCampi(const QStringList& names) {
    QStringList quoted;
    for (const QString& n : names)
        quoted << data::quoteIdentifier(n);
    return quoted.join(',');
}

// The pie's colours: one fixed sequence per run of the program, as the user saw it before.
std::minstd_rand& generatore() {
    static std::minstd_rand gen;
    return gen;
}

int componenteCasuale() {
    std::uniform_real_distribution<double> r(0.0, 1.0);
    return std::min(255, int(255 * r(generatore()) + 1));
}

} // namespace

// --- the chart panel -----------------------------------------------------------------------

void frmDbf::costruisciPannelloGrafico() {
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setToolTip(QStringLiteral("Tenere premuto il tasto CTRL per selezionare più righe"));
    auto* row = new QHBoxLayout(Frame1);
    row->setContentsMargins(6, 3, 6, 3);
    auto* titolo = new QLabel(QStringLiteral("Selezionare gli elementi dalla griglia "), Frame1);
    titolo->setObjectName(QStringLiteral("Frame1Caption"));
    row->addWidget(titolo);
    optDimen[0] = new QRadioButton(QStringLiteral("&2D"), Frame1);
    optDimen[0]->setObjectName(QStringLiteral("optDimen_0"));
    optDimen[0]->setToolTip(QStringLiteral("Grafico bidimensionale"));
    optDimen[0]->setChecked(true);
    optDimen[1] = new QRadioButton(QStringLiteral("&3D"), Frame1);
    optDimen[1]->setObjectName(QStringLiteral("optDimen_1"));
    optDimen[1]->setToolTip(QStringLiteral("Grafico tridimensionale"));
    row->addWidget(optDimen[0]);
    row->addWidget(optDimen[1]);
    cboTipo->setToolTip(QStringLiteral("Scegliere il tipo di grafico"));
    cbonumeric->setToolTip(
        QStringLiteral("Selezionare un'indicatore in base al quale si desidera avere il grafico"));
    cbonumeric->setMinimumContentsLength(16);
    cbonumeric->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row->addWidget(cboTipo);
    row->addWidget(cbonumeric, 1);
    cmdGrafico = new QPushButton(QStringLiteral("&Mostra grafico"), Frame1);
    cmdGrafico->setObjectName(QStringLiteral("cmdGrafico"));
    cmdGrafico->setToolTip(QStringLiteral(
        "Scegliere al massimo 10 elementi dalla griglia e un'indicatore per ottenere un grafico."));
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), Frame1);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    row->addWidget(cmdGrafico);
    row->addWidget(cmdChiudi);
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Tenere premuto il tasto CTRL per selezionare più righe"));
    row->addWidget(Image1); // its picture comes when the panel first opens
    lblCountSel->setMinimumWidth(30);
    lblCountSel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(lblCountSel);

    for (int i = 0; i < 2; ++i) {
        connect(optDimen[i], &QRadioButton::clicked, this,
                [this, i] { win::EseguiEvento([this, i] { optDimen_Click(i); }); });
    }
    connect(cmdGrafico, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmdGrafico_Click(); }); });
    connect(cmdChiudi, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmdChiudi_Click(); }); });
}

void frmDbf::layoutPannelloGrafico() {
    Frame1->adjustSize();
    Frame1->setGeometry(
        win::TwipsToPixelsX(120, this), win::TwipsToPixelsY(10, this),
        std::max(Frame1->minimumSizeHint().width(), width() - win::TwipsToPixelsX(240, this)),
        Frame1->sizeHint().height());
}

void frmDbf::RiempiCboTipo() {
    // The types the chosen dimension can draw: a pie has no three-dimensional form.
    cboTipo->clear();
    cboTipo->addItems({QStringLiteral("Barre"), QStringLiteral("Linee"), QStringLiteral("Aree"),
                       QStringLiteral("Step")});
    if (optDimen[0]->isChecked())
        cboTipo->addItem(QStringLiteral("Torta"));
    cboTipo->setCurrentIndex(0);
}

void frmDbf::apriPannelloGrafico() {
    const win::HourglassPointer hourglass;
    RiempiCboTipo();
    // The information picture is looked up in the desktop's icon theme, which reads its
    // folders the first time: once the panel is asked for, not while every table opens.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    grdDbf->setAllowRowSizing(false);
    ToolbarDbf->hide();
    CoolBar1->hide();
    // Every control of the panel stays in sight: a narrower window widens to hold it, as far
    // as its screen allows.
    const int needed = Frame1->sizeHint().width() + win::TwipsToPixelsX(240, this);
    if (width() < needed) {
        const QScreen* s = screen();
        resize(s ? std::min(needed, s->availableGeometry().width()) : needed, height());
    }
    layoutPannelloGrafico();
    Frame1->show();
    Frame1->raise();
    if (cbonumeric->count() > 0)
        cbonumeric->setCurrentIndex(0);
    Form_Resize();
}

void frmDbf::optDimen_Click(int Index) {
    (void)Index;
    RiempiCboTipo();
}

void frmDbf::cmdGrafico_Click() {
    const long selected = grdDbf->SelCount();
    if (cbonumeric->currentIndex() < 0) {
        win::MsgBox(QStringLiteral("Nessun indicatore selezionato."), win::mb::Information,
                    kTitolo);
    } else if (selected > 10) {
        win::MsgBox(QStringLiteral("Attenzione: selezionare massimo 10 elementi"),
                    win::mb::Information, kTitolo);
    } else if (selected >= 1) {
        DisegnaGrafico(optDimen[0]->isChecked());
    } else {
        win::MsgBox(QStringLiteral("Nessun elemento selezionato."), win::mb::Information, kTitolo);
    }
}

void frmDbf::cmdChiudi_Click() {
    ToolbarDbf->show();
    CoolBar1->show();
    Frame1->hide();
    grdDbf->setAllowRowSizing(true);
    setEnabled(true);
    Form_Resize();
}

void frmDbf::DisegnaGrafico(bool dueDimensioni) {
    data::Recordset* rs = dataDbf->Recordset();
    if (!rs)
        return;
    strCampoGrafico.clear();
    for (int i = 0; i < grdDbf->ColumnCount(); ++i) {
        if (grdDbf->Columns(i).Caption() == cbonumeric->currentText()) {
            strCampoGrafico = grdDbf->Columns(i).DataField();
            break;
        }
    }
    const int campo = rs->fieldIndex(strCampoGrafico);
    if (campo < 0)
        throw AppError(3265, QStringLiteral("Campo non trovato: ") + cbonumeric->currentText());
    const std::vector<long> righe = grdDbf->SelBookmarks();
    const int n = int(righe.size());
    const int tipo = cboTipo->currentIndex();
    const bool torta = tipo == 4 && dueDimensioni;
    // A refused pie leaves nothing behind: the checks come before any window is made.
    if (torta && n > 5) {
        win::MsgBox(
            QStringLiteral("E' possibile visualizzare al massimo 5 valori contemporaneamente"),
            win::mb::Information, kTitolo);
        return;
    }

    // Every chart starts from a fresh window and the control's own settings.
    if (frmChartIfLoaded())
        Unload_frmChart();
    class frmChart& win = frmChart();
    chart::ChartControl& c = *win.MSChart1;
    c.setShowLegend(true);
    static const int tipi2d[] = {chart::ChartControl::Bar2d, chart::ChartControl::Line2d,
                                 chart::ChartControl::Area2d, chart::ChartControl::Step2d,
                                 chart::ChartControl::Pie2d};
    static const int tipi3d[] = {chart::ChartControl::Bar3d, chart::ChartControl::Line3d,
                                 chart::ChartControl::Area3d, chart::ChartControl::Step3d,
                                 chart::ChartControl::Bar3d};
    const int t = std::clamp(tipo, 0, 4);
    c.setChartType(dueDimensioni ? tipi2d[t] : tipi3d[t]);
    const bool serieInRighe = t == 0 || torta || (t == 4 && !dueDimensioni);
    c.setSeriesInRows(serieInRighe);
    c.setLegendVisible(serieInRighe);

    c.setColumnCount(1);
    c.setRowCount(n);
    const int label = rs->fieldIndex(QStringLiteral("Label"));
    double somma = 0;
    for (int i = 1; i <= n; ++i) {
        rs->setAbsolutePosition(righe[size_t(i - 1)]);
        const QVariant v = rs->value(campo);
        const double valore = v.isNull() ? 0.0 : v.toDouble();
        c.SetValue(i, 1, valore);
        somma += valore;
        c.setRow(i);
        c.setColumn(1);
        c.setRowLabel(label >= 0 ? rs->text(label) : QString());
        c.setColumnLabel(QString());
    }
    if (torta) {
        const chart::DataPointLabel stile = frmChart::StileEtichettaTorta(true);
        for (int i = 1; i <= n; ++i) {
            c.SetSeriesDataPointLabel(i, stile);
            const int r = componenteCasuale();
            const int g = componenteCasuale();
            const int b = componenteCasuale();
            c.SetSeriesFill(i, r, g, b);
        }
        win.Frame1->show();
    }
    c.setLegendLocation(6);
    c.setLegendFontSize(8);
    win.lbl_indice->setText(cbonumeric->currentText() + QStringLiteral(": ") +
                            TestoStatistica(somma));
    win.lbl_indice->adjustSize();
    win.txt_ctrl->setVisible(!dueDimensioni);
    setEnabled(false);
    win::ShowOwned(win, this);
    win.Form_Resize();
}

// --- statistics ------------------------------------------------------------------------------

void frmDbf::apriStatistiche() {
    modTabelle& t = modTabelle::get();
    setEnabled(false);
    const data::Recordset* rs = dataDbf->Recordset();
    if (!rs || rs->recordCount() < 2) {
        win::MsgBox(QStringLiteral("Numero di elementi insufficienti."), win::mb::Information,
                    kTitolo);
        setEnabled(true);
        return;
    }
    if (!ifNumeric) {
        win::MsgBox(QStringLiteral("Impossibile eseguire statistiche.\r\nLa corrente collezione di "
                                   "dati non presenta informazioni di tipo numerico."),
                    win::mb::Information, kTitolo);
        setEnabled(true);
        return;
    }
    const win::HourglassPointer hourglass;
    try {
        class frmStatistiche& stat = frmStatistiche();
        if (!t.bolStatOk) {
            Unload_frmStatistiche();
            return;
        }
        win::ShowOwned(stat, this);
    } catch (...) {
        // Whatever failed, nothing stays disabled behind a window that is not there.
        if (frmStatisticheIfLoaded())
            Unload_frmStatistiche();
        setEnabled(true);
        throw;
    }
}

// --- export ----------------------------------------------------------------------------------

void frmDbf::esporta() {
    win::FileDialogOptions o;
    o.flags = 1030;
    o.cancelError = true;
    o.title = QStringLiteral("Esporta tabella");
    o.filter = QStringLiteral("Formato dbf (*.dbf)|*.dbf");
    o.defaultExt = QStringLiteral("dbf");
    const win::FileDialogResult r = win::ShowSaveDialog(o);
    QString path = r.fileName;
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        path += QStringLiteral(".dbf");
    // The program's own tables stay as they are: a layer's table that lost rows would no
    // longer match its shapes.
    QStringList tabelle;
    map::MapControl& mappa = Principale().MapMain();
    for (long i = 0; i < mappa.Layers().Count(); ++i) {
        QString file = mappa.Layers(int(i)).File();
        if (file.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
            file.chop(4);
        tabelle << file + QStringLiteral(".dbf");
    }
    tabelle << dataDbf->DatabaseName() + QLatin1Char('/') + ini::get().strTabella +
                   QStringLiteral(".dbf");
    if (DestinazioneProtetta(path, tabelle)) {
        win::MsgBox(QStringLiteral("Impossibile esportare in ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(": il file è una tabella di Pendova (di un tema o dei dati "
                                       "del programma) e non può essere sostituito.\r\nScegliere "
                                       "un altro nome o un'altra cartella."),
                    win::mb::Exclamation, kTitolo);
        return;
    }
    const win::HourglassPointer hourglass;
    QString avviso;
    try {
        // The window's own database has the shown table read in already.
        if (data::Database* db = dataDbf->Database();
            db && db->kind() == data::Database::Kind::DBase && !db->readOnly())
            avviso =
                EsportaTabellaDbf(*db, ini::get().strTabella, modTabelle::get().strWhere, path);
        else
            avviso = EsportaTabellaDbf(dataDbf->DatabaseName(), ini::get().strTabella,
                                       modTabelle::get().strWhere, path);
    } catch (const AppError& e) {
        win::SetDefaultPointer();
        // The export says what failed, in Italian, on the file the user chose.
        win::MsgBox(e.description(), win::mb::Critical, kTitolo);
        return;
    }
    win::SetDefaultPointer();
    QString testo =
        QStringLiteral("File esportato con successo in ") + QDir::toNativeSeparators(path);
    if (!avviso.isEmpty())
        testo += QStringLiteral("\r\n\r\n") + avviso;
    win::MsgBox(testo, win::mb::Information, kTitolo);
}

// --- report hand-off -------------------------------------------------------------------------

QString frmDbf::BuildSelectSql(const QString& folder, const QString& table, QString& recordSource) {
    QString filtro;
    const qsizetype where = recordSource.toUpper().indexOf(QLatin1String("WHERE"));
    if (where >= 0)
        filtro = recordSource.mid(where).trimmed();
    auto db = data::Database::open(folder, QStringLiteral("DBASE IV"));
    const QString sql = QStringLiteral("SELECT ") + elencoCampi(campiSenzaDummy(*db, table)) +
                        QStringLiteral(" from [") + table + QStringLiteral("] ") + filtro;
    db->close();
    recordSource = sql;
    return sql;
}

void frmDbf::stampa() {
    if (!win::PrinterInstalled()) {
        win::MsgBox(QStringLiteral("Non è installata alcuna stampante. Impossibile visualizzare "
                                   "il preview di stampa"),
                    win::mb::Information, kTitolo);
        return;
    }
    // The report shows the table the window shows (a category table too), with its filter.
    const QString folder = dataDbf->DatabaseName();
    const QString tabella = ini::get().strTabella;
    bool pronta = false;
    {
        // The pointer comes back however the build ends, an error included.
        const win::HourglassPointer hourglass;
        QString source = dataDbf->RecordSource();
        const QString sql = BuildSelectSql(folder, tabella, source);
        pronta = CreaTempRpt(folder, tabella + QStringLiteral(".dbf"), sql);
    }
    if (!pronta) {
        // TempRpt still holds an earlier report: showing it would pass it off as this one.
        win::MsgBox(QStringLiteral("Impossibile preparare la stampa della tabella."),
                    win::mb::Critical, kTitolo);
        return;
    }
    // Writes the report definition and shows the report window when one is registered.
    const win::HourglassPointer hourglass;
    ScriviTempRptVrd();
}

// --- rows on the map -------------------------------------------------------------------------

QString frmDbf::EspressioneRiga() const {
    const data::Recordset* rs = dataDbf->Recordset();
    if (!rs || rs->fieldCount() == 0 || rs->eof() || rs->bof())
        return QString();
    const QVariant v = rs->value(0);
    if (v.isNull())
        return QString();
    const QString campo = data::quoteIdentifier(grdDbf->Columns(0).DataField());
    if (int(rs->field(0).type) == 10)
        return campo + QStringLiteral(" = '") + RaddoppiaApici(v.toString()) + QLatin1Char('\'');
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return campo + QStringLiteral(" = '") + RaddoppiaApici(v.toString()) + QLatin1Char('\'');
    // Full precision, in the engine's notation (a decimal point, no grouping).
    return campo + QStringLiteral(" = ") + QString::number(d, 'g', 17);
}

void frmDbf::EvidenziaSuMappa(const QString& expression) {
    LasciaRidisegnare();
    AttivaFinestraPrincipale();
    LasciaRidisegnare();
    if (expression.isEmpty())
        return;
    const QString tema = Legenda::get().TemaAttivo;
    const QString quattro = tema.left(4).toUpper();
    const QString layer = (quattro == QLatin1String("COMM") || quattro == QLatin1String("CMON"))
                              ? tema
                              : ini::get().strTabella;
    map::LayerObj& l = Principale().MapMain().Layers(layer);
    std::optional<map::FoundShape> shape = l.Find(expression);
    while (shape) {
        bolTrovato = true;
        MostraElementoTrovato(*shape, 7, true);
        shape = l.FindNext();
    }
}

void frmDbf::mostraSuMappa() {
    bolTrovato = false;
    data::Recordset* rs = dataDbf->Recordset();
    if (!rs)
        return;
    if (grdDbf->SelCount() == 0)
        grdDbf->AddSelBookmark(grdDbf->Bookmark() >= 0 ? grdDbf->Bookmark() : 0);
    const std::vector<long> righe = grdDbf->SelBookmarks();
    AttivaFinestraPrincipale();
    hide();
    // The table window comes back whatever happens on the map.
    struct Ripristina {
        frmDbf* w;
        ~Ripristina() {
            w->show();
            w->raise();
        }
    } ripristina{this};
    for (long riga : righe) {
        rs->setAbsolutePosition(riga);
        EvidenziaSuMappa(EspressioneRiga());
    }
    if (!bolTrovato) {
        show();
        // The table window is still open: the main window stays disabled, as after every
        // other way this action ends.
        win::MsgBox(QStringLiteral("Nessun elemento valido su cui fare la ricerca"),
                    win::mb::Information, kTitolo);
    }
    AttivaFinestraPrincipale();
}

} // namespace pdv
