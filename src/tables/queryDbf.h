#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "tables/EditorQuery.h"

class QPushButton;

namespace pdv {

// The table query builder: composes a condition over the fields of the table the table
// window shows and makes it the table window's filter. The table window is disabled while
// the builder is open; however the builder closes, it is enabled again.
class queryDbf : public QWidget {
    Q_OBJECT
public:
    queryDbf();
    ~queryDbf() override;

    EditorQuery* editor = nullptr;
    // The editor's controls under the names this window gives them.
    QListWidget* lstCampi = nullptr;
    QLabel* lbl_selected = nullptr;
    QListWidget* lst_valori = nullptr;
    QCheckBox* chk_ante = nullptr;
    QLineEdit* txt_query = nullptr;
    std::array<QPushButton*, 11> cmd_query{}; // the operator buttons
    QPushButton* cmd_esegui = nullptr;
    QPushButton* Command1_0 = nullptr; // "&Annulla"
    QPushButton* Command1_1 = nullptr; // "&Chiudi"

    // The category code of the shown table: "00" for the layer's table and "combase".
    QString strCodiceCat = QStringLiteral("00");

    void Form_Load();
    void cmd_esegui_Click();
    void Command1_Click(int index);
    int tipo(const QString& table, const QString& code) const;

    void Unload();

protected:
    // Escape closes the window, as it closes any dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString codice(const QString& caption) const;
    QList<ValoreQuery> RiempiValori(const QString& table, const QString& caption) const;
    void ripristina(const QString& source, long sel, long poss, const QString& where);
    bool categoriaMostrata() const;
    void Form_Unload();

    bool unloaded_ = false;
};

class queryDbf& queryDbf();
bool queryDbfLoaded();
void Unload_queryDbf();

} // namespace pdv
