// The map's and the legend's events, the region list and the hover tips.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "app/Twips.h"
#include "app/frmMain.h"
#include "platform/win/Colors.h"
#include "platform/win/Pointer.h"
#include "services/Comandi.h"
#include "services/GestionePrj.h"
#include "services/Utility.h"

namespace pdv {
namespace {

int buttonCode(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace

// The mouse events of the window's own parts, in twips within the part.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QMainWindow::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPointF pos = me->position();
    const double X = app::PixelsToTwipsX(int(pos.x()), this);
    const double Y = app::PixelsToTwipsY(int(pos.y()), this);
    const int shift = shiftCode(me->modifiers());
    if (watched == picSplitter) {
        if (type == QEvent::MouseButtonPress)
            picSplitter_MouseDown(buttonCode(me->button()), shift, X, Y);
        else if (type == QEvent::MouseMove)
            picSplitter_MouseMove(buttonCode(me->buttons()), shift, X, Y);
        else
            picSplitter_MouseUp(buttonCode(me->button()), shift, X, Y);
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (watched == centralWidget())
            Form_MouseMove(buttonCode(me->buttons()), shift, X, Y);
        else if (watched == fraRegioni)
            fraRegioni_MouseMove();
        else if (watched == fraScala)
            fraScala_MouseMove();
        else if (watched == sbrMain)
            sbrMain_MouseMove();
        else if (watched == tolMain)
            tolMain_MouseMove();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- region list --------------------------------------------------------------------------

void frmMain::cboRegioni_Click() {
    GestionePrj& prj = GestionePrj::get();
    if (prj.bolCaricamentoProgetto)
        return;
    win::SetHourglass();
    Utility& util = Utility::get();
    for (long i = 1; i <= util.colTemiLabel.Count(); ++i) {
        const QString name = util.colTemiLabel.Item(i).NomeTemaLabel.toUpper();
        if (name.startsWith(QLatin1String("COMM")) || name.startsWith(QLatin1String("CMON"))) {
            EliminaEtichette(util.colTemiLabel.Item(i).NomeTemaLabel);
            break;
        }
    }
    win::SetDefaultPointer();
    bool commontVisibile = false, comuniVisibile = false;
    for (int i = 0; i < MapMain->Layers().Count(); ++i) {
        const map::LayerObj& layer = MapMain->Layers(i);
        const QString name = layer.Name();
        if ((name.contains(QLatin1String("cmon"), Qt::CaseInsensitive) ||
             name.contains(QLatin1String("comm"), Qt::CaseInsensitive)) &&
            layer.Visible())
            commontVisibile = true;
        if (name.contains(QLatin1String("comu"), Qt::CaseInsensitive) && layer.Visible())
            comuniVisibile = true;
    }
    if (bolInCaricamento)
        return;
    // The switch of the statistical layers to the chosen area follows here.
    (void)commontVisibile;
    (void)comuniVisibile;
}

// --- map mouse ----------------------------------------------------------------------------

void frmMain::MapMain_MouseDown(int, int, double, double) {}

void frmMain::MapMain_MouseMove(int, int, double, double) {}

bool frmMain::bolEsiste(const QString&) {
    return false;
}

// --- legend -------------------------------------------------------------------------------

void frmMain::MapLegend1_ItemClick(int, int, int, double, double) {}

void frmMain::MapLegend1_DblClick(int) {}

void frmMain::MapLegend1_VisibilityChanged(int, bool) {}

void frmMain::MapLegend1_LegendRebuilt() {}

void frmMain::MapLegend1_MouseMove(int, int, int, double, double) {}

// --- hover tips ---------------------------------------------------------------------------

void frmMain::Initialize(map::MapControl* map, QTimer* timer, QFrame* picture) {
    tipMap_ = map;
    tipTimer_ = timer;
    tipBox_ = picture;
    tipBox_->hide();
    QPalette pal = tipBox_->palette();
    pal.setColor(QPalette::Window, win::ColorToQColor(int(0x80000018u)));
    tipBox_->setPalette(pal);
}

void frmMain::setLayers(map::MapControl* map, short fieldPosition) {
    tipMap_ = map;
    tipField_ = fieldPosition;
}

void frmMain::MouseMove(double, double) {}

void frmMain::Timer() {}

void frmMain::No_tip() {
    m_mapTip.NoLayer();
}

void frmMain::tmrToolTip_Timer() {
    Timer();
}

map::StringList frmMain::IdentifyNationalLayers() {
    return {};
}

map::StringList frmMain::IdentifyRegionalLayers() {
    return {};
}

void frmMain::ShowToolTip(const map::StringList&) {}

void frmMain::Form_MouseMove(int, int, double, double) {}

void frmMain::fraRegioni_MouseMove() {}

void frmMain::fraScala_MouseMove() {}

void frmMain::sbrMain_MouseMove() {}

void frmMain::tolMain_MouseMove() {}

} // namespace pdv
