#include "printing/frmStampaGraph.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QScreen>
#include <QToolBar>
#include <QWindow>
#include <algorithm>

#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "platform/win/Clipboard.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/win/Printers.h"
#include "printing/BarraAnteprima.h"
#include "printing/frmModTesto.h"
#include "printing/modStampa.h"
#include "tables/frmChart.h"
#include "tables/frmDbf.h"

static void initChartPageResources() {
    Q_INIT_RESOURCE(printing);
    Q_INIT_RESOURCE(icons);
}

namespace pdv {
namespace {

QPointer<class frmStampaGraph>& instance() {
    static QPointer<class frmStampaGraph> window;
    return window;
}

preview::TextFont fontTitolo(const win::FontChoice& f) {
    return preview::TextFont{f.face, f.size, f.bold, f.italic, f.underline};
}

} // namespace

GeometriaGrafico CalcolaGeometriaGrafico(int orientation, double W, double H, double LM, double RM,
                                         double BM, double X, double Y, double Pw, double Ph,
                                         double altezzaDidascalia, QSizeF proporzioni) {
    (void)LM;
    GeometriaGrafico g;
    double left = X, top = 0, right = 0, bottom = 0, gap = 0;
    if (orientation == 1) {
        top = Y;
        const double S = X + 450 + Pw;
        if (S < H - BM - 450) {
            right = S * 1.5;
            bottom = (Y + 450 + Ph) * 1.5;
        } else {
            right = S;
            bottom = Y + 450 + Ph;
        }
    } else {
        top = Y + 450;
        right = (X + Pw) * 1.35;
        bottom = (Y + 450 + Ph) * 1.35;
        gap = 250;
    }
    g.regola = QRectF(QPointF(left, top), QPointF(right, bottom));
    g.riquadro = g.regola;
    // The rule's box stays where it fits; a box that runs past the right margin, or leaves no
    // room for the caption above the bottom margin, shrinks about its top-left corner.
    const double rightLimit = W - RM;
    const double bottomLimit = H - BM - gap - altezzaDidascalia;
    const double w = right - left, h = bottom - top;
    double f = 1;
    if (w > 0 && right > rightLimit)
        f = std::min(f, (rightLimit - left) / w);
    if (h > 0 && bottom > bottomLimit)
        f = std::min(f, (bottomLimit - top) / h);
    if (f < 1) {
        f = std::max(f, 0.01);
        g.ridotto = true;
        g.riquadro = QRectF(left, top, w * f, h * f);
    }
    if (proporzioni.isEmpty())
        proporzioni = QSizeF(Pw, Ph);
    g.immagine = preview::FitCentred(g.riquadro, proporzioni);
    g.didascalia = QPointF(1450, g.riquadro.bottom() + gap);
    return g;
}

class frmStampaGraph* frmStampaGraphLoaded() {
    return instance().data();
}

void Unload_frmStampaGraph() {
    if (class frmStampaGraph* page = instance().data())
        page->Unload();
}

class frmStampaGraph& ApriStampaGrafico(QWidget* chart, const QString& didascalia) {
    if (class frmStampaGraph* page = instance().data()) {
        page->raise();
        page->activateWindow();
        return *page;
    }
    auto* page = new class frmStampaGraph(chart);
    instance() = page;
    try {
        page->Form_Load(didascalia);
    } catch (...) {
        page->Unload();
        throw;
    }
    page->show();
    return *page;
}

bool ApriPaginaGrafico(class frmChart& chart) {
    ApriStampaGrafico(&chart, chart.lbl_indice->text());
    return true;
}

frmStampaGraph::frmStampaGraph(QWidget* chart) : chart_(chart) {
    initChartPageResources();
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("frmStampaGraph"));
    setWindowTitle(QStringLiteral("Preview di stampa"));
    if (class frmDbf* dbf = frmDbfIfLoaded())
        tabella_ = dbf;

    Toolbar1 = CreaBarraAnteprima(
        *this,
        {
            {"setup", "Setup stampante", ":/printing/icons/setup.svg"},
            {"print", "Stampa", ":/icons/stampa.svg"},
            {"label", "Modifica etichette", ":/icons/label.svg"},
            {nullptr, nullptr, nullptr},
            {"exit", "Esci", ":/icons/uscita.svg"},
        },
        [this](const QString& key) { run([this, key] { Toolbar1_ButtonClick(key); }); });

    VSPrinter = new preview::VSPrinter(this);
    VSPrinter->setObjectName(QStringLiteral("VSPrinter"));
    VSPrinter->setLeftMarginTwips(1440);
    VSPrinter->setRightMarginTwips(1440);
    VSPrinter->setTopMarginTwips(1440);
    VSPrinter->setBottomMarginTwips(1440);

    resize(win::TwipsToPixelsX(6000, this), win::TwipsToPixelsY(7000, this));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        resize(std::max(width(), avail.width() * 3 / 5),
               std::max(height(), avail.height() * 6 / 7));
    }
    // Wherever the window system puts it, the whole window stays on the screen.
    TieniDentroLoSchermo(*this);
}

frmStampaGraph::~frmStampaGraph() {
    Form_Unload();
}

void frmStampaGraph::run(const std::function<void()>& handler) {
    win::EseguiEvento(handler);
}

QAction* frmStampaGraph::Button(const QString& key) const {
    return Toolbar1->findChild<QAction*>(key);
}

void frmStampaGraph::Form_Load(const QString& didascalia) {
    // Owned by the chart window that opened it (or the table window), never buried by it.
    QWidget* owner = chart_ ? chart_.data() : tabella_.data();
    if (owner) {
        if (QWindow* handle = owner->window()->windowHandle()) {
            winId();
            windowHandle()->setTransientParent(handle);
        }
    }
    if (tabella_)
        tabella_->setEnabled(false);
    VSPrinter->setPreviewOutput(true);
    VSPrinter->setShownPage(1);
    modStampaGrafico& s = modStampaGrafico::get();
    s.Predefiniti();
    s.strDidascaliaGrafico = didascalia;
    // The chart is taken once, as the chart window left it: what is copied later does not
    // change this page.
    const win::ClipboardPictureData copia = win::ClipboardPicture();
    if (!copia.svg.isEmpty())
        picture_ = preview::Picture::fromSvg(copia.svg, copia.sizeHimetric);
    else if (!copia.bitmap.isNull())
        picture_ = preview::Picture::fromImage(copia.bitmap);
    size_ = picture_.isNull() ? QSizeF(0, 0) : copia.sizeHimetric;
    DoGraphics();
}

void frmStampaGraph::DoGraphics() {
    const modStampaGrafico& s = modStampaGrafico::get();
    VSPrinter->DocumentCommand(preview::VSPrinter::dcBegin);
    if (VSPrinter->FailureCode() != 0) {
        QApplication::beep();
        return;
    }
    try {
        VSPrinter->setCursorX(1450);
        VSPrinter->setCursorY(1450);
        const preview::TextFont title = fontTitolo(s.fntTitoloGrafico);
        VSPrinter->setTextFontName(title.name);
        VSPrinter->setTextFontSize(title.size);
        VSPrinter->setTextFontBold(title.bold);
        VSPrinter->setTextFontItalic(title.italic);
        VSPrinter->setTextFontUnderline(title.underline);
        VSPrinter->setTextColour(s.lngColoreTitoloGrafico);
        VSPrinter->PrintText(s.strTitoloGrafico);

        const double W = VSPrinter->PageWidthTwips();
        const double H = VSPrinter->PageHeightTwips();
        const double LM = VSPrinter->LeftMarginTwips();
        const double BM = VSPrinter->BottomMarginTwips();
        VSPrinter->setBoxFillStyle(1);
        VSPrinter->DrawBox(1200, 1200, W - LM + 200, H - BM + 200);

        preview::TextFont caption = title;
        caption.size = title.size - 4;
        geometria_ = CalcolaGeometriaGrafico(
            VSPrinter->PageOrientation(), W, H, LM, VSPrinter->RightMarginTwips(), BM,
            VSPrinter->CursorX(), VSPrinter->CursorY(), size_.width(), size_.height(),
            preview::MeasureTwips(caption, QStringLiteral("Ag")).height(),
            picture_.isNull() ? QSizeF() : picture_.naturalSize());
        const QRectF box = geometria_.immagine;
        VSPrinter->setPictureBox(box.left(), box.top(), box.right(), box.bottom());
        if (!picture_.isNull())
            VSPrinter->PlacePicture(picture_);
        VSPrinter->setCursorX(geometria_.didascalia.x());
        VSPrinter->setCursorY(geometria_.didascalia.y());
        VSPrinter->setTextFontName(caption.name);
        VSPrinter->setTextFontSize(caption.size);
        VSPrinter->setTextColour(s.lngColoreTitoloGrafico);
        VSPrinter->PrintText(s.strDidascaliaGrafico);
        if (VSPrinter->PageOrientation() == 1) {
            VSPrinter->setBoxFillStyle(1);
            VSPrinter->DrawBox(1200, 1200, W - LM + 200, H - BM + 200);
        }
    } catch (...) {
        VSPrinter->DocumentCommand(preview::VSPrinter::dcAbort);
        throw;
    }
    VSPrinter->DocumentCommand(preview::VSPrinter::dcEnd);
    if (VSPrinter->FailureCode() != 0)
        throw AppError(VSPrinter->FailureCode(), VSPrinter->FailureText());
}

void frmStampaGraph::Toolbar1_ButtonClick(const QString& key) {
    if (key == QLatin1String("setup")) {
        // A cancelled set-up changes nothing.
        const std::optional<win::PrintSetup> chosen = ImpostaStampantePagina(*VSPrinter);
        if (!chosen)
            return;
        const win::HourglassPointer hourglass;
        VSPrinter->setPrinterDevice(chosen->printer);
        if (chosen->paperCode == 8 || chosen->paperCode == 9)
            VSPrinter->setPaperSizeCode(chosen->paperCode);
        VSPrinter->setPageOrientation(chosen->orientation - 1);
        DoGraphics();
    } else if (key == QLatin1String("print")) {
        const win::HourglassPointer hourglass;
        StampaPagina(*VSPrinter, [this] { DoGraphics(); });
    } else if (key == QLatin1String("label")) {
        class frmModTesto& dialog = frmModTesto(this);
        dialog.txtTitolo->setText(modStampaGrafico::get().strTitoloGrafico);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    } else if (key == QLatin1String("exit")) {
        Unload();
    }
}

void frmStampaGraph::Form_Resize() {
    if (isMinimized())
        return;
    const QRect frame = frameGeometry();
    const double w = win::PixelsToTwipsX(frame.width(), this) - 300;
    const double h = win::PixelsToTwipsY(frame.height(), this) - 1000;
    const int bar = Toolbar1->sizeHint().height();
    const int top = bar + win::TwipsToPixelsY(120, this);
    Toolbar1->setGeometry(0, 0, width(), bar);
    VSPrinter->setGeometry(
        win::TwipsToPixelsX(120, this), top,
        std::max(0, win::TwipsToPixelsX(std::max(0.0, w), this)),
        std::max(0, std::min(win::TwipsToPixelsY(std::max(0.0, h), this), height() - top - 8)));
}

void frmStampaGraph::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    run([this] { Form_Resize(); });
}

void frmStampaGraph::Unload() {
    if (unloaded_)
        return;
    Form_Unload();
    hide();
    deleteLater();
}

void frmStampaGraph::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (instance() == this)
        instance() = nullptr;
    // The title dialog belongs to this page and closes with it.
    Unload_frmModTesto();
    if (chart_)
        chart_->setEnabled(true);
    else if (tabella_)
        tabella_->setEnabled(true); // no chart window will give the table window back
}

void frmStampaGraph::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

} // namespace pdv
