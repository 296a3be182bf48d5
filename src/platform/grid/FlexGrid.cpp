#include "platform/grid/FlexGrid.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "platform/grid/ReadableText.h"
#include "platform/map/MapColor.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"

namespace pdv::grid {
namespace {

constexpr long SubscriptOutOfRange = 30009;
constexpr long CannotRemoveLastRow = 30015;

[[noreturn]] void outOfRange(int row, int col) {
    throw AppError(SubscriptOutOfRange,
                   QStringLiteral("Indice non valido nella griglia (riga %1, colonna %2).")
                       .arg(row)
                       .arg(col));
}

Qt::Alignment qtAlignment(int code, const QString& text) {
    if (code == FlexGrid::AlignGeneral || code < 0 || code > 8) {
        bool number = false;
        text.trimmed().toDouble(&number);
        if (!number)
            UserLocale().toDouble(text.trimmed(), &number);
        return Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft);
    }
    const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return h[code / 3] | v[code % 3];
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    colWidths_.assign(size_t(cols_), DefaultColWidth);
    colAlign_.assign(size_t(cols_), AlignGeneral);
    rows_.push_back(newRow());
    rows_.push_back(newRow());
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
}

FlexGrid::RowData FlexGrid::newRow() const {
    RowData r;
    r.cells.resize(size_t(cols_));
    return r;
}

void FlexGrid::checkCell(int row, int col) const {
    if (row < 0 || row >= Rows() || col < 0 || col >= cols_)
        outOfRange(row, col);
}

void FlexGrid::setRows(int rows) {
    if (rows < 0 || rows < fixedRows_)
        outOfRange(rows, 0);
    while (Rows() > rows)
        rows_.pop_back();
    while (Rows() < rows)
        rows_.push_back(newRow());
    row_ = std::clamp(row_, 0, std::max(0, Rows() - 1));
    changed();
}

void FlexGrid::setCols(int cols) {
    if (cols < 0 || cols < fixedCols_)
        outOfRange(0, cols);
    cols_ = cols;
    colWidths_.resize(size_t(cols), DefaultColWidth);
    colAlign_.resize(size_t(cols), AlignGeneral);
    for (RowData& r : rows_)
        r.cells.resize(size_t(cols));
    col_ = std::clamp(col_, 0, std::max(0, cols_ - 1));
    changed();
}

void FlexGrid::setFixedRows(int rows) {
    if (rows < 0 || rows > Rows())
        outOfRange(rows, 0);
    fixedRows_ = rows;
    changed();
}

void FlexGrid::setFixedCols(int cols) {
    if (cols < 0 || cols > cols_)
        outOfRange(0, cols);
    fixedCols_ = cols;
    changed();
}

void FlexGrid::setRow(int row) {
    checkCell(row, 0);
    row_ = row;
}

void FlexGrid::setCol(int col) {
    checkCell(0, col);
    col_ = col;
}

QString FlexGrid::TextMatrix(int row, int col) const {
    checkCell(row, col);
    return rows_[size_t(row)].cells[size_t(col)].text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    checkCell(row, col);
    rows_[size_t(row)].cells[size_t(col)].text = text;
    changed();
}

void FlexGrid::setBackColor(long color) {
    backColor_ = color;
    changed();
}

long FlexGrid::CellBackColorAt(int row, int col) const {
    checkCell(row, col);
    return rows_[size_t(row)].cells[size_t(col)].backColor;
}

void FlexGrid::setCellBackColorAt(int row, int col, long color) {
    checkCell(row, col);
    Cell& c = rows_[size_t(row)].cells[size_t(col)];
    c.backColor = color;
    c.hasBackColor = true;
    changed();
}

int FlexGrid::CellAlignmentAt(int row, int col) const {
    checkCell(row, col);
    const int a = rows_[size_t(row)].cells[size_t(col)].alignment;
    return a < 0 ? colAlign_[size_t(col)] : a;
}

void FlexGrid::setCellAlignmentAt(int row, int col, int alignment) {
    checkCell(row, col);
    rows_[size_t(row)].cells[size_t(col)].alignment = alignment;
    changed();
}

bool FlexGrid::CellFontBoldAt(int row, int col) const {
    checkCell(row, col);
    return rows_[size_t(row)].cells[size_t(col)].bold;
}

void FlexGrid::setCellFontBoldAt(int row, int col, bool bold) {
    checkCell(row, col);
    rows_[size_t(row)].cells[size_t(col)].bold = bold;
    changed();
}

int FlexGrid::ColAlignment(int col) const {
    checkCell(0, col);
    return colAlign_[size_t(col)];
}

void FlexGrid::setColAlignment(int col, int alignment) {
    checkCell(0, col);
    colAlign_[size_t(col)] = alignment;
    changed();
}

double FlexGrid::RowHeight(int row) const {
    checkCell(row, 0);
    return rows_[size_t(row)].height;
}

void FlexGrid::setRowHeight(int row, double twips) {
    checkCell(row, 0);
    rows_[size_t(row)].height = std::max(0.0, twips);
    changed();
}

double FlexGrid::ColWidth(int col) const {
    checkCell(0, col);
    return colWidths_[size_t(col)];
}

void FlexGrid::setColWidth(int col, double twips) {
    checkCell(0, col);
    colWidths_[size_t(col)] = std::max(0.0, twips);
    changed();
}

void FlexGrid::AddItem(const QString& item, int index) {
    if (index > Rows())
        outOfRange(index, 0);
    RowData r = newRow();
    const QStringList parts = item.split(QLatin1Char('\t'));
    for (int c = 0; c < cols_ && c < parts.size(); ++c)
        r.cells[size_t(c)].text = parts.at(c);
    if (index < 0)
        rows_.push_back(std::move(r));
    else
        rows_.insert(rows_.begin() + index, std::move(r));
    changed();
}

void FlexGrid::RemoveItem(int row) {
    if (row < fixedRows_ || row >= Rows())
        outOfRange(row, 0);
    if (Rows() == fixedRows_ + 1)
        throw AppError(CannotRemoveLastRow,
                       QStringLiteral("Impossibile rimuovere l'ultima riga non fissa."));
    rows_.erase(rows_.begin() + row);
    row_ = std::clamp(row_, 0, Rows() - 1);
    changed();
}

void FlexGrid::Clear() {
    for (RowData& r : rows_)
        for (Cell& c : r.cells)
            c.text.clear();
    changed();
}

void FlexGrid::setRedraw(bool on) {
    redraw_ = on;
    if (on)
        changed();
}

int FlexGrid::px(double twips) const {
    return int(std::lround(twips / win::TwipsPerPixel(this)));
}

int FlexGrid::rowTop(int row) const {
    int y = 0;
    for (int r = 0; r < row && r < Rows(); ++r)
        y += px(rows_[size_t(r)].height);
    return y;
}

int FlexGrid::totalHeight() const {
    return rowTop(Rows());
}

int FlexGrid::colLeft(int col) const {
    int x = 0;
    for (int c = 0; c < col && c < cols_; ++c)
        x += px(colWidths_[size_t(c)]);
    return x;
}

QRect FlexGrid::cellRect(int row, int col) const {
    checkCell(row, col);
    const int y = row < fixedRows_ ? rowTop(row) : rowTop(row) - verticalScrollBar()->value();
    const int x = colLeft(col) - horizontalScrollBar()->value();
    return QRect(x, y, px(colWidths_[size_t(col)]), px(rows_[size_t(row)].height));
}

QPoint FlexGrid::cellAt(const QPoint& pos) const {
    const int fixedHeight = rowTop(fixedRows_);
    const int y = pos.y() < fixedHeight ? pos.y() : pos.y() + verticalScrollBar()->value();
    const int x = pos.x() + horizontalScrollBar()->value();
    int row = -1, col = -1;
    for (int r = 0, top = 0; r < Rows(); ++r) {
        const int h = px(rows_[size_t(r)].height);
        if (y >= top && y < top + h) {
            row = r;
            break;
        }
        top += h;
    }
    for (int c = 0, left = 0; c < cols_; ++c) {
        const int w = px(colWidths_[size_t(c)]);
        if (x >= left && x < left + w) {
            col = c;
            break;
        }
        left += w;
    }
    if (row < 0 || col < 0)
        return {-1, -1};
    return {col, row};
}

QSize FlexGrid::sizeHint() const {
    return QSize(colLeft(cols_) + 2 * frameWidth(), totalHeight() + 2 * frameWidth());
}

void FlexGrid::updateScroll() {
    const QSize vp = viewport()->size();
    const int fixedHeight = rowTop(fixedRows_);
    verticalScrollBar()->setRange(0, std::max(0, totalHeight() - vp.height()));
    verticalScrollBar()->setPageStep(std::max(1, vp.height() - fixedHeight));
    verticalScrollBar()->setSingleStep(px(DefaultRowHeight));
    horizontalScrollBar()->setRange(0, std::max(0, colLeft(cols_) - vp.width()));
    horizontalScrollBar()->setPageStep(std::max(1, vp.width()));
}

void FlexGrid::changed() {
    if (!redraw_)
        return;
    updateScroll();
    viewport()->update();
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScroll();
}

void FlexGrid::paintEvent(QPaintEvent*) {
    if (!redraw_)
        return;
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(area, map::ToQColor(backColor_));
    const QColor fixedColor = palette().color(QPalette::Button);
    const QColor lineColor = palette().color(QPalette::Mid);
    const QColor textColor = palette().color(QPalette::WindowText);
    const int fixedHeight = rowTop(fixedRows_);
    QColor lastFill;
    QColor lastText = textColor;

    auto paintRow = [&](int r) {
        for (int c = 0; c < cols_; ++c) {
            const QRect rect = cellRect(r, c);
            if (rect.right() < 0 || rect.left() > area.right() || rect.width() == 0 ||
                rect.height() == 0)
                continue;
            const Cell& cell = rows_[size_t(r)].cells[size_t(c)];
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            const QColor fill = cell.hasBackColor ? map::ToQColor(cell.backColor)
                                : fixed           ? fixedColor
                                                  : map::ToQColor(backColor_);
            p.fillRect(rect, fill);
            p.setPen(lineColor);
            p.drawLine(rect.topRight(), rect.bottomRight());
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
            if (!cell.text.isEmpty()) {
                // A cell coloured by its caller keeps its text readable on that colour.
                if (fill != lastFill) {
                    lastFill = fill;
                    lastText = ReadableTextColor(fill, textColor);
                }
                p.setPen(lastText);
                const int a = cell.alignment < 0 ? colAlign_[size_t(c)] : cell.alignment;
                if (cell.bold) {
                    QFont bold = font();
                    bold.setBold(true);
                    p.setFont(bold);
                }
                p.drawText(rect.adjusted(3, 0, -3, 0), int(qtAlignment(a, cell.text)),
                           cell.text);
                if (cell.bold)
                    p.setFont(font());
            }
        }
    };
    // The scrolling rows first, then the fixed rows over them.
    p.save();
    p.setClipRect(QRect(0, fixedHeight, area.width(), area.height()));
    for (int r = fixedRows_; r < Rows(); ++r) {
        const int y = rowTop(r) - verticalScrollBar()->value();
        if (y > area.bottom())
            break;
        if (y + px(rows_[size_t(r)].height) < fixedHeight)
            continue;
        paintRow(r);
    }
    p.restore();
    for (int r = 0; r < fixedRows_ && r < Rows(); ++r)
        paintRow(r);
}

bool FlexGrid::takeCurrent(const QPoint& pos) {
    const QPoint cell = cellAt(pos);
    if (cell.y() < fixedRows_ || cell.x() < 0)
        return false;
    row_ = cell.y();
    col_ = cell.x();
    return true;
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && takeCurrent(event->position().toPoint()))
        emit Click();
    QAbstractScrollArea::mousePressEvent(event);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && takeCurrent(event->position().toPoint()))
        emit DblClick();
}

} // namespace pdv::grid
