#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QToolBar;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pdv {

namespace preview {
class VSPrinter;
}

// The table report preview ("Anteprima di stampa tabella"): the report definition that the
// table window's print command wrote is rendered into the preview, which the user pages
// through, turns between portrait and landscape through the printer set-up, and prints.
// The table window is disabled while it is open.
class frmStampaTabella : public QWidget {
    Q_OBJECT
public:
    frmStampaTabella();
    ~frmStampaTabella() override;

    QToolBar* Toolbar1 = nullptr;
    preview::VSPrinter* VSPrinter1 = nullptr;
    QFrame* fraToolBar = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 4> cmdSposta{};
    QLineEdit* Text1 = nullptr;
    QLabel* lblTotale = nullptr;

    void Form_Load();
    void Form_Resize();
    void cmdSposta_Click(int index);
    // Shows the page whose number was typed into Text1.
    void MostraPaginaScritta();
    void Toolbar1_ButtonClick(const QString& key);
    QAction* Button(const QString& key) const;

    // Unloads the window and enables the table window again.
    void Unload();
    bool Unloaded() const { return unloaded_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Renders the definition into the preview and shows its first page. A definition or
    // table that cannot be rendered is reported and the window closes.
    bool Render();
    // The widest the window is made: three fifths of the screen, or the designed width.
    int widest() const;
    // The window as wide as the page shown needs at the height it has.
    void FitWidthToPage();
    void Form_Unload();
    void run(const std::function<void()>& handler);

    QPointer<QWidget> tabella_;
    bool unloaded_ = false;
};

// The report window, created and loaded (the report rendered) on first reference.
class frmStampaTabella& frmStampaTabella();
class frmStampaTabella* frmStampaTabellaLoaded();
void Unload_frmStampaTabella();

// Shows the report of the definition just written: the window is loaded, and so renders it,
// when it is not open; an open window is brought to the front (it renders again itself
// after rewriting the orientation). This is what the report export shows.
void ApriAnteprimaReport();

} // namespace pdv
