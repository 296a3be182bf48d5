#include "platform/grid/DataGrid.h"

#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/win/AppError.h"
#include "platform/win/AppPath.h"
#include "platform/win/Colors.h"
#include "platform/win/ControlUnits.h"

namespace pdv::grid {
namespace {

constexpr int kSystemWindow = int(0x80000005u);
constexpr int kSystemWindowText = int(0x80000008u);

} // namespace

// --- data control -----------------------------------------------------------------------

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() = default;

void DataControl::setDatabaseName(const QString& name) {
    if (name == databaseName_)
        return;
    databaseName_ = name;
    database_.reset();
}

void DataControl::setConnect(const QString& connect) {
    if (connect == connect_)
        return;
    connect_ = connect;
    database_.reset();
}

void DataControl::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    database_.reset();
}

void DataControl::Refresh() {
    if (!database_)
        database_ = data::Database::open(databaseName_, connect_, readOnly_);
    auto rows = std::make_shared<data::Recordset>(database_->openRecordset(recordSource_));
    recordset_ = std::move(rows);
    emit Refreshed();
}

void DataControl::Close() {
    recordset_.reset();
    database_.reset();
    emit Refreshed();
}

// --- model ------------------------------------------------------------------------------

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(std::shared_ptr<data::Recordset> rs) {
    beginResetModel();
    rs_ = std::move(rs);
    captions_.clear();
    if (rs_) {
        for (const data::FieldDef& f : rs_->fields())
            captions_ << f.name;
    }
    endResetModel();
}

void RecordsetModel::setCaption(int column, const QString& caption) {
    if (column < 0 || column >= captions_.size() || captions_[column] == caption)
        return;
    captions_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString RecordsetModel::caption(int column) const {
    return column >= 0 && column < captions_.size() ? captions_[column] : QString();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !rs_)
        return 0;
    return int(std::min<long>(rs_->recordCount(), std::numeric_limits<int>::max()));
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !rs_)
        return 0;
    return rs_->fieldCount();
}

QString RecordsetModel::TestoValore(const QVariant& value, data::FieldType type) {
    if (value.isNull() || !value.isValid())
        return QString();
    switch (type) {
    case data::FieldType::Single:
    case data::FieldType::Double:
    case data::FieldType::Currency: {
        QLocale loc = UserLocale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(value.toDouble(), 'g', 15);
    }
    case data::FieldType::Byte:
    case data::FieldType::Integer:
    case data::FieldType::Long: {
        QLocale loc = UserLocale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(value.toLongLong());
    }
    default:
        if (value.typeId() == QMetaType::Double) {
            QLocale loc = UserLocale();
            loc.setNumberOptions(QLocale::OmitGroupSeparator);
            return loc.toString(value.toDouble(), 'g', 15);
        }
        return value.toString();
    }
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!rs_ || !index.isValid())
        return {};
    const auto& rows = rs_->rows();
    if (size_t(index.row()) >= rows.size() || index.column() >= rs_->fieldCount())
        return {};
    const data::FieldType type = rs_->field(index.column()).type;
    if (role == Qt::DisplayRole)
        return TestoValore(rows[size_t(index.row())].at(index.column()), type);
    if (role == Qt::TextAlignmentRole) {
        switch (type) {
        case data::FieldType::Byte:
        case data::FieldType::Integer:
        case data::FieldType::Long:
        case data::FieldType::Single:
        case data::FieldType::Double:
        case data::FieldType::Currency:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return caption(section);
    return {};
}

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

// --- grid -------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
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
    if (source_)
        connect(source_, &DataControl::Refreshed, this, &DataGrid::rebind);
    rebind();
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
    selected_.clear();
    columns_.clear();
    const int n = model_->columnCount();
    QStringList after;
    for (int i = 0; i < n; ++i)
        after << model_->recordset()->field(i).name;
    const bool sameFields = after == before;
    const int defaultWidth = horizontalHeader()->defaultSectionSize();
    for (int i = 0; i < n; ++i) {
        columns_.push_back(std::make_unique<DataGridColumn>(*this, i));
        setColumnHidden(i, false);
        setColumnWidth(i, sameFields ? widths[size_t(i)] : defaultWidth);
    }
    if (sameFields)
        horizontalScrollBar()->setValue(scroll);
    selStartCol_ = selEndCol_ = -1;
    // The first row becomes current without being selected: a selection is the user's.
    if (model_->rowCount() > 0)
        selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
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
}

void DataGrid::AddSelBookmark(long row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    selectionModel()->select(model_->index(int(row), 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DataGrid::ClearSelection() {
    selectionModel()->clearSelection();
    selected_.clear();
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
}

void DataGrid::setSelEndCol(int column) {
    selEndCol_ = column;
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
    p.setColor(QPalette::Base, backColor_ == kSystemWindow ? standard.color(QPalette::Base)
                                                           : win::ColorToQColor(backColor_));
    p.setColor(QPalette::Text, foreColor_ == kSystemWindowText ? standard.color(QPalette::Text)
                                                               : win::ColorToQColor(foreColor_));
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

void DataGrid::ClickRow(long row, bool ctrl) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(int(row), std::max(0, currentIndex().column()));
    const auto flags = ctrl ? QItemSelectionModel::Toggle | QItemSelectionModel::Rows
                            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    emit MouseUp(1, ctrl ? 2 : 0, 0, 0);
    emit Click();
}

void DataGrid::ClickHeader(int column) {
    emit HeadClick(column);
}

} // namespace pdv::grid
