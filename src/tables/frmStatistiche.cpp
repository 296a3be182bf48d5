#include "tables/frmStatistiche.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QThread>

#include "platform/win/ControlUnits.h"
#include "platform/data/Recordset.h"
#include "platform/win/EscapeKey.h"
#include "platform/base/AppError.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/SingleWindow.h"
#include "services/ini.h"
#include "tables/ComuniTabelle.h"
#include "tables/frmDbf.h"
#include "tables/modTabelle.h"

namespace pdv {
namespace {

win::SingleWindow<class frmStatistiche>& instance() {
    static win::SingleWindow<class frmStatistiche> window;
    return window;
}

constexpr double kLarghezzaMinima = 4790;
constexpr double kAltezza = 3360;
constexpr double kColonna0 = 1500;
constexpr double kColonnaValori = 3000;
constexpr long kSfondoNomi = 0xC0DCC0;

} // namespace

// --- WaitForStat -----------------------------------------------------------------------------

int& WaitForStat::AttesaMs() {
    static int ms = 3000;
    return ms;
}

WaitForStat::WaitForStat() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("WaitForStat"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Calcolo statistiche..."));
    Label1 = new QLabel(QStringLiteral("Le statistiche saranno calcolate su "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbl_totCampi = new QLabel(QStringLiteral("0"), this);
    lbl_totCampi->setObjectName(QStringLiteral("lbl_totCampi"));
    Label3 = new QLabel(QStringLiteral(" campi."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    lbl_icurCampo = new QLabel(QStringLiteral("0"), this);
    lbl_icurCampo->setObjectName(QStringLiteral("lbl_icurCampo"));
    lbl_Campo = new QLabel(this);
    lbl_Campo->setObjectName(QStringLiteral("lbl_Campo"));

    Label1->move(win::TwipsToPixelsX(1140, this), win::TwipsToPixelsY(30, this));
    Label1->adjustSize();
    lbl_totCampi->move(Label1->x() + Label1->width(), Label1->y());
    lbl_totCampi->setMinimumWidth(win::TwipsToPixelsX(390, this));
    lbl_totCampi->adjustSize();
    Label3->move(lbl_totCampi->x() + lbl_totCampi->width(), Label1->y());
    Label3->adjustSize();
    ProgressBar1->setGeometry(win::TwipsToPixelsX(1170, this), win::TwipsToPixelsY(360, this),
                              win::TwipsToPixelsX(4365, this), win::TwipsToPixelsY(375, this));
    lbl_icurCampo->move(win::TwipsToPixelsX(1170, this), win::TwipsToPixelsY(780, this));
    lbl_icurCampo->hide();
    lbl_Campo->move(win::TwipsToPixelsX(1700, this), win::TwipsToPixelsY(780, this));
    lbl_Campo->hide();
    resize(win::TwipsToPixelsX(5595, this), win::TwipsToPixelsY(1110, this));
}

void WaitForStat::Form_Resize() {
    win::CentraSulloSchermo(*this);
}

void WaitForStat::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// --- frmStatistiche --------------------------------------------------------------------------

class frmStatistiche& frmStatistiche() {
    return instance().get([](class frmStatistiche& w) { w.Form_Load(); });
}

class frmStatistiche* frmStatisticheIfLoaded() {
    return instance().loaded();
}

void Unload_frmStatistiche() {
    instance().unload();
}

frmStatistiche::frmStatistiche() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmStatistiche"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Statistiche"));
    flxgrdStat = new grid::FlexGrid(this);
    flxgrdStat->setObjectName(QStringLiteral("flxgrdStat"));
    flxgrdStat->setRows(9);
    flxgrdStat->setCols(2);
    flxgrdStat->setFixedRows(1);
    flxgrdStat->setFixedCols(1);
    flxgrdStat->setGeometry(win::TwipsToPixelsX(90, this), win::TwipsToPixelsY(45, this),
                            win::TwipsToPixelsX(4575, this), win::TwipsToPixelsY(2610, this));
    cmdOk = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(win::TwipsToPixelsX(3420, this), win::TwipsToPixelsY(2565, this),
                       win::TwipsToPixelsX(1170, this), win::TwipsToPixelsY(345, this));
    connect(cmdOk, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmdOk_Click(); }); });
    resize(win::TwipsToPixelsX(4740, this), win::TwipsToPixelsY(2985, this));
}

frmStatistiche::~frmStatistiche() {
    instance().forget(this);
    Form_Unload();
}

void frmStatistiche::Form_Load() {
    modTabelle& t = modTabelle::get();
    // Every run decides afresh: an earlier success must not show an empty window.
    t.bolStatOk = false;
    colonne_.clear();
    AbilitaFinestraPrincipale(false);
    if (class frmDbf* table = frmDbfIfLoaded())
        table->setEnabled(false);

    if (t.intColonnaSel < 0) {
        auto wait = std::make_unique<WaitForStat>();
        if (class frmDbf* table = frmDbfIfLoaded())
            win::SetOwner(*wait, table);
        wait->show();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < WaitForStat::AttesaMs()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        CalcolaStatistiche(t.strTabellaCategoria);
        (void)wait; // the wait window goes with the computation
    } else {
        CalcolaStatistiche(t.strTabellaCategoria);
    }
    if (t.bolStatOk)
        CreateFlexStat();
}

void frmStatistiche::CalcolaStatistiche(const QString& table) {
    modTabelle& t = modTabelle::get();
    if (table != QLatin1String("FF"))
        ini::get().strTabella = table;
    class frmDbf& dbf = frmDbf();
    const data::Recordset* rs = dbf.dataDbf->Recordset();
    if (!rs)
        throw AppError(91, QStringLiteral("Nessuna tabella aperta."));

    if (t.intColonnaSel >= 0) {
        const int i = t.intColonnaSel;
        if (i >= rs->fieldCount() || !TipoNumerico(int(rs->field(i).type))) {
            t.bolStatOk = false;
            win::MsgBox(QStringLiteral("La colonna selezionata non contiene numeri.\r\n"
                                       "Impossibile calcolare le statistiche."),
                        win::mb::Exclamation, QStringLiteral("Pendova"));
            return;
        }
        colonne_.push_back({dbf.grdDbf->Columns(i).Caption().toUpper(),
                            pdv::CalcolaStatistiche(*rs, i)});
    } else {
        // Every numeric column that the grid shows, one value column each.
        std::vector<int> campi;
        for (int i = 0; i < rs->fieldCount() && i < dbf.grdDbf->ColumnCount(); ++i) {
            if (TipoNumerico(int(rs->field(i).type)) && dbf.grdDbf->Columns(i).Visible())
                campi.push_back(i);
        }
        WaitForStat* wait = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<WaitForStat*>(w); candidate && candidate->isVisible())
                wait = candidate;
        }
        if (wait) {
            wait->lbl_totCampi->setText(QString::number(campi.size()));
            wait->ProgressBar1->setRange(0, int(campi.size()));
            wait->repaint();
        }
        int n = 0;
        for (int i : campi) {
            colonne_.push_back({dbf.grdDbf->Columns(i).Caption().toUpper(),
                                pdv::CalcolaStatistiche(*rs, i)});
            if (wait) {
                wait->ProgressBar1->setValue(++n);
                QCoreApplication::processEvents();
            }
        }
    }
    t.bolStatOk = !colonne_.empty();
}

void frmStatistiche::CreateFlexStat() {
    class frmDbf& dbf = frmDbf();
    setWindowTitle(QStringLiteral("Statistiche su ") + dbf.windowTitle().toUpper());
    const double larghezza = RiempiGriglia(*flxgrdStat, colonne_);
    resize(win::TwipsToPixelsX(larghezza + 300, this), height());
    Form_Resize();
}

double frmStatistiche::RiempiGriglia(grid::FlexGrid& g, const std::vector<Colonna>& colonne) {
    g.setRedraw(false);
    g.setCols(1 + int(std::max<size_t>(1, colonne.size())));
    g.setRows(9);
    const QStringList nomi = NomiStatistiche();
    // The captions stand in bold: the column is widened where a font would clip them.
    QFont bold = g.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int testo = 0;
    for (const QString& nome : nomi)
        testo = std::max(testo, fm.horizontalAdvance(nome) + 10);
    g.setColWidth(0, std::max(kColonna0, win::PixelsToTwipsX(testo, &g)));
    for (int r = 1; r <= 8; ++r) {
        g.setCellBackColorAt(r, 0, kSfondoNomi);
        g.setCellFontBoldAt(r, 0, true);
        g.setCellAlignmentAt(r, 0, 7);
        g.setTextMatrix(r, 0, nomi.at(r - 1));
    }
    double larghezza = g.ColWidth(0);
    const QFontMetrics intestazione(g.font());
    for (size_t c = 0; c < colonne.size(); ++c) {
        const int col = int(c) + 1;
        // The heading is read whole: a caption longer than the column widens it.
        const double titolo =
            win::PixelsToTwipsX(intestazione.horizontalAdvance(colonne[c].caption) + 16, &g);
        const double w = std::max(kColonnaValori, titolo);
        g.setColWidth(col, w);
        larghezza += w;
        g.setCellAlignmentAt(0, col, 4);
        g.setTextMatrix(0, col, colonne[c].caption);
        const QStringList testi = TestiStatistiche(colonne[c].stat);
        for (int r = 1; r <= 8; ++r)
            g.setTextMatrix(r, col, testi.at(r - 1));
    }
    g.setRedraw(true);
    return larghezza;
}

void frmStatistiche::Form_Resize() {
    if (isMinimized() || isMaximized())
        return;
    const int h = win::TwipsToPixelsY(kAltezza, this);
    const int minW = win::TwipsToPixelsX(kLarghezzaMinima, this);
    if (width() < minW || height() != h) {
        resize(std::max(width(), minW), h);
        return; // the resize lays the window out again
    }
    const int w = width();
    const int margin = win::TwipsToPixelsX(150, this);
    flxgrdStat->setGeometry(win::TwipsToPixelsX(20, this), win::TwipsToPixelsY(45, this),
                            w - margin, h - win::TwipsToPixelsY(45 + 750, this));
    if (flxgrdStat->Cols() == 2) {
        const int inside = flxgrdStat->width() - 2 * flxgrdStat->frameWidth() - 2;
        flxgrdStat->setColWidth(
            1, std::max(0.0, win::PixelsToTwipsX(inside, this) - flxgrdStat->ColWidth(0)));
    }
    cmdOk->move(w - cmdOk->width() - margin, h - cmdOk->height() - win::TwipsToPixelsY(100, this));
}

void frmStatistiche::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    win::EseguiEvento([this] { Form_Resize(); });
}

void frmStatistiche::cmdOk_Click() {
    Unload();
}

void frmStatistiche::keyPressEvent(QKeyEvent* event) {
    if (!win::CloseOnEscape(*this, event))
        QWidget::keyPressEvent(event);
}

void frmStatistiche::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void frmStatistiche::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmStatistiche::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    // The table window keeps the main window disabled while it is open.
    if (class frmDbf* table = frmDbfIfLoaded()) {
        table->setEnabled(true);
        AbilitaFinestraPrincipale(false);
    }
}

} // namespace pdv
