#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QTableView>
#include <algorithm>
#include <functional>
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
    // Makes `sql` the record source and shows its rows. `sql` is the record source with an
    // ORDER BY over the fields `keys` (the first field's direction for all): the rows already
    // read are put in that order here, as the query would order them, instead of being read
    // again. Another statement is run as Refresh() runs it.
    void Sort(const QString& sql, const QStringList& keys, bool ascending);
    // The rows of the last refresh, with their cursor; nullptr before any.
    data::Recordset* Recordset() { return recordset_.get(); }
    std::shared_ptr<data::Recordset> sharedRecordset() const { return recordset_; }
    // The open database, nullptr when none is open.
    data::Database* Database() { return database_.get(); }

    // Drops the rows and closes the database.
    void Close();

    // --- edits through the control ---------------------------------------------------------
    // A record source of one table ("select a, b as c, rowid from t [where ...]") can be
    // edited when it carries the row number ("rowid") and the control is not read only: a
    // field that is a plain column of the table is written back to it by that number.
    // The table named by the record source; empty when the rows cannot be edited.
    QString UpdateTable() const { return updateTable_; }
    // The table column field `field` of the rows comes from; empty for a computed one.
    QString BaseColumn(int field) const;
    // The field holding the row number, -1 when the record source carries none.
    int RowIdField() const { return rowIdField_; }
    // True when field `field` of the rows can be written.
    bool Updatable(int field) const;
    // Writes `value` into field `field` of row `row` (from 0) of the table, the value bound,
    // and puts the value as stored into the rows. Throws AppError 3027 when the rows cannot
    // be edited and 3021 for a row that is not there (or no longer in the table).
    void UpdateValue(long row, int field, const QVariant& value);

signals:
    // After every successful refresh and after Close: bound grids rebuild their columns.
    void Refreshed();
    // After UpdateValue changed one value: bound grids show it.
    void RowChanged(long row, int field);

private:
    QString databaseName_;
    QString connect_ = QStringLiteral("dBASE III;");
    QString recordSource_;
    bool readOnly_ = true;
    std::unique_ptr<data::Database> database_;
    std::shared_ptr<data::Recordset> recordset_;
    // The position of each row of the recordset in the rows the query gave.
    std::vector<std::size_t> queried_;
    void readUpdateTarget();
    QString updateTable_;
    QStringList baseColumns_;
    int rowIdField_ = -1;
    QString rowIdName_; // as the record source names the row number
};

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

    // A locked column takes no typing.
    bool Locked() const;
    void setLocked(bool locked);
    // "Yes/No" shows -1 as "Sì" and anything else as "No", the words of the program's
    // language; empty shows the value.
    QString NumberFormat() const;
    void setNumberFormat(const QString& format);
    // 0 left, 1 right, 2 centre, 3 by the value's type.
    int Alignment() const;
    void setAlignment(int alignment);
    bool AllowSizing() const;
    void setAllowSizing(bool allow);
    // The column offers a drop-down button; the window lays its own list over the cell.
    bool Button() const;
    void setButton(bool button);
    // The left edge of the column in the grid, in twips.
    double Left() const;
    // The width in twips that shows the whole caption and the longest text of the column
    // (of a sample of the rows in a long table of numbers).
    double ContentWidth() const;
    // The value and text of the column in the current row.
    QVariant Value() const;
    QString Text() const;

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

    // The chosen columns, shown highlighted from top to bottom; -1 for none. A click in the
    // body of the grid chooses no column.
    int SelStartCol() const { return selStartCol_; }
    int SelEndCol() const { return selEndCol_; }
    void setSelStartCol(int column);
    void setSelEndCol(int column);
    bool ColumnChosen(int column) const { return model_->ChosenColumn(column); }

    // Colours as the program holds them (red in the low byte; system colours pass through).
    int BackColor() const { return backColor_; }
    void setBackColor(int color);
    int ForeColor() const { return foreColor_; }
    void setForeColor(int color);

    bool AllowRowSizing() const { return allowRowSizing_; }
    void setAllowRowSizing(bool allow);

    // --- editing ---------------------------------------------------------------------------
    // An updatable grid takes typing into its unlocked columns and stores each edited cell
    // through its data control when the cell is committed. Off by default: a grid shows rows.
    bool AllowUpdate() const { return allowUpdate_; }
    void setAllowUpdate(bool allow);
    // Runs before an edited cell is stored, with the row, column, old and new value; returning
    // false cancels the edit (the hook tells the user why) and the row keeps its value.
    using BeforeColUpdateHook = std::function<bool(long row, int column, const QVariant& oldValue,
                                                   const QVariant& newValue)>;
    void setBeforeColUpdate(BeforeColUpdateHook hook) { beforeColUpdate_ = std::move(hook); }
    // Filters each character typed into a cell of column `column` whose text is `text` (less
    // the selected text that a typed character replaces): returns the character code to
    // take, 0 to drop the key. Backspace comes as 8.
    using KeyFilter = std::function<int(int column, int keyAscii, const QString& text)>;
    void setKeyFilter(KeyFilter filter) { keyFilter_ = std::move(filter); }
    const KeyFilter& keyFilter() const { return keyFilter_; }
    // Commits `value` into cell (row, column) as a typed edit does: false, the row unchanged,
    // when the grid is not updatable, the column is locked or not writable, or the check
    // cancels it. A failure of the database passes on.
    bool EditCell(long row, int column, const QVariant& value);
    // The current column, -1 for none.
    int Col() const;
    void setCol(int column);
    // The top of row `row` in the grid, in twips.
    double RowTop(long row) const;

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
    // The current cell moved (row or column).
    void RowColChange();
    // After an edited cell was stored.
    void AfterColUpdate(int ColIndex);
    void MouseUp(int Button, int Shift, double X, double Y);
    // The selected rows changed, by mouse, keyboard, program or a refresh.
    void SelChange();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebind();
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void applyColors();
    void showChosenColumns();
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
    bool allowUpdate_ = false;
    std::vector<bool> locked_;
    std::vector<bool> button_;
    std::vector<bool> allowSizing_;
    BeforeColUpdateHook beforeColUpdate_;
    KeyFilter keyFilter_;
    void applySizing();
};

} // namespace pdv::grid
