#include "platform/grid/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "platform/grid/LarghezzaColonna.h"
#include "platform/grid/ReadableText.h"
#include "platform/base/AppError.h"
#include "platform/win/Colors.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"

namespace pdv::grid {
namespace {

constexpr int kSystemWindow = int(0x80000005u);
constexpr int kSystemWindowText = int(0x80000008u);

// The editor of a cell: each typed character passes through the grid's key filter.
class FiltroTasti : public QObject {
public:
    FiltroTasti(const DataGrid* grid, int column, QLineEdit* edit)
        : QObject(edit), grid_(grid), column_(column), edit_(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !grid_->keyFilter())
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        int code = 0;
        if (key->key() == Qt::Key_Backspace)
            code = 8;
        else if (!key->text().isEmpty() && key->text()[0].isPrint() &&
                 !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            code = key->text()[0].unicode();
        if (code == 0)
            return false; // moves, Enter, Escape and shortcuts pass as they are
        // A typed character takes the place of the selected text: the filter judges the
        // text that stays around it.
        QString text = edit_->text();
        if (code != 8 && edit_->hasSelectedText())
            text.remove(edit_->selectionStart(), edit_->selectedText().size());
        const int taken = grid_->keyFilter()(column_, code, text);
        if (taken == code)
            return false;
        if (taken == 8)
            edit_->backspace();
        else if (taken > 0)
            edit_->insert(QString(QChar(char16_t(taken))));
        return true;
    }

private:
    const DataGrid* grid_;
    int column_;
    QLineEdit* edit_;
};

class DelegatoGriglia : public QStyledItemDelegate {
public:
    explicit DelegatoGriglia(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // A text the cell cuts short shows whole in the tool tip; one that fits shows none.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (!event || event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && TestoTagliato(text, option, view)) {
            QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

    // True when `text` does not fit the cell `option` describes.
    static bool TestoTagliato(const QString& text, const QStyleOptionViewItem& option,
                              const QWidget* widget) {
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        return option.fontMetrics.horizontalAdvance(text) > option.rect.width() - 2 * margin;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A chosen column stands out from top to bottom in a colour of its own, so that the
        // selected rows still show across it in the selection's colours. Its text takes the
        // colour that reads on it: the grid's own text colour may be light (a filtered grid).
        if (grid_->ColumnChosen(index.column())) {
            option->backgroundBrush = DataGrid::ChosenColumnColor();
            option->palette.setColor(QPalette::Text, grid_->ChosenColumnTextColor());
        }
    }

public:
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->installEventFilter(new FiltroTasti(grid_, index.column(), edit));
        return w;
    }

private:
    DataGrid* grid_;
};

// The row headers: a strip of fixed width, with no text. The view asks their size hint at
// every reset and resize, and the header's own hint lays out the header of up to two hundred
// rows to find it, only to have the fixed width override it.
class IntestazioneRighe : public QHeaderView {
public:
    explicit IntestazioneRighe(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        // As the view's own row headers: a click picks the row.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override {
        if (minimumWidth() != maximumWidth())
            return QHeaderView::sizeHint();
        return {maximumWidth(), defaultSectionSize()};
    }
};

// The column headers. The view asks their size hint at every reset, resize and change of
// caption, only for its height, and the header's own hint measures every caption to find it.
// Captions of one line are all as high as the font's line: one of them is measured, once
// for each font and style. A caption of several lines, or of characters the font may take
// from another, is measured by the header's own rule.
class IntestazioneColonne : public QHeaderView {
public:
    explicit IntestazioneColonne(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    QSize sizeHint() const override {
        const QAbstractItemModel* m = model();
        int prima = -1;
        for (int i = 0; m && i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            if (prima < 0)
                prima = i;
            const QString caption = m->headerData(i, Qt::Horizontal).toString();
            for (const QChar c : caption)
                if (c.unicode() < 0x20 || c.unicode() > 0x24F)
                    return QHeaderView::sizeHint();
        }
        if (prima < 0)
            return QHeaderView::sizeHint();
        if (altezza_ < 0)
            altezza_ = sectionSizeFromContents(prima).height();
        return {length(), altezza_};
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            altezza_ = -1;
        return QHeaderView::event(event);
    }

private:
    mutable int altezza_ = -1;
};

} // namespace

// --- columns ----------------------------------------------------------------------------

QString DataGridColumn::Caption() const {
    return grid_->model_->caption(index_);
}

void DataGridColumn::setCaption(const QString& caption) {
    grid_->model_->setCaption(index_, caption);
}

QString DataGridColumn::DataField() const {
    const data::Recordset* rs = grid_->model_->recordset();
    return rs && index_ < rs->fieldCount() ? rs->field(index_).name : QString();
}

bool DataGridColumn::Visible() const {
    return !grid_->isColumnHidden(index_);
}

void DataGridColumn::setVisible(bool visible) {
    grid_->setColumnHidden(index_, !visible);
}

double DataGridColumn::Width() const {
    return grid_->columnWidth(index_) * grid_->twipsPerPixel();
}

void DataGridColumn::setWidth(double twips) {
    grid_->setColumnWidth(index_, std::max(0, int(std::lround(twips / grid_->twipsPerPixel()))));
}

bool DataGridColumn::Locked() const {
    return size_t(index_) < grid_->locked_.size() && grid_->locked_[size_t(index_)];
}

void DataGridColumn::setLocked(bool locked) {
    if (size_t(index_) < grid_->locked_.size())
        grid_->locked_[size_t(index_)] = locked;
}

QString DataGridColumn::NumberFormat() const {
    const auto& v = grid_->model_->yesNo;
    return size_t(index_) < v.size() && v[size_t(index_)] ? QStringLiteral("Yes/No") : QString();
}

void DataGridColumn::setNumberFormat(const QString& format) {
    auto& v = grid_->model_->yesNo;
    if (size_t(index_) >= v.size())
        return;
    v[size_t(index_)] = format.compare(QLatin1String("Yes/No"), Qt::CaseInsensitive) == 0;
    grid_->misure_.at(size_t(index_)).rowsKnown = false;
    grid_->viewport()->update();
}

int DataGridColumn::Alignment() const {
    const auto& v = grid_->model_->alignment;
    return size_t(index_) < v.size() ? v[size_t(index_)] : 3;
}

void DataGridColumn::setAlignment(int alignment) {
    auto& v = grid_->model_->alignment;
    if (size_t(index_) >= v.size())
        return;
    v[size_t(index_)] = alignment;
    grid_->viewport()->update();
}

bool DataGridColumn::AllowSizing() const {
    return size_t(index_) >= grid_->allowSizing_.size() || grid_->allowSizing_[size_t(index_)];
}

void DataGridColumn::setAllowSizing(bool allow) {
    if (size_t(index_) >= grid_->allowSizing_.size())
        return;
    grid_->allowSizing_[size_t(index_)] = allow;
    grid_->applySizing();
}

bool DataGridColumn::Button() const {
    return size_t(index_) < grid_->button_.size() && grid_->button_[size_t(index_)];
}

void DataGridColumn::setButton(bool button) {
    if (size_t(index_) < grid_->button_.size())
        grid_->button_[size_t(index_)] = button;
}

double DataGridColumn::Left() const {
    return grid_->columnViewportPosition(index_) * grid_->twipsPerPixel();
}

double DataGridColumn::ContentWidth() const {
    const RecordsetModel& model = *grid_->model_;
    const data::Recordset* rs = model.recordset();
    if (!rs || index_ >= rs->fieldCount())
        return 0;
    // The caption, in bold for a chosen column, beside the header's margins.
    const QHeaderView* header = grid_->horizontalHeader();
    QFont headerFont = header->font();
    headerFont.setBold(true);
    const int headerMargin =
        2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    const int cellMargin =
        2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 4;
    // A window fits its columns again after each change of captions or widths: what was
    // measured stays known until the texts or the fonts change.
    DataGrid::Misure& misure = grid_->misure_.at(size_t(index_));
    const QString caption = model.caption(index_);
    if (!misure.captionKnown || misure.caption != caption || misure.captionFont != headerFont) {
        misure.captionKnown = true;
        misure.caption = caption;
        misure.captionFont = headerFont;
        misure.captionPixels = QFontMetrics(headerFont).horizontalAdvance(caption);
    }
    // Texts no wider than the caption leave the width to it: they are not measured, and
    // are measured again only if the caption narrows.
    const int floor = misure.captionPixels + headerMargin - cellMargin;
    if (!misure.rowsKnown || misure.rowsFont != grid_->font() ||
        (floor < misure.rowsFloor && misure.rowsPixels <= misure.rowsFloor)) {
        misure.rowsKnown = true;
        misure.rowsFont = grid_->font();
        misure.rowsFloor = floor;
        misure.rowsPixels = LarghezzaMassima(model, index_, grid_->font(), floor);
    }
    int pixels = misure.captionPixels + headerMargin;
    if (misure.rowsPixels >= 0)
        pixels = std::max(pixels, misure.rowsPixels + cellMargin);
    return pixels * grid_->twipsPerPixel();
}

QVariant DataGridColumn::Value() const {
    const data::Recordset* rs = grid_->model_->recordset();
    const long row = grid_->Bookmark();
    if (!rs || row < 0 || row >= rs->recordCount() || index_ >= rs->fieldCount())
        return {};
    return rs->at(row, index_);
}

QString DataGridColumn::Text() const {
    const long row = grid_->Bookmark();
    if (row < 0)
        return {};
    return grid_->model_->data(grid_->model_->index(int(row), index_)).toString();
}

// --- grid -------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new IntestazioneColonne(this));
    setVerticalHeader(new IntestazioneRighe(this));
    model_ = new RecordsetModel(this);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setFixedWidth(16);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit HeadClick(section); });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex&) { emit Click(); });
    // A click in the body picks rows: the chosen column is let go.
    connect(this, &QTableView::pressed, this, [this](const QModelIndex&) { setSelStartCol(-1); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit RowColChange(); });
    setItemDelegate(new DelegatoGriglia(this));
    // The view's own lines go pixel by pixel through a pen: paintEvent draws the same lines
    // as solid rectangles.
    QTableView::setGridStyle(Qt::NoPen);
    model_->editable = [this](int column) {
        return allowUpdate_ && source_ && size_t(column) < locked_.size() &&
               !locked_[size_t(column)] && source_->Updatable(column);
    };
    model_->commit = [this](int row, int column, const QVariant& value) {
        // A typed edit arrives from the view's event loop: a failure is shown there.
        bool stored = false;
        win::EseguiEvento([&] { stored = EditCell(row, column, value); });
        return stored;
    };
    applyColors();
}

DataGrid::~DataGrid() = default;

double DataGrid::twipsPerPixel() const {
    return win::TwipsPerPixel(this);
}

void DataGrid::setDataSource(DataControl* control) {
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = control;
    if (source_) {
        connect(source_, &DataControl::Refreshed, this, &DataGrid::rebind);
        connect(source_, &DataControl::RowChanged, this, [this](long row, int field) {
            model_->replaceRow(source_->sharedRecordset(), row);
            if (size_t(field) < misure_.size())
                misure_[size_t(field)].rowsKnown = false;
        });
    }
    rebind();
}

void DataGrid::setAllowUpdate(bool allow) {
    allowUpdate_ = allow;
    setEditTriggers(allow ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed
                          : QAbstractItemView::NoEditTriggers);
}

bool DataGrid::EditCell(long row, int column, const QVariant& value) {
    if (!allowUpdate_ || !source_ || row < 0 || row >= model_->rowCount() || column < 0 ||
        column >= model_->columnCount() || Columns(column).Locked() || !source_->Updatable(column))
        return false;
    const QVariant old = model_->recordset()->at(row, column);
    if (old.toString() == value.toString() && old.isNull() == value.isNull())
        return true; // nothing changed: nothing to check or store
    if (beforeColUpdate_ && !beforeColUpdate_(row, column, old, value)) {
        const QModelIndex cell = model_->index(int(row), column);
        emit model_->dataChanged(cell, cell);
        return false;
    }
    source_->UpdateValue(row, column, value);
    emit AfterColUpdate(column);
    return true;
}

int DataGrid::Col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DataGrid::setCol(int column) {
    if (column < 0 || column >= model_->columnCount())
        return;
    const QModelIndex current = currentIndex();
    selectionModel()->setCurrentIndex(model_->index(current.isValid() ? current.row() : 0, column),
                                      QItemSelectionModel::NoUpdate);
}

double DataGrid::RowTop(long row) const {
    return rowViewportPosition(int(row)) * twipsPerPixel();
}

void DataGrid::applySizing() {
    // Qt sizes columns through the header as a whole: a column that may not be resized is
    // fixed, the others stay interactive.
    for (int i = 0; i < int(allowSizing_.size()); ++i)
        horizontalHeader()->setSectionResizeMode(
            i, allowSizing_[size_t(i)] ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void DataGrid::rebind() {
    // A re-query of the same fields (a sort, a filter) keeps the widths the columns had.
    QStringList before;
    std::vector<int> widths;
    for (int i = 0; i < model_->columnCount(); ++i) {
        before << Columns(i).DataField();
        widths.push_back(columnWidth(i));
    }
    const int scroll = horizontalScrollBar()->value();
    syncing_ = true;
    model_->setRecordset(source_ ? source_->sharedRecordset() : nullptr);
    syncing_ = false;
    const bool hadSelection = !selected_.empty();
    selected_.clear();
    columns_.clear();
    const int n = model_->columnCount();
    misure_.assign(size_t(n), Misure());
    QStringList after;
    for (int i = 0; i < n; ++i)
        after << model_->recordset()->field(i).name;
    const bool sameFields = after == before;
    const int defaultWidth = horizontalHeader()->defaultSectionSize();
    // Column properties stay over a re-query of the same fields.
    if (!sameFields) {
        locked_.assign(size_t(n), false);
        button_.assign(size_t(n), false);
        allowSizing_.assign(size_t(n), true);
        model_->yesNo.assign(size_t(n), false);
        model_->alignment.assign(size_t(n), 3);
        applySizing();
    }
    for (int i = 0; i < n; ++i) {
        columns_.push_back(std::make_unique<DataGridColumn>(*this, i));
        setColumnHidden(i, false);
        setColumnWidth(i, sameFields ? widths[size_t(i)] : defaultWidth);
    }
    if (sameFields)
        horizontalScrollBar()->setValue(scroll);
    selStartCol_ = selEndCol_ = -1;
    showChosenColumns();
    // The first row becomes current without being selected: a selection is the user's.
    if (model_->rowCount() > 0)
        selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    if (hadSelection)
        emit SelChange();
}

DataGridColumn& DataGrid::Columns(int index) {
    if (index < 0 || index >= int(columns_.size()))
        throw AppError(6148, QStringLiteral("Numero di colonna non valido"));
    return *columns_[size_t(index)];
}

void DataGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (syncing_)
        return;
    // Rows that left the selection go; rows that joined it come last, in row order within
    // one gesture, so the list keeps the order of the user's clicks.
    for (const QItemSelectionRange& r : deselected) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            if (selectionModel()->isRowSelected(row, QModelIndex()))
                continue;
            selected_.erase(std::remove(selected_.begin(), selected_.end(), long(row)),
                            selected_.end());
        }
    }
    for (const QItemSelectionRange& r : selected) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            if (std::find(selected_.begin(), selected_.end(), long(row)) == selected_.end())
                selected_.push_back(row);
        }
    }
    emit SelChange();
}

void DataGrid::AddSelBookmark(long row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    selectionModel()->select(model_->index(int(row), 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DataGrid::ClearSelection() {
    selectionModel()->clearSelection();
    if (!selected_.empty()) {
        selected_.clear();
        emit SelChange();
    }
}

long DataGrid::Bookmark() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setBookmark(long row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    selectionModel()->setCurrentIndex(model_->index(int(row), std::max(0, currentIndex().column())),
                                      QItemSelectionModel::NoUpdate);
}

void DataGrid::setSelStartCol(int column) {
    selStartCol_ = column;
    if (selEndCol_ < 0 || column < 0)
        selEndCol_ = column;
    showChosenColumns();
}

void DataGrid::setSelEndCol(int column) {
    selEndCol_ = column;
    if (selStartCol_ < 0 || column < 0)
        selStartCol_ = column;
    showChosenColumns();
}

void DataGrid::showChosenColumns() {
    model_->setChosenColumns(selStartCol_, selEndCol_);
    viewport()->update();
}

void DataGrid::setBackColor(int color) {
    backColor_ = color;
    applyColors();
}

void DataGrid::setForeColor(int color) {
    foreColor_ = color;
    applyColors();
}

void DataGrid::applyColors() {
    QPalette p = palette();
    const QPalette standard = QPalette();
    const QColor back = backColor_ == kSystemWindow ? standard.color(QPalette::Base)
                                                    : win::ColorToQColor(backColor_);
    const QColor fore = foreColor_ == kSystemWindowText ? standard.color(QPalette::Text)
                                                        : win::ColorToQColor(foreColor_);
    // The colours a program asks for are kept where they read; where they do not (white text
    // on a pale background), the text is drawn in the colour that does. Every cell's text is
    // drawn on one of three backgrounds: the grid's, the chosen column's, the selection's.
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, ReadableTextColor(back, fore));
    chosenText_ = ReadableTextColor(ChosenColumnColor(), fore);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::HighlightedText,
                   ReadableTextColor(standard.color(group, QPalette::Highlight),
                                     standard.color(group, QPalette::HighlightedText)));
    setPalette(p);
    viewport()->update();
}

void DataGrid::setAllowRowSizing(bool allow) {
    allowRowSizing_ = allow;
    verticalHeader()->setSectionResizeMode(allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const double t = twipsPerPixel();
    emit MouseUp(win::MouseButtonCode(event->button()), win::ShiftCode(event->modifiers()),
                 event->position().x() * t, event->position().y() * t);
}

bool DataGrid::viewportEvent(QEvent* event) {
    // An item view draws all its cells again when its window comes to the front or leaves
    // it, for the colours of an inactive selection. With the same colours in both states the
    // cells would come out the same: the window that has just been drawn is not drawn twice.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
        palette().isEqual(QPalette::Active, QPalette::Inactive))
        return QAbstractScrollArea::viewportEvent(event);
    return QTableView::viewportEvent(event);
}

void DataGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!showGrid())
        return;
    // The lines where the view draws them with its solid pen of one pixel: below each row
    // and right of each column, in each part of the area to paint, up to the last cell.
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (rows->count() == 0 || columns->count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool rightToLeft = isRightToLeft();
    const int x = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
    const int y = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect area : event->region()) {
        area.setBottom(std::min(area.bottom(), y));
        if (rightToLeft)
            area.setLeft(std::max(area.left(), viewport()->width() - x));
        else
            area.setRight(std::min(area.right(), x));
        if (!area.isValid())
            continue;
        int left = columns->visualIndexAt(area.left());
        int right = columns->visualIndexAt(area.right());
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = columns->count() - 1;
        int bottom = rows->visualIndexAt(area.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(area.top());
        if (top == -1 || top > bottom)
            continue;
        while (bottom > top && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row))
                continue;
            const int at = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(area.left(), at, area.width(), 1), color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column))
                continue;
            int at = columnViewportPosition(column);
            if (!rightToLeft)
                at += columnWidth(column) - 1;
            painter.fillRect(QRect(at, area.top(), 1, area.height()), color);
        }
    }
}

void DataGrid::ClickRow(long row, bool ctrl) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(int(row), std::max(0, currentIndex().column()));
    const auto flags = ctrl ? QItemSelectionModel::Toggle | QItemSelectionModel::Rows
                            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    setSelStartCol(-1);
    emit MouseUp(1, ctrl ? 2 : 0, 0, 0);
    emit Click();
}

void DataGrid::ClickHeader(int column) {
    emit HeadClick(column);
}

} // namespace pdv::grid
