#include "tables/frmChart.h"

#include <QCloseEvent>

#include "platform/win/ControlUnits.h"
#include "platform/legend/LegendControl.h"
#include "platform/base/AppError.h"
#include "platform/win/Clipboard.h"
#include "platform/win/ColorFontDialog.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Printers.h"
#include "platform/win/SingleWindow.h"
#include "services/FinestraPrincipale.h"
#include "services/Utility.h"
#include "tables/ComuniTabelle.h"
#include "tables/frmDbf.h"

namespace pdv {
namespace {

win::SingleWindow<class frmChart>& instance() {
    static win::SingleWindow<class frmChart> window;
    return window;
}

std::function<bool(class frmChart&)>& paginaGrafico() {
    static std::function<bool(class frmChart&)> apri;
    return apri;
}

} // namespace

void RegistraPaginaGrafico(std::function<bool(class frmChart&)> apri) {
    paginaGrafico() = std::move(apri);
}

class frmChart& frmChart() {
    return instance().get([](class frmChart& w) { w.Form_Load(); });
}

class frmChart* frmChartIfLoaded() {
    return instance().loaded();
}

void Unload_frmChart() {
    instance().unload();
}

chart::DataPointLabel frmChart::StileEtichettaTorta(bool percentuali) {
    chart::DataPointLabel l;
    l.locationType = 7;
    l.fontName = QStringLiteral("Arial");
    l.fontSize = 12;
    l.fontStyle = 1;
    l.component = percentuali ? 2 : 1;
    l.percentFormat = QStringLiteral("0%");
    // Each slice shows its own value in the user's locale, with the decimals it has.
    l.valueFormat = QStringLiteral("#");
    return l;
}

frmChart::frmChart() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmChart"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Pendova - Grafici"));
    MSChart1 = new chart::ChartControl(this);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    lbl_indice = new QLabel(this);
    lbl_indice->setObjectName(QStringLiteral("lbl_indice"));
    txt_ctrl = new QLineEdit(QStringLiteral("(CTRL per modificare la prospettiva)"), this);
    txt_ctrl->setObjectName(QStringLiteral("txt_ctrl"));
    txt_ctrl->setReadOnly(true);
    txt_ctrl->setFrame(false);
    txt_ctrl->setFocusPolicy(Qt::NoFocus);
    txt_ctrl->resize(txt_ctrl->fontMetrics().horizontalAdvance(txt_ctrl->text()) + 12,
                     txt_ctrl->sizeHint().height());
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Option1[0] = new QRadioButton(QStringLiteral("Percentuali"), Frame1);
    Option1[1] = new QRadioButton(QStringLiteral("Valori"), Frame1);
    Option1[0]->setObjectName(QStringLiteral("Option1_0"));
    Option1[1]->setObjectName(QStringLiteral("Option1_1"));
    Option1[0]->setChecked(true);
    Option1[0]->move(8, 8);
    Option1[0]->adjustSize();
    Option1[1]->move(Option1[0]->x() + Option1[0]->width() + 16, 8);
    Option1[1]->adjustSize();
    Frame1->resize(Option1[1]->x() + Option1[1]->width() + 8, Option1[0]->height() + 16);
    Frame1->hide();
    cmd_preview = new QPushButton(QStringLiteral("&Stampa"), this);
    cmd_preview->setObjectName(QStringLiteral("cmd_preview"));
    cmd_chiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmd_chiudi->setObjectName(QStringLiteral("cmd_chiudi"));
    for (QPushButton* b : {cmd_preview, cmd_chiudi})
        b->resize(win::TwipsToPixelsX(1300, this), win::TwipsToPixelsY(375, this));

    connect(cmd_chiudi, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmd_chiudi_Click(); }); });
    connect(cmd_preview, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmd_preview_Click(); }); });
    for (int i = 0; i < 2; ++i) {
        connect(Option1[i], &QRadioButton::clicked, this,
                [this, i] { win::EseguiEvento([this, i] { Option1_Click(i); }); });
    }
    connect(MSChart1, &chart::ChartControl::SeriesSelected, this,
            [this](int s, int f) {
                win::EseguiEvento([=, this] { MSChart1_SeriesSelected(s, f); });
            });
    resize(win::TwipsToPixelsX(9000, this), win::TwipsToPixelsY(6500, this));
}

frmChart::~frmChart() {
    instance().forget(this);
    Form_Unload();
}

void frmChart::Form_Load() {
    QString caption;
    if (FinestraPrincipale* main = PrincipaleSeEsiste()) {
        const int active = main->MapLegend1().ActiveEntry();
        if (active >= 0)
            caption = main->MapLegend1().EntryCaption(active);
    }
    setWindowTitle(QStringLiteral("Pendova - ") + caption);
}

void frmChart::Form_Resize() {
    if (isMinimized() || layingOut_)
        return;
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    const auto y = [this](double t) { return win::TwipsToPixelsY(t, this); };
    if (width() < x(6000) || height() < y(4300)) {
        resize(std::max(width(), x(6000)), std::max(height(), y(4300)));
        return; // laid out again by that resize
    }
    layingOut_ = true;
    if (!isMaximized() && isVisible())
        win::CentraSulloSchermo(*this);
    layingOut_ = false;
    const class frmDbf* dbf = frmDbfIfLoaded();
    const bool tre = dbf && dbf->optDimen[1] && dbf->optDimen[1]->isChecked();
    txt_ctrl->setVisible(tre);
    const int w = width();
    const int h = height();
    lbl_indice->move(x(100), y(100));
    lbl_indice->adjustSize();
    MSChart1->setGeometry(x(100), y(450), w - x(300), h - y(1500));
    cmd_chiudi->move(w - x(1500), h - y(1000));
    cmd_preview->move(w - x(3000), h - y(1000));
    Frame1->move(w - x(6000), h - y(1090));
    txt_ctrl->move(MSChart1->x() + MSChart1->width() - txt_ctrl->width() - x(50),
                   cmd_chiudi->y() - txt_ctrl->height() - y(200));
    // The hint stands under the chart, not over its last category labels: the plot ends
    // above it.
    if (tre)
        MSChart1->resize(MSChart1->width(),
                         std::max(0, txt_ctrl->y() - win::TwipsToPixelsY(30, this) - MSChart1->y()));
}

void frmChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    win::EseguiEvento([this] { Form_Resize(); });
}

void frmChart::Option1_Click(int Index) {
    const chart::DataPointLabel style = StileEtichettaTorta(Index == 0);
    for (int i = 1; i <= MSChart1->SeriesCount(); ++i)
        MSChart1->SetSeriesDataPointLabel(i, style);
}

void frmChart::MSChart1_SeriesSelected(int Series, int MouseFlags) {
    (void)MouseFlags;
    const QColor current = MSChart1->SeriesColor(Series);
    const int colore = current.red() | (current.green() << 8) | (current.blue() << 16);
    const win::ColorDialogResult r = win::ShowColorDialog(colore);
    // A cancelled dialog changes nothing.
    if (!r.accepted)
        return;
    MSChart1->SetSeriesFill(Series, ComponenteColore(r.color, 1), ComponenteColore(r.color, 2),
                            ComponenteColore(r.color, 3));
}

void frmChart::cmd_preview_Click() {
    if (!win::PrinterInstalled()) {
        win::MsgBox(QStringLiteral("Non è installata alcuna stampante. Impossibile visualizzare "
                                   "il preview di stampa"),
                    win::mb::Critical, QStringLiteral("Pendova"));
        return;
    }
    win::ClearClipboard();
    MSChart1->EditCopy();
    auto& apri = paginaGrafico();
    if (!apri) {
        win::MsgBox(QStringLiteral("Il grafico è stato copiato negli appunti."),
                    win::mb::Information, QStringLiteral("Pendova"));
        return;
    }
    // The window waits for the chart page only once the page is really open; a page that
    // fails leaves it usable.
    try {
        if (apri(*this))
            setEnabled(false);
    } catch (...) {
        setEnabled(true);
        throw;
    }
}

void frmChart::cmd_chiudi_Click() {
    Unload();
}

void frmChart::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void frmChart::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmChart::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (class frmDbf* dbf = frmDbfIfLoaded())
        dbf->setEnabled(true);
}

} // namespace pdv
