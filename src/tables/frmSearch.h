#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace pdv {

// The search dialog: lists every name of the active layer's features, and shows the one
// the user picks on the map, zoomed and blinking. Modal while it is open.
class frmSearch : public QWidget {
    Q_OBJECT
public:
    frmSearch();
    ~frmSearch() override;

    QLabel* Label1 = nullptr;
    QComboBox* cboFeatures = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void Form_Load();
    void RiempiLista();
    void cmdOK_Click();
    void cmdAnnulla_Click();

    void Unload();

protected:
    // Escape closes the window, as it closes any dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool unloaded_ = false;
};

class frmSearch& frmSearch();
bool frmSearchLoaded();
void Unload_frmSearch();

} // namespace pdv
