#pragma once

#include <QWidget>

class QTimer;

namespace pdv {

// The splash window: our own picture with the title, the subtitle and Italy's outline. Its
// timer loads and shows the main window, then closes the splash.
class frmBanner : public QWidget {
    Q_OBJECT
public:
    frmBanner();
    ~frmBanner() override;

    QWidget* Picture1 = nullptr;
    QTimer* Timer1 = nullptr; // 5000 ms, enabled when the window is created

    void Timer1_Timer();

    // How long the splash stays before the main window loads; tests shorten it.
    static void setDelayForTests(int milliseconds);
    static int delay();
};

frmBanner& frmBanner();
bool frmBannerLoaded();
void Unload_frmBanner();

} // namespace pdv
