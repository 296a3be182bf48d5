#pragma once

#include <QDialog>
#include <QString>

#include "app/UpDown.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pdv {

// The label dialog ("Etichette"): which field of the active layer is written on each
// feature, with angle, height, colour and face. OK puts the labels on the map layer, records
// the layer as labelled and writes the LABEL key of its settings file.
class frmLabelProperties : public QDialog {
    Q_OBJECT
public:
    frmLabelProperties();
    ~frmLabelProperties() override;

    QLabel* lblTemaAttivo = nullptr;
    QLabel* lblTema = nullptr;
    QGroupBox* fraSelect = nullptr;
    QComboBox* cboCampoLabel = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblRotate = nullptr;
    QLineEdit* txtRotation = nullptr;
    QLabel* lblLabelHeight = nullptr;
    QLineEdit* txtLabelHeight = nullptr;
    UpDown* UpDwnEtichette = nullptr;
    QPushButton* cmdColor = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The colour dialog keeps the colour last chosen until the window goes.
    struct {
        int Color = 0;
    } dlgFontColore;

    // Fills the window for the active legend entry's layer. Throws when there is none.
    void Form_Load();
    void SetLabelProperties();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdColor_Click();
    void cmdFont_Click();
    // Key filters: digits and Backspace only; any other key comes back as 0.
    void txtRotation_KeyPress(int& KeyAscii);
    void txtLabelHeight_KeyPress(int& KeyAscii);
    void UpDwnEtichette_UpClick();
    void UpDwnEtichette_DownClick();

    // The map layer the window labels.
    QString nomeTema() const { return strNomeTema; }

    // Unloads the window: gives the main window back its input, then goes.
    void Unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Unload();
    bool valoriValidi() const;
    void run(void (frmLabelProperties::*handler)());

    QString strNomeTema;
    bool unloaded_ = false;
};

// The dialog, created and loaded on first reference. A failed load leaves none.
class frmLabelProperties& frmLabelProperties();
bool frmLabelPropertiesLoaded();
void Unload_frmLabelProperties();

} // namespace pdv
