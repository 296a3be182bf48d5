#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace pdv {

// A distinct value of a field as the preview lists it: the text the grid shows it with (a
// number in the user's locale) and the literal a double-click writes into the condition (a
// number as SQL reads it, so that "388704965,7" does not become two values of a list).
struct ValoreQuery {
    QString testo;
    QString letterale;
};

// The query expression editor of both query builders: the table's fields under their
// captions, the code of the field chosen last, a preview of its distinct values, eleven
// operator buttons and the condition's text. The window that holds it supplies the code
// and type of a field and the distinct values, and runs the finished text.
class EditorQuery : public QWidget {
    Q_OBJECT
public:
    // What the window supplies.
    struct Fornitore {
        // The code (column name) of a listed caption.
        std::function<QString(const QString& caption)> codice;
        // The engine's type code of a field by its code (10 = text); 0 when unknown.
        std::function<int(const QString& code)> tipo;
        // The distinct values of the field of a caption, ascending, without Null.
        std::function<QList<ValoreQuery>(const QString& caption)> valori;
        // Called after a field was selected (the layer builder records its type there).
        std::function<void()> campoSelezionato;
    };

    explicit EditorQuery(QWidget* parent = nullptr);

    void setFornitore(Fornitore fornitore) { fornitore_ = std::move(fornitore); }
    // The double-click on a field records its type from the code label (layer builder) or
    // from the code computed anew for the caption (table builder), which also becomes the
    // field list's tool tip.
    void setCodiceDaEtichetta(bool fromLabel) { codiceDaEtichetta_ = fromLabel; }
    // The value list shows a long value whole in its tool tip.
    void setSuggerimentiValori(bool on) { suggerimentiValori_ = on; }

    QListWidget* lstCampi = nullptr;
    QLabel* lblCodice = nullptr;
    QListWidget* lstValori = nullptr;
    QCheckBox* chkAnte = nullptr;
    std::array<QPushButton*, 11> cmdQuery{};
    QLineEdit* txtQuery = nullptr;
    // The window's reset button, enabled only while the text is not empty.
    QPushButton* cmdReset = nullptr;

    // The recorded field type (10 = text).
    int tipoCampo = 0;

    void setCampi(const QStringList& captions);
    // Rule 1: a field selected (by click or at load).
    void SelezionaCampo(int row);
    // Rule 2: the preview box checked or unchecked.
    void chkAnte_Click();
    // Rule 3: a double-click on a field.
    void lstCampi_DblClick();
    // Rule 4: a double-click on a value.
    void lstValori_DblClick();
    // Rule 6: an operator button.
    void cmdQuery_Click(int index);
    // Rule 8: the reset.
    void Annulla();
    // Checks or unchecks the preview box as the user does.
    void setAnteprima(bool checked);

    // Rule 5: inserts an item, selected for `length` characters.
    void Inserisci(const QString& item, int length);

    static const std::array<const char*, 11> kOperatori;

private:
    void txtQuery_Change();

    Fornitore fornitore_;
    bool codiceDaEtichetta_ = true;
    bool suggerimentiValori_ = false;
    bool inAnteprima_ = false;
};

// The type code of field `code` of `table` in the dBase folder `folder` (FieldType), 0 when
// the table has no such field or cannot be read, -1 when the field's name is not valid.
int TipoCampoQuery(const QString& folder, const QString& table, const QString& code);

// The distinct values of field `code` of `table` in the dBase folder `folder`, in order,
// Nulls left out: the value list of a query builder.
QList<ValoreQuery> ValoriCampoQuery(const QString& folder, const QString& table,
                                    const QString& code);

} // namespace pdv
