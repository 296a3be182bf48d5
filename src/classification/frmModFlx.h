#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pdv {

// "Modifica Valori": edits the bounds and the label of a class row of the legend grid (class
// breaks), or its label alone (unique values). Modal and owned by the legend editor; the
// grid's click fills it and shows it.
class frmModFlx : public QDialog {
    Q_OBJECT
public:
    frmModFlx();
    ~frmModFlx() override;

    QLabel* lblDa = nullptr;
    QLineEdit* txtEstremoInferiore = nullptr;
    QLabel* lblA = nullptr;
    QLineEdit* txtEstremoSuperiore = nullptr;
    QLabel* lblValore = nullptr;
    QLineEdit* txtValoreUnico = nullptr;
    QLabel* lblAlias = nullptr;
    QLineEdit* txtLabel = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void txtEstremoInferiore_GotFocus();
    // The focus-exit checks; false when a bound was refused (message shown, focus placed).
    bool txtEstremoInferiore_LostFocus();
    bool txtEstremoSuperiore_LostFocus();
    void cmdOk_Click();
    void cmdAnnulla_Click();

    // The bounds as they were when the lower-bound box last received the focus.
    QString strInferioreIniziale;
    QString strSuperioreIniziale;

    // Closes and unloads the dialog.
    void Unload();

protected:
    void reject() override; // Esc: as "Annulla"
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fuocoCambiato(QWidget* old, QWidget* now);
    bool legendaPerClassi() const;
    bool estremiValidi();
    bool rifiuta(const QString& text, QLineEdit* focus);

    QWidget* ultimoFuoco_ = nullptr;
    QLineEdit* uscitaSospesa_ = nullptr; // a bound box left for one of the buttons
};

class frmModFlx& frmModFlx();
bool frmModFlxLoaded();
void Unload_frmModFlx();

} // namespace pdv
