#include "printing/frmSelTemi.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <utility>

#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/Printers.h"
#include "platform/win/SingleWindow.h"
#include "printing/frmStampaNew.h"
#include "services/FinestraPrincipale.h"

namespace pdv {
namespace {

// Well under the time a user takes to choose, well over the time the choice takes to show.
constexpr std::chrono::milliseconds kAttesaCaratteri(250);

win::SingleWindow<class frmSelTemi>& instance() {
    static win::SingleWindow<class frmSelTemi> window;
    return window;
}

} // namespace

class frmSelTemi& frmSelTemi() {
    return instance().get([](class frmSelTemi& window) { window.Form_Load(); });
}

class frmSelTemi* frmSelTemiLoaded() {
    return instance().loaded();
}

void Unload_frmSelTemi() {
    instance().unload();
}

frmSelTemi::frmSelTemi() {
    setObjectName(QStringLiteral("frmSelTemi"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Selezione legende"));
    Label1 = new QLabel(QStringLiteral("Stampa la legenda associata ai temi:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    win::PlaceTwips(Label1, 75, 75, 7185, 195); // room for the text in any face
    lstIn = new QListWidget(this);
    lstIn->setObjectName(QStringLiteral("lstIn"));
    lstIn->setSelectionMode(QAbstractItemView::MultiSelection);
    win::PlaceTwips(lstIn, 75, 300, 7185, 2760);
    cmdStampa = new QPushButton(QStringLiteral("Stampa"), this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    win::PlaceTwips(cmdStampa, 6315, 3150, 990, 315);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    win::PlaceTwips(cmdChiudi, 5265, 3150, 990, 315);
    setFixedSize(win::TwipsToPixelsX(7380, this), win::TwipsToPixelsY(3525, this));

    connect(cmdStampa, &QPushButton::clicked, this, [this] { run(&frmSelTemi::cmdStampa_Click); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { run(&frmSelTemi::cmdChiudi_Click); });
}

frmSelTemi::~frmSelTemi() {
    instance().forget(this);
}

// Qt gives a slot no way to pass an error on: the user reads it, and the window stays.
void frmSelTemi::run(void (frmSelTemi::*handler)()) {
    win::EseguiEvento([this, handler] { (this->*handler)(); });
}

void frmSelTemi::Form_Load() {
    FinestraPrincipale& main = Principale();
    const int n = main.MapMain().Layers().Count();
    for (int i = 0; i < n; ++i) {
        if (main.MapLegend1().EntryVisible(i)) {
            auto* item = new QListWidgetItem(main.MapLegend1().EntryCaption(i), lstIn);
            item->setSelected(true);
        }
    }
    lstIn->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void frmSelTemi::Form_Resize() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    win::CentraSulloSchermo(*this);
}

void frmSelTemi::cmdStampa_Click() {
    if (!win::PrinterInstalled()) {
        win::MsgBox(QStringLiteral("Non è installata alcuna stampante. Impossibile visualizzare "
                                   "il preview di stampa"),
                    win::mb::OkOnly | win::mb::Information, QStringLiteral("Pendova"));
        hide();
        return;
    }
    {
        // The map picture and the page: a failure of either is reported by the caller and
        // leaves this window shown, so that the user can try again or close it.
        const win::HourglassPointer hourglass;
        Principale().MapMain().SaveMapPicture(0, AppPath() + QStringLiteral("/Supporto/temp.emf"),
                                              1, true);
        class frmStampaNew& page = frmStampaNew();
        page.show();
        page.raise();
        page.activateWindow();
    }
    hide();
}

void frmSelTemi::cmdChiudi_Click() {
    Unload();
}

int frmSelTemi::ListCount() const {
    return lstIn->count();
}

QString frmSelTemi::List(int index) const {
    const QListWidgetItem* item = lstIn->item(index);
    return item ? item->text() : QString();
}

bool frmSelTemi::Selected(int index) const {
    const QListWidgetItem* item = lstIn->item(index);
    return item && item->isSelected();
}

void frmSelTemi::setSelected(int index, bool selected) {
    if (QListWidgetItem* item = lstIn->item(index))
        item->setSelected(selected);
}

void frmSelTemi::Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    instance().forget(this);
    hide();
    deleteLater();
}

void frmSelTemi::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSelTemi::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // While the user chooses, the fonts of the page are loaded: a moment after the choice
    // is shown, so that it is painted first; once in the program.
    static bool caratteri = false;
    if (!caratteri)
        QTimer::singleShot(kAttesaCaratteri, this, [] {
            if (!std::exchange(caratteri, true))
                PreparaCaratteriPagina();
        });
    Form_Resize();
}

void frmSelTemi::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

} // namespace pdv
