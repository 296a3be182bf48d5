#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pdv {

// The about box: a picture of Italy, four lines of credits, the version, a line and "OK".
// It is opened with the main window disabled and gives it back however it is closed.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout();
    ~frmAbout() override;

    QLabel* picLogo = nullptr;
    QPlainTextEdit* txtCrediti = nullptr;
    QLabel* lblVersione = nullptr;
    QFrame* linSeparatore = nullptr;
    QPushButton* cmdOk = nullptr;

    void cmdOk_Click();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

class frmAbout& frmAbout();
bool frmAboutLoaded();
void Unload_frmAbout();

} // namespace pdv
