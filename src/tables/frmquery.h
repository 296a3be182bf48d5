#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "tables/EditorQuery.h"

class QPushButton;

namespace pdv {

// The layer query builder: composes a condition over the active layer's attribute table
// and shows the matching feature on the map, zoomed and flashing; when several match it
// lists their labels for the user to pick one. The main window is disabled while it is
// open; however it closes, the main window is enabled again.
class frmquery : public QWidget {
    Q_OBJECT
public:
    frmquery();
    ~frmquery() override;

    EditorQuery* editor = nullptr;
    QListWidget* lstCampi = nullptr;
    QLabel* lblSelected = nullptr;
    QListWidget* lstValori = nullptr;
    QCheckBox* chkAnte = nullptr;
    QLineEdit* txtQuery = nullptr;
    std::array<QPushButton*, 11> cmdquery{}; // the operator buttons
    QPushButton* cmdEsegui = nullptr;
    QPushButton* cmdAnnullaQuery_0 = nullptr; // "Annulla query"
    QPushButton* cmdAnnullaQuery_1 = nullptr; // "Chiudi"
    QWidget* fraRisultati = nullptr;          // the results area, shown when expanded
    QLabel* Label3 = nullptr;
    QListWidget* lstElementi = nullptr;
    QPushButton* cmdTrova = nullptr;

    // Match count of the last run.
    long intTrovati = 0;

    void Form_Load();
    void cmdEsegui_Click();
    void cmdTrova_Click();
    void cmdAnnullaQuery_Click(int index);
    int tipo(const QString& table, const QString& code) const;
    bool Espansa() const { return expanded_; }

    void Unload();

    static constexpr double kAltezzaCompatta = 4740;
    static constexpr double kAltezzaEspansa = 6300;

protected:
    // Escape closes the window, as it closes any dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<ValoreQuery> RiempiValori(const QString& layer, const QString& code) const;
    void setEspansa(bool expanded);
    QString tabellaTema() const;
    void Form_Unload();

    QString cartella_;
    bool expanded_ = false;
    bool unloaded_ = false;
};

class frmquery& frmquery();
bool frmqueryLoaded();
void Unload_frmquery();

} // namespace pdv
