#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QTableView>
#include <memory>
#include <vector>

#include "platform/data/Database.h"
#include "platform/data/Recordset.h"

namespace pdv::grid {

// The data control of a window: a database by name and connect string, a record source
// (an SQL text), and the rows of the last Refresh. The database stays open while its name
// and connect string stay the same, so that a re-query of the same table (a sort, a filter)
// finds the table already loaded.
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    QString DatabaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);
    QString Connect() const { return connect_; }
    void setConnect(const QString& connect);
    QString RecordSource() const { return recordSource_; }
    void setRecordSource(const QString& sql) { recordSource_ = sql; }
    // A condition typed by the user reaches the record source: the database is opened read
    // only, so that no statement can change a table through the grid.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Runs the record source. On failure the error passes on and the rows of the last
    // successful refresh stay bound.
    void Refresh();
    // The rows of the last refresh, with their cursor; nullptr before any.
    data::Recordset* Recordset() { return recordset_.get(); }
    std::shared_ptr<data::Recordset> sharedRecordset() const { return recordset_; }
    // The open database, nullptr when none is open.
    data::Database* Database() { return database_.get(); }

    // Drops the rows and closes the database.
    void Close();

signals:
    // After every successful refresh and after Close: bound grids rebuild their columns.
    void Refreshed();

private:
    QString databaseName_;
    QString connect_ = QStringLiteral("dBASE III;");
    QString recordSource_;
    bool readOnly_ = true;
    std::unique_ptr<data::Database> database_;
    std::shared_ptr<data::Recordset> recordset_;
};

// The rows of a recordset as a table model. Values are formatted when the view asks for
// them, so a model over many thousand rows costs nothing until rows are shown: Null is
// empty, numbers in the user's locale without grouping, yes/no as the engine gives it.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setRecordset(std::shared_ptr<data::Recordset> rs);
    const data::Recordset* recordset() const { return rs_.get(); }
    void setCaption(int column, const QString& caption);
    QString caption(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text a value shows in the grid.
    static QString TestoValore(const QVariant& value, data::FieldType type);

private:
    std::shared_ptr<data::Recordset> rs_;
    QStringList captions_;
};

class DataGrid;

// One column of the grid: caption, data field, visibility and width in twips.
class DataGridColumn {
public:
    DataGridColumn(DataGrid& grid, int index) : grid_(&grid), index_(index) {}

    QString Caption() const;
    void setCaption(const QString& caption);
    QString DataField() const;
    bool Visible() const;
    void setVisible(bool visible);
    double Width() const;
    void setWidth(double twips);
    int ColIndex() const { return index_; }

private:
    DataGrid* grid_;
    int index_;
};

// The data-bound grid: bound to a data control, one column per field of its rows, rebuilt on
// every refresh. Rows are selected whole: a click selects one row, Ctrl adds or removes one,
// Shift a range; the selected rows are kept in the order the user picked them. A click on a
// column header is reported apart from a click in the body and selects no row.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataSource(DataControl* control);
    DataControl* DataSource() const { return source_; }

    int ColumnCount() const { return int(columns_.size()); }
    // Column `index`; AppError 6148 when there is none.
    DataGridColumn& Columns(int index);

    // The selected rows (positions in the recordset, from 0) in the order picked.
    const std::vector<long>& SelBookmarks() const { return selected_; }
    long SelCount() const { return long(selected_.size()); }
    void AddSelBookmark(long row);
    void ClearSelection();
    // The current row, -1 for none.
    long Bookmark() const;
    void setBookmark(long row);

    int SelStartCol() const { return selStartCol_; }
    int SelEndCol() const { return selEndCol_; }
    void setSelStartCol(int column);
    void setSelEndCol(int column);

    // Colours as the program holds them (red in the low byte; system colours pass through).
    int BackColor() const { return backColor_; }
    void setBackColor(int color);
    int ForeColor() const { return foreColor_; }
    void setForeColor(int color);

    bool AllowRowSizing() const { return allowRowSizing_; }
    void setAllowRowSizing(bool allow);

    RecordsetModel* recordsetModel() const { return model_; }

    // Presses the mouse on row `row` (from 0) as the user does, Ctrl held when `ctrl`:
    // the selection changes, then MouseUp and Click are reported.
    void ClickRow(long row, bool ctrl = false);
    // A click on the header of column `column`.
    void ClickHeader(int column);

    friend class DataGridColumn;

signals:
    void Click();
    void HeadClick(int ColIndex);
    void MouseUp(int Button, int Shift, double X, double Y);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebind();
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void applyColors();
    double twipsPerPixel() const;

    DataControl* source_ = nullptr;
    RecordsetModel* model_ = nullptr;
    std::vector<std::unique_ptr<DataGridColumn>> columns_;
    std::vector<long> selected_;
    int selStartCol_ = -1;
    int selEndCol_ = -1;
    int backColor_ = int(0x80000005u);
    int foreColor_ = int(0x80000008u);
    bool allowRowSizing_ = true;
    bool syncing_ = false;
};

} // namespace pdv::grid
