#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace pdv {

namespace win {
class ListComboBox;
}

// "Classificazione": the method ("Quantile" or "Intervalli regolari") and the number of
// classes (1 to 32) of a graduated legend. "OK" empties the legend editor's grid and classes
// the field or indicator the editor shows; "Annulla" closes. Modeless: the editor stays
// usable while it is open.
class frmTipoClassificazione : public QDialog {
    Q_OBJECT
public:
    frmTipoClassificazione();
    ~frmTipoClassificazione() override;

    QLabel* lblClassificazione = nullptr;
    win::ListComboBox* cboClassificazione = nullptr;
    QLabel* lblNumClassi = nullptr;
    win::ListComboBox* cboNumClassi = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cboClassificazione_Click();
    // Keys typed into the method list: only digits and Backspace reach it.
    void cboClassificazione_KeyPress(int& KeyAscii);
    // Enter in the count list appends a copy of the chosen count.
    void cboNumClassi_KeyDown(int KeyCode, int Shift);
    void cmdOk_Click();
    void cmdCancel_Click();

    void Unload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void evento(void (frmTipoClassificazione::*handler)());
};

// The one instance: created and loaded on first reference, owned by the legend editor.
class frmTipoClassificazione& frmTipoClassificazione();
bool frmTipoClassificazioneLoaded();
void Unload_frmTipoClassificazione();

} // namespace pdv
