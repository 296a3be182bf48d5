#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace pdv {

// The description of one statistical indicator. The legend editor writes the text into
// txtInfo and shows the window; it stays centred on the screen and closes with OK.
class frmInfoIndicatore : public QDialog {
    Q_OBJECT
public:
    frmInfoIndicatore();
    ~frmInfoIndicatore() override;

    QPlainTextEdit* txtInfo = nullptr;
    QPushButton* cmdOK = nullptr;

    void cmdOK_Click();
    void Form_Resize();

    void Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

// The window, created on first reference.
class frmInfoIndicatore& frmInfoIndicatore();
bool frmInfoIndicatoreLoaded();
void Unload_frmInfoIndicatore();

} // namespace pdv
