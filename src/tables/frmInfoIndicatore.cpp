#include "tables/frmInfoIndicatore.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/win/ControlUnits.h"
#include "platform/win/Owner.h"
#include "platform/win/SingleWindow.h"

namespace pdv {
namespace {

win::SingleWindow<class frmInfoIndicatore>& instance() {
    static win::SingleWindow<class frmInfoIndicatore> window;
    return window;
}

} // namespace

class frmInfoIndicatore& frmInfoIndicatore() {
    return instance().get();
}

bool frmInfoIndicatoreLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmInfoIndicatore() {
    instance().unload();
}

frmInfoIndicatore::frmInfoIndicatore() {
    setObjectName(QStringLiteral("frmInfoIndicatore"));
    setWindowTitle(QStringLiteral("Descrizione Indicatore"));
    setModal(false);
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    resize(x(3705), y(4245));

    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setGeometry(x(60), y(120), x(3555), y(3435));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(x(1275), y(3720), x(1155), y(435));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmInfoIndicatore::cmdOK_Click);
}

frmInfoIndicatore::~frmInfoIndicatore() {
    instance().forget(this);
}

void frmInfoIndicatore::cmdOK_Click() {
    Unload();
}

void frmInfoIndicatore::Unload() {
    instance().forget(this);
    hide();
    deleteLater();
}

void frmInfoIndicatore::Form_Resize() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    win::CentraSulloSchermo(*this);
}

void frmInfoIndicatore::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmInfoIndicatore::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Resize();
}

void frmInfoIndicatore::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Restoring the window to its normal state is a resize of its own.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmInfoIndicatore::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void frmInfoIndicatore::reject() {
    Unload();
}

} // namespace pdv
