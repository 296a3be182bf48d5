#pragma once

#include <QDialog>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pdv {

class frmStampaGraph;

// The chart page's title dialog ("Proprietà"): the title's text, font and colour. Modeless;
// it belongs to the chart page and closes with it.
class frmModTesto : public QDialog {
    Q_OBJECT
public:
    explicit frmModTesto(frmStampaGraph* page);
    ~frmModTesto() override;

    QGroupBox* fraTesto = nullptr;
    QLineEdit* txtTitolo = nullptr;
    QToolButton* cmdFont = nullptr;
    QToolButton* cmdColore = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void Form_Load();
    void Form_Resize();
    void cmdFont_Click();
    void cmdColore_Click();
    void cmdOK_Click();
    void cmdAnnulla_Click();
    void Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void run(const std::function<void()>& handler);
    bool unloaded_ = false;
};

// The title dialog of the chart page `page`, created and loaded on first reference.
class frmModTesto& frmModTesto(frmStampaGraph* page);
class frmModTesto* frmModTestoLoaded();
void Unload_frmModTesto();

} // namespace pdv
