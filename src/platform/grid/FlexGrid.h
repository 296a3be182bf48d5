#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

namespace pdv::grid {

// The flexible grid: a table of text cells with fixed (header) rows at the top, a current
// cell, per-cell back colours and alignments, row heights and column widths in twips.
// Colours are the program's colour integers and are kept exactly as set (1, system colours,
// the grid's own BackColor); only the painting maps them to a drawable colour. A cell whose
// back colour was never set reads 0 and is painted in the grid's BackColor.
//
// Click and DblClick are raised after a mouse press has made the cell under the pointer the
// current one; a press on a fixed row changes nothing and raises nothing.
class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Alignment codes: 0 left top, 1 left centre, 2 left bottom, 3 centre top, 4 centre
    // centre, 5 centre bottom, 6 right top, 7 right centre, 8 right bottom, 9 general (text
    // to the left, numbers to the right, vertically centred).
    static constexpr int AlignGeneral = 9;
    static constexpr double DefaultRowHeight = 240; // twips
    static constexpr double DefaultColWidth = 960;  // twips

    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const { return int(rows_.size()); }
    // Rows are added empty at the default height or cut from the end. Fewer rows than the
    // fixed rows, or a negative count, throw AppError 30009.
    void setRows(int rows);
    int Cols() const { return cols_; }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);

    // The current cell. A row or column out of range throws AppError 30009.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The current cell's text.
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }

    long BackColor() const { return backColor_; }
    void setBackColor(long color);
    long CellBackColorAt(int row, int col) const;
    void setCellBackColorAt(int row, int col, long color);
    // The current cell's back colour.
    long CellBackColor() const { return CellBackColorAt(row_, col_); }
    void setCellBackColor(long color) { setCellBackColorAt(row_, col_, color); }

    int CellAlignmentAt(int row, int col) const;
    void setCellAlignmentAt(int row, int col, int alignment);
    int CellAlignment() const { return CellAlignmentAt(row_, col_); }
    void setCellAlignment(int alignment) { setCellAlignmentAt(row_, col_, alignment); }
    bool CellFontBoldAt(int row, int col) const;
    void setCellFontBoldAt(int row, int col, bool bold);
    bool CellFontBold() const { return CellFontBoldAt(row_, col_); }
    void setCellFontBold(bool bold) { setCellFontBoldAt(row_, col_, bold); }

    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    double RowHeight(int row) const;
    void setRowHeight(int row, double twips);
    double ColWidth(int col) const;
    void setColWidth(int col, double twips);

    // Appends a row (or inserts it before `index`) whose cells take the tab-separated parts
    // of `item`, from column 0.
    void AddItem(const QString& item, int index = -1);
    // Removes a row. A fixed row, a row out of range or the last non-fixed row throw
    // AppError 30015 / 30009 as the grid always did.
    void RemoveItem(int row);
    // Empties every cell's text; rows, colours and sizes stay.
    void Clear();

    // Painting can be switched off while many cells change.
    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);

    // The cell at a point of the viewport (pixels), or {-1, -1}.
    QPoint cellAt(const QPoint& viewportPos) const;
    // The rectangle of a cell in viewport pixels.
    QRect cellRect(int row, int col) const;

    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Cell {
        QString text;
        long backColor = 0;
        bool hasBackColor = false;
        int alignment = -1; // -1: the column's alignment
        bool bold = false;
    };
    struct RowData {
        std::vector<Cell> cells;
        double height = DefaultRowHeight;
    };

    void checkCell(int row, int col) const;
    RowData newRow() const;
    int px(double twips) const;
    int rowTop(int row) const; // content pixels
    int totalHeight() const;
    int colLeft(int col) const;
    void updateScroll();
    void changed();
    bool takeCurrent(const QPoint& viewportPos);

    std::vector<RowData> rows_;
    int cols_ = 2;
    std::vector<double> colWidths_;
    std::vector<int> colAlign_;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1;
    int col_ = 1;
    long backColor_ = long(0x80000005u); // the window background of the desktop scheme
    bool redraw_ = true;
};

} // namespace pdv::grid
