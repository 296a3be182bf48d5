#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pdv {

// The map page's options ("Proprietà"): the page title, the legend title, the font and the
// colour of both, and the switches of the north arrow and the scale text. OK stores them
// and composes the page again; "Esci" closes without storing texts and switches.
class frmModMappa : public QDialog {
    Q_OBJECT
public:
    explicit frmModMappa(QWidget* owner = nullptr);
    ~frmModMappa() override;

    QLabel* Label1 = nullptr;
    QComboBox* cboTipo = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QFrame*, 2> fraTesto{};
    QLineEdit* txtTitolo = nullptr;
    QLineEdit* txtNomeTema = nullptr;
    QLineEdit* txtLegenda = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdColore = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void Form_Load();
    void Form_Resize();
    void cboTipo_Click();
    void cmdColore_Click();
    void cmdFont_Click();
    void cmdOk_Click();
    void cmdAnnulla_Click();

    // The frame in front (0 or 1).
    int FrameDavanti() const { return davanti_; }

    void Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void run(void (frmModMappa::*handler)());
    int davanti_ = 0;
    bool unloaded_ = false;
};

// The options dialog, created and loaded on first reference, owned by the map page.
class frmModMappa& frmModMappa();
class frmModMappa* frmModMappaLoaded();
void Unload_frmModMappa();

} // namespace pdv
