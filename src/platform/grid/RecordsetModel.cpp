#include "platform/grid/RecordsetModel.h"

#include <QFont>
#include <QLocale>
#include <limits>

#include "platform/base/AppPath.h"

namespace pdv::grid {

bool CampoNumerico(data::FieldType type) {
    switch (type) {
    case data::FieldType::Byte:
    case data::FieldType::Integer:
    case data::FieldType::Long:
    case data::FieldType::Single:
    case data::FieldType::Double:
    case data::FieldType::Currency:
        return true;
    default:
        return false;
    }
}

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

void RecordsetModel::replaceRow(std::shared_ptr<data::Recordset> rs, long row) {
    rs_ = std::move(rs);
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable && editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !commit)
        return false;
    const bool stored = commit(index.row(), index.column(), value);
    if (!stored)
        emit dataChanged(index, index); // the cell shows its old value again
    return stored;
}

void RecordsetModel::setChosenColumns(int first, int last) {
    if (first == chosenFirst_ && last == chosenLast_)
        return;
    chosenFirst_ = first;
    chosenLast_ = first < 0 ? -1 : last;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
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
    if (index.row() >= rs_->recordCount() || index.column() >= rs_->fieldCount())
        return {};
    const data::FieldType type = rs_->field(index.column()).type;
    const size_t col = size_t(index.column());
    // A cell is asked for a dozen roles each time it is painted: its value is made only for
    // the two that show it.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant value = rs_->at(index.row(), index.column());
        if (role == Qt::EditRole)
            return value.isNull() ? QVariant(QString()) : QVariant(value.toString());
        if (col < yesNo.size() && yesNo[col])
            return value.isNull()            ? QString()
                   : value.toLongLong() != 0 ? QStringLiteral("Sì")
                                             : QStringLiteral("No");
        return TestoValore(value, type);
    }
    if (role == Qt::TextAlignmentRole && col < alignment.size() && alignment[col] >= 0 &&
        alignment[col] <= 2) {
        static const int flags[] = {int(Qt::AlignLeft | Qt::AlignVCenter),
                                    int(Qt::AlignRight | Qt::AlignVCenter), int(Qt::AlignCenter)};
        return flags[alignment[col]];
    }
    if (role == Qt::TextAlignmentRole)
        return CampoNumerico(type) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // a caption the column cuts short reads whole
        return caption(section);
    case Qt::FontRole:
        if (ChosenColumn(section)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

} // namespace pdv::grid
