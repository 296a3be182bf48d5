#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/Recordset.h"

namespace pdv::grid {

// True for the kinds of field whose values are numbers: the grid sets them right-aligned.
bool CampoNumerico(data::FieldType type);

// The rows of a recordset as a table model. Values are formatted when the view asks for
// them, so a model over many thousand rows costs nothing until rows are shown: Null is
// empty, numbers in the user's locale without grouping, yes/no as the engine gives it.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setRecordset(std::shared_ptr<data::Recordset> rs);
    // Swaps in the rows after one value of row `row` changed; the shape stays.
    void replaceRow(std::shared_ptr<data::Recordset> rs, long row);
    const data::Recordset* recordset() const { return rs_.get(); }
    void setCaption(int column, const QString& caption);
    QString caption(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The bound grid decides which cells take edits and stores them.
    std::function<bool(int column)> editable;
    std::function<bool(int row, int column, const QVariant& value)> commit;
    // The columns chosen with a header click (first and last, -1 for none): their headers
    // stand in bold.
    void setChosenColumns(int first, int last);
    bool ChosenColumn(int column) const {
        return chosenFirst_ >= 0 && column >= std::min(chosenFirst_, chosenLast_) &&
               column <= std::max(chosenFirst_, chosenLast_);
    }
    // Columns shown as yes/no in the program's language (-1 "Sì", 0 "No") and their
    // alignment (0 left, 1 right, 2 centre, -1 by type).
    std::vector<bool> yesNo;
    std::vector<int> alignment;

    // The text a value shows in the grid.
    static QString TestoValore(const QVariant& value, data::FieldType type);

private:
    std::shared_ptr<data::Recordset> rs_;
    QStringList captions_;
    int chosenFirst_ = -1;
    int chosenLast_ = -1;
};

} // namespace pdv::grid
