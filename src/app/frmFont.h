#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace pdv {

// The font chooser: the installed font families in a sorted list. OK hands the chosen face
// to the label dialog through gFontEtichette. The label dialog that opened it stays disabled
// while it is open and is enabled again however the chooser closes.
class frmFont : public QDialog {
    Q_OBJECT
public:
    frmFont();
    ~frmFont() override;

    QLabel* Label1 = nullptr;
    QListWidget* LstFonts = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void Form_Load();
    void LstFonts_Click();
    void cmdOk_Click();
    void cmdAnnulla_Click();

    // The face the chooser would hand back now.
    QString faceScelta() const { return strFont; }

    // Unloads the window: gives the label dialog back its input, then goes.
    void Unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Form_Unload();

    QString strFont; // the face last chosen in the list
    bool unloaded_ = false;
};

// The chooser, created and loaded on first reference.
class frmFont& frmFont();
bool frmFontLoaded();
void Unload_frmFont();

} // namespace pdv
