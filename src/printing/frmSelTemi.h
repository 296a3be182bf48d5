#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace pdv {

// The layer choice of the map page ("Selezione legende"): the layers shown on the map, all
// chosen at first, whose legends the page carries. "Stampa" writes the map picture and
// opens the map page, then hides the window, which stays loaded while the page is open:
// every composition of the page reads the list.
class frmSelTemi : public QWidget {
    Q_OBJECT
public:
    frmSelTemi();
    ~frmSelTemi() override;

    QLabel* Label1 = nullptr;
    QListWidget* lstIn = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdChiudi = nullptr;

    void Form_Load();
    void Form_Resize();
    void cmdStampa_Click();
    void cmdChiudi_Click();

    // The list: the entries' texts, and whether each is chosen.
    int ListCount() const;
    QString List(int index) const;
    bool Selected(int index) const;
    void setSelected(int index, bool selected);

    void Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void run(void (frmSelTemi::*handler)());
    bool unloaded_ = false;
};

// The layer choice, created and loaded (its list filled) on first reference.
class frmSelTemi& frmSelTemi();
class frmSelTemi* frmSelTemiLoaded();
void Unload_frmSelTemi();

} // namespace pdv
