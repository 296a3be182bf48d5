#include "app/frmBanner.h"

#include <QPointer>
#include <QTimer>

#include "app/Twips.h"
#include "app/frmMain.h"

namespace pdv {
namespace {

QPointer<class frmBanner>& instance() {
    static QPointer<class frmBanner> window;
    return window;
}

int& splashDelay() {
    static int ms = 5000;
    return ms;
}

} // namespace

class frmBanner& frmBanner() {
    if (!instance())
        instance() = new class frmBanner();
    return *instance();
}

bool frmBannerLoaded() {
    return !instance().isNull();
}

void Unload_frmBanner() {
    delete instance().data();
    instance() = nullptr;
}

void frmBanner::setDelayForTests(int milliseconds) {
    splashDelay() = milliseconds;
}

int frmBanner::delay() {
    return splashDelay();
}

frmBanner::frmBanner() {
    setObjectName(QStringLiteral("frmBanner"));
    setWindowTitle(QStringLiteral("Informazioni su Pendova"));
    setFixedSize(app::TwipsToPixelsX(9180, this), app::TwipsToPixelsY(4755, this));
    Picture1 = new QWidget(this);
    Picture1->setGeometry(0, 0, width(), height());
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(delay());
    connect(Timer1, &QTimer::timeout, this, &frmBanner::Timer1_Timer);
    Timer1->start();
}

frmBanner::~frmBanner() {
    if (instance() == this)
        instance() = nullptr;
}

void frmBanner::Timer1_Timer() {
    Timer1->stop();
}

} // namespace pdv
