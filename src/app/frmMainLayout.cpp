// Window layout, the splitter between legend and map, and the questions on exit.
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "app/BandeCoolBar.h"
#include "app/Main.h"
#include "app/frmMain.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "services/DatabaseAppoggio.h"
#include "services/FileProgetto.h"
#include "services/Utility.h"

namespace pdv {
namespace {

// Minimum outer size of the main window, in twips.
constexpr double AltezzaMinima = 8000;
constexpr double LarghezzaMinima = 10000;
// The splitter never goes left of its design position.
constexpr double SplitterMinimo = 3795;
// Design height of the cool bar and top of the controls below it.
constexpr double AltezzaCoolBar = 750;
constexpr double CimaMappa = 855;
constexpr double LarghezzaScala = 2700;

// Lays out the cool bar's bands for an outer window width of W twips, so that they never
// overlap (bands that do not fit wrap to further rows), and returns by how many twips the
// bar grew past its design height.
double disponiCoolBar(class frmMain& w, double W) {
    const auto px = [&w](double twips) { return win::TwipsToPixelsX(twips, &w); };
    const int riga = win::TwipsToPixelsY(AltezzaCoolBar, &w);
    const QMargins m = w.fraScala->layout() ? w.fraScala->layout()->contentsMargins() : QMargins();
    const int scalaMinima =
        m.left() + m.right() + w.lblScala->sizeHint().width() + 6 +
        w.txtScala->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999")) + 12;
    const int altezzaScala =
        std::max(w.fraScala->sizeHint().height(), w.fraRegioni->sizeHint().height());
    // Further rows only as tall as their bands, so that the map loses little height.
    const int altre = std::min(riga, std::max(w.tolMain->sizeHint().height(), altezzaScala) + 8);
    const app::BandeCoolBar b = app::DisponiBande(
        w.colMain->width(), w.tolMain->sizeHint(), w.fraRegioni->sizeHint(),
        QSize(px(LarghezzaScala), altezzaScala), scalaMinima, px(W - 300), riga, altre, 6);
    w.tolMain->setGeometry(b.tolMain);
    w.fraRegioni->setGeometry(b.fraRegioni);
    w.fraScala->setGeometry(b.fraScala);
    w.colMain->resize(w.colMain->width(), b.altezza);
    return win::PixelsToTwipsY(b.altezza - riga, &w);
}

} // namespace

// --- twips geometry of the window's controls --------------------------------------------

QRectF frmMain::twipsRect(const QWidget* w) const {
    const QRect g = w->geometry();
    return {win::PixelsToTwipsX(g.x(), this), win::PixelsToTwipsY(g.y(), this),
            win::PixelsToTwipsX(g.width(), this), win::PixelsToTwipsY(g.height(), this)};
}

void frmMain::setTwipsRect(QWidget* w, const QRectF& r) {
    w->setGeometry(win::TwipsToPixelsX(r.x(), this), win::TwipsToPixelsY(r.y(), this),
                   std::max(0, win::TwipsToPixelsX(r.width(), this)),
                   std::max(0, win::TwipsToPixelsY(r.height(), this)));
}

QSizeF frmMain::outerTwips() const {
    const QSize outer = frameGeometry().size();
    return {win::PixelsToTwipsX(outer.width(), this), win::PixelsToTwipsY(outer.height(), this)};
}

void frmMain::setOuterTwips(double width, double height) {
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(win::TwipsToPixelsX(width, this) - frame.width(),
           win::TwipsToPixelsY(height, this) - frame.height());
}

// --- layout ------------------------------------------------------------------------------

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Restoring a minimised window lays it out again.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        Form_Resize();
    // A window opened over this one (disabling it, or taking the keyboard) has the pointer's
    // attention: no tip stays over the map meanwhile.
    if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
        (event->type() == QEvent::ActivationChange && !isActiveWindow()))
        NascondiTip();
}

void frmMain::Form_Resize() {
    if (isMinimized())
        return;
    QSizeF outer = outerTwips();
    if (outer.height() < AltezzaMinima || outer.width() < LarghezzaMinima) {
        setOuterTwips(std::max(outer.width(), LarghezzaMinima),
                      std::max(outer.height(), AltezzaMinima));
        outer = outerTwips();
    }
    const double W = outer.width(), H = outer.height();

    QRectF col = twipsRect(colMain);
    col.setWidth(W - 200);
    setTwipsRect(colMain, col);
    // The scale frame keeps to the right edge; where the bands do not fit side by side the
    // bar grows by rows, and what stands below it moves down as much.
    const double extra = disponiCoolBar(*this, W);
    const double top = CimaMappa + extra;

    QRectF legend = twipsRect(MapLegend1);
    legend.moveTop(top);
    QRectF mapRect = twipsRect(MapMain);
    mapRect.moveTop(top);
    mapRect.setWidth(W - legend.width() - 400);
    mapRect.setHeight(H - mapRect.top() - AltezzaCoolBar - twipsRect(sbrMain).height());
    setTwipsRect(MapMain, mapRect);
    tmrScala->start();
    setTwipsRect(MapLegend1, QRectF(legend.topLeft(), QSizeF(legend.width(), mapRect.height())));

    QRectF bar = twipsRect(picSplitter);
    bar.moveTop(top);
    bar.setHeight(mapRect.height());
    setTwipsRect(picSplitter, bar);

    picMappa->setGeometry(MapMain->geometry());
    picMappa->hide();
}

// --- splitter ---------------------------------------------------------------------------

void frmMain::picSplitter_MouseDown(int, int, double, double) {
    picSplitter->raise();
    QPalette pal = picSplitter->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    picSplitter->setPalette(pal);
    picSplitter->repaint();
}

void frmMain::picSplitter_MouseMove(int Button, int, double X, double) {
    if (Button != 1)
        return;
    QRectF bar = twipsRect(picSplitter);
    bar.moveLeft(bar.left() + X - 50);
    if (bar.left() <= SplitterMinimo)
        bar.moveLeft(SplitterMinimo);
    setTwipsRect(picSplitter, bar);
    if (bar.left() > SplitterMinimo)
        picSplitter->repaint();
}

void frmMain::picSplitter_MouseUp(int, int, double, double) {
    MapMain->hide();
    MapLegend1->hide();
    const int k = MapLegend1->ActiveEntry();
    picSplitter->setPalette(palette());

    QRectF bar = twipsRect(picSplitter);
    QRectF legend = twipsRect(MapLegend1);
    legend.setWidth(legend.left() + bar.left() - 20);
    setTwipsRect(MapLegend1, legend);

    QRectF mapRect = twipsRect(MapMain);
    mapRect.moveLeft(bar.left() + bar.width());
    const double w = outerTwips().width() - legend.width() - bar.width() - 160;
    mapRect.setWidth(w > 0 ? w : 500);
    setTwipsRect(MapMain, mapRect);

    picMappa->setGeometry(MapMain->geometry());
    picMappa->show();
    picMappa->raise();
    tmrScala->start();
    bar.setWidth(60);
    setTwipsRect(picSplitter, bar);
    picSplitter->lower();

    win::SetHourglass();
    MapLegend1->RebuildEntries(QString(), {}, DatabaseAppoggio::Percorso(), QString(), AppPath());
    if (k >= 0)
        MapLegend1->setEntryActive(k, true);
    win::SetDefaultPointer();

    picMappa->hide();
    MapMain->show();
    MapLegend1->show();
}

// --- exit -------------------------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent* event) {
    int Cancel = 0;
    Form_QueryUnload(Cancel, 0);
    if (Cancel)
        event->ignore();
    else
        event->accept();
}

void frmMain::Form_QueryUnload(int& Cancel, int UnloadMode) {
    (void)UnloadMode; // every way of closing asks the same
    const QString title = QStringLiteral("Pendova");
    try {
        bool quit = false;
        if (Utility::get().bolProgettoModificato) {
            switch (win::MsgBox(QStringLiteral("Salvare le modifiche al progetto?"),
                                win::mb::YesNoCancel | win::mb::Exclamation, title)) {
            case win::MsgBoxResult::Yes:
                if (SalvaProgetto())
                    quit = true;
                else
                    Cancel = 1;
                break;
            case win::MsgBoxResult::No:
                quit = true;
                break;
            default:
                Cancel = 1;
                break;
            }
        } else if (win::MsgBox(QStringLiteral("Uscire dall'applicazione?"),
                               win::mb::YesNo | win::mb::Question,
                               title) == win::MsgBoxResult::Yes) {
            quit = true;
        } else {
            Cancel = 1;
        }
        // The program ends through Qt's event loop, whatever the window's caption says now.
        if (quit)
            app::EndProgram();
    } catch (const AppError&) {
        // A failure leaves the procedure: the window closes, the program goes on while other
        // windows are open.
    } catch (const std::exception&) {
    }
}

} // namespace pdv
