#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/grid/DataControl.h"
#include "platform/grid/RecordsetModel.h"

namespace pdv::grid {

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
    // The width in twips that shows the whole caption and the widest text of the column,
    // every row considered.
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
    // The background of the chosen columns' cells that are not selected: a pale amber, apart
    // from the selection's colour and from the window's.
    static QColor ChosenColumnColor() { return QColor(0xFF, 0xEB, 0xA8); }
    // The colour the chosen columns' text is drawn in: the grid's text colour where it reads
    // on ChosenColumnColor(), else the one that does.
    QColor ChosenColumnTextColor() const { return chosenText_; }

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
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void setGridStyle(Qt::PenStyle) = delete; // the lines are solid, drawn by paintEvent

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
    QColor chosenText_;
    bool allowRowSizing_ = true;
    bool syncing_ = false;
    bool allowUpdate_ = false;
    std::vector<bool> locked_;
    std::vector<bool> button_;
    std::vector<bool> allowSizing_;
    // What ContentWidth measured of each column, with the fonts it measured in.
    struct Misure {
        bool captionKnown = false;
        QString caption;
        QFont captionFont;
        int captionPixels = 0;
        bool rowsKnown = false;
        QFont rowsFont;
        int rowsPixels = -1; // -1: no text to measure
        int rowsFloor = 0;   // texts up to this wide were not told apart
    };
    mutable std::vector<Misure> misure_;
    BeforeColUpdateHook beforeColUpdate_;
    KeyFilter keyFilter_;
    void applySizing();
};

} // namespace pdv::grid
