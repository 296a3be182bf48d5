#include "printing/frmStampaTabella.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QWindow>
#include <algorithm>

#include "platform/preview/ReportEngine.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/Pointer.h"
#include "platform/win/Printers.h"
#include "platform/win/SingleWindow.h"
#include "printing/BarraAnteprima.h"
#include "services/DefinizioneReport.h"
#include "services/NomiPercorsi.h"
#include "tables/frmDbf.h"

static void initReportResources() {
    Q_INIT_RESOURCE(printing);
    Q_INIT_RESOURCE(icons);
}

namespace pdv {
namespace {

win::SingleWindow<class frmStampaTabella>& instance() {
    static win::SingleWindow<class frmStampaTabella> window;
    return window;
}

QRect avail() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QString percorsoDefinizione() {
    return ResolveAppPath(QStringLiteral("dati/TempRpt.vrd"));
}

} // namespace

class frmStampaTabella& frmStampaTabella() {
    return instance().get([](class frmStampaTabella& window) { window.Form_Load(); });
}

class frmStampaTabella* frmStampaTabellaLoaded() {
    return instance().loaded();
}

void Unload_frmStampaTabella() {
    instance().unload();
}

void ApriAnteprimaReport() {
    // A report that cannot be shown is told as every window tells an error; the load has
    // already closed the window and enabled the table window again.
    win::EseguiEvento([] {
        class frmStampaTabella& window = frmStampaTabella();
        window.show();
        window.raise();
        window.activateWindow();
    });
}

frmStampaTabella::frmStampaTabella() {
    initReportResources();
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("frmStampaTabella"));
    setWindowTitle(QStringLiteral("Anteprima di stampa tabella"));
    if (class frmDbf* dbf = frmDbfIfLoaded())
        tabella_ = dbf;

    Toolbar1 = CreaBarraAnteprima(
        *this,
        {
            {"setup", "Setup stampante", ":/printing/icons/setup.svg"},
            {"print", "Stampa", ":/icons/stampa.svg"},
            {"exit", "Uscita", ":/icons/uscita.svg"},
        },
        [this](const QString& key) { run([this, key] { Toolbar1_ButtonClick(key); }); });

    VSPrinter1 = new preview::VSPrinter(this);
    VSPrinter1->setObjectName(QStringLiteral("VSPrinter1"));

    fraToolBar = new QFrame(this);
    fraToolBar->setObjectName(QStringLiteral("fraToolBar"));
    Label1 = new QLabel(QStringLiteral("Pagina:"), fraToolBar);
    win::PlaceTwips(Label1, 0, 180, 615, 255);
    const char* captions[] = {"|<", "<", ">", ">|"};
    const int lefts[] = {600, 960, 1980, 2340};
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 4; ++i) {
        cmdSposta[std::size_t(i)] = new QPushButton(QString::fromLatin1(captions[i]), fraToolBar);
        QPushButton* b = cmdSposta[std::size_t(i)];
        b->setObjectName(QStringLiteral("cmdSposta%1").arg(i));
        b->setFont(bold);
        win::PlaceTwips(b, lefts[i], 180, 315, 255);
        connect(b, &QPushButton::clicked, this,
                [this, i] { run([this, i] { cmdSposta_Click(i); }); });
    }
    Text1 = new QLineEdit(fraToolBar);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignCenter);
    // A page number typed into the box and confirmed (Enter, or leaving the box) is shown.
    connect(Text1, &QLineEdit::editingFinished, this,
            [this] { run([this] { MostraPaginaScritta(); }); });
    win::PlaceTwips(Text1, 1320, 180, 615, 225);
    lblTotale = new QLabel(fraToolBar);
    lblTotale->setObjectName(QStringLiteral("lblTotale"));
    win::PlaceTwips(lblTotale, 2700, 180, 615, 255);
    // The labels and buttons need a little more room than their designed twips on Linux.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Text1),
                       static_cast<QWidget*>(lblTotale)})
        w->setMinimumHeight(w->sizeHint().height());
    for (QPushButton* b : cmdSposta)
        b->setMinimumHeight(b->sizeHint().height());
    lblTotale->setMinimumWidth(
        lblTotale->fontMetrics().horizontalAdvance(QStringLiteral(" di 00000")));

    setMinimumSize(win::TwipsToPixelsX(4200, this), win::TwipsToPixelsY(6500, this));
    resize(win::TwipsToPixelsX(4995, this), win::TwipsToPixelsY(6525, this));
    // A person reads a page better than the designed window shows one.
    resize(widest(), std::max(height(), avail().height() * 6 / 7));
    // Wherever the window system puts it, the whole window stays on the screen.
    TieniDentroLoSchermo(*this);
}

frmStampaTabella::~frmStampaTabella() {
    instance().forget(this);
    Form_Unload();
}

// Qt gives a slot no way to pass an error on: the user reads it, and the window stays usable.
void frmStampaTabella::run(const std::function<void()>& handler) {
    win::EseguiEvento(handler);
}

QAction* frmStampaTabella::Button(const QString& key) const {
    return Toolbar1->findChild<QAction*>(key);
}

void frmStampaTabella::Form_Load() {
    if (tabella_) {
        // Owned by the window it disables, so that a click there never buries the report.
        if (QWindow* owner = tabella_->window()->windowHandle()) {
            winId();
            windowHandle()->setTransientParent(owner);
        }
        tabella_->setEnabled(false);
    }
    VSPrinter1->setPreviewOutput(true);
    VSPrinter1->setPageOrientation(0);
    if (!Render())
        throw AppError(err::DbGeneric, QStringLiteral("Il report non può essere mostrato."));
}

bool frmStampaTabella::Render() {
    preview::ReportEngine engine;
    engine.ResolveDatabase = [](const QString& stored) { return PercorsoSalvato(stored); };
    engine.RenderReport(percorsoDefinizione(), *VSPrinter1);
    VSPrinter1->setShownPage(1);
    Text1->setText(QStringLiteral("1"));
    lblTotale->setText(QStringLiteral(" di ") + QString::number(VSPrinter1->PageCount()));
    FitWidthToPage();
    return true;
}

int frmStampaTabella::widest() const {
    return std::max(win::TwipsToPixelsX(4995, this), avail().width() * 3 / 5);
}

void frmStampaTabella::FitWidthToPage() {
    Form_Resize();
    LargaQuantoLaPagina(*this, *VSPrinter1, widest());
}

void frmStampaTabella::cmdSposta_Click(int index) {
    const int shown = VSPrinter1->ShownPage();
    const int count = VSPrinter1->PageCount();
    switch (index) {
    case 0:
        VSPrinter1->setShownPage(1);
        break;
    case 1:
        if (shown == 1)
            return;
        VSPrinter1->setShownPage(shown - 1);
        break;
    case 2:
        if (shown == count)
            return;
        VSPrinter1->setShownPage(shown + 1);
        break;
    case 3:
        VSPrinter1->setShownPage(count);
        break;
    default:
        return;
    }
    Text1->setText(QString::number(VSPrinter1->ShownPage()));
}

void frmStampaTabella::MostraPaginaScritta() {
    bool ok = false;
    const int typed = Text1->text().trimmed().toInt(&ok);
    // Past the last page is the last page; what is no page number leaves the page shown.
    if (ok)
        VSPrinter1->setShownPage(std::clamp(typed, 1, std::max(1, VSPrinter1->PageCount())));
    Text1->setText(QString::number(VSPrinter1->ShownPage()));
}

void frmStampaTabella::Toolbar1_ButtonClick(const QString& key) {
    if (key == QLatin1String("setup")) {
        // A cancelled set-up changes nothing.
        const std::optional<win::PrintSetup> chosen = ImpostaStampantePagina(*VSPrinter1);
        if (!chosen)
            return;
        const win::HourglassPointer hourglass;
        VSPrinter1->setPrinterDevice(chosen->printer);
        if (chosen->paperCode == 8 || chosen->paperCode == 9)
            VSPrinter1->setPaperSizeCode(chosen->paperCode);
        VSPrinter1->setPageOrientation(chosen->orientation - 1);
        ImpostaOrientamentoVrd(QString::number(VSPrinter1->PageOrientation()));
        try {
            Render();
        } catch (...) {
            // The report cannot be shown any longer: the window closes in order, and the
            // guard says why.
            Unload();
            throw;
        }
    } else if (key == QLatin1String("print")) {
        const win::HourglassPointer hourglass;
        VSPrinter1->DocumentCommand(preview::VSPrinter::dcPrint);
        if (VSPrinter1->FailureCode() != 0)
            throw AppError(err::DbGeneric, VSPrinter1->FailureText());
    } else if (key == QLatin1String("exit")) {
        Unload();
    }
}

void frmStampaTabella::Form_Resize() {
    // Not smaller than the designed minimum; the preview fills the window between the tool
    // bar and the page frame, which sits at the bottom so the two never overlap.
    const int minW = win::TwipsToPixelsX(4200, this);
    const int minH = win::TwipsToPixelsY(6500, this);
    if (width() < minW || height() < minH) {
        resize(std::max(width(), minW), std::max(height(), minH));
        return;
    }
    const int bar = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, width(), bar);
    const int frameH = std::max(win::TwipsToPixelsY(495, this), cmdSposta[0]->height() + 16);
    const int left = win::TwipsToPixelsX(120, this);
    const int w = std::max(0, width() - win::TwipsToPixelsX(300, this));
    const int top = bar + win::TwipsToPixelsY(120, this);
    const int frameTop = height() - frameH - win::TwipsToPixelsY(30, this);
    VSPrinter1->setGeometry(left, top, w,
                            std::max(0, frameTop - top - win::TwipsToPixelsY(60, this)));
    fraToolBar->setGeometry(left, frameTop, w + win::TwipsToPixelsX(100, this), frameH);
}

void frmStampaTabella::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    run([this] { Form_Resize(); });
}

void frmStampaTabella::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmStampaTabella::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (tabella_)
        tabella_->setEnabled(true);
}

void frmStampaTabella::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

} // namespace pdv
