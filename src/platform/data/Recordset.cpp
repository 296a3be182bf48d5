#include "platform/data/Recordset.h"

#include "platform/data/DataErrors.h"

namespace pdv::data {

Recordset::Recordset() = default;

Recordset::Recordset(QList<FieldDef> fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

const FieldDef& Recordset::field(int index) const {
    if (index < 0 || index >= fields_.size())
        throw errors::fieldNotFound(QString::number(index));
    return fields_.at(index);
}

int Recordset::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Recordset::setAbsolutePosition(long position) {
    if (position < 0 || position >= long(rows_.size()))
        throw errors::invalidArgument(
            QStringLiteral("la posizione %1 è fuori dal recordset di %2 record.")
                .arg(position)
                .arg(rows_.size()));
    pos_ = position;
}

void Recordset::moveFirst() {
    if (rows_.empty())
        throw errors::noCurrentRecord();
    pos_ = 0;
}

void Recordset::moveLast() {
    if (rows_.empty())
        throw errors::noCurrentRecord();
    pos_ = long(rows_.size()) - 1;
}

void Recordset::moveNext() {
    if (eof())
        throw errors::noCurrentRecord();
    ++pos_;
}

void Recordset::movePrevious() {
    if (pos_ < 0 || rows_.empty())
        throw errors::noCurrentRecord();
    --pos_;
}

QVariant Recordset::value(int index) const {
    if (index < 0 || index >= fields_.size())
        throw errors::fieldNotFound(QString::number(index));
    if (pos_ < 0 || pos_ >= long(rows_.size()))
        throw errors::noCurrentRecord();
    return rows_[size_t(pos_)].at(index);
}

QVariant Recordset::value(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw errors::fieldNotFound(name);
    return value(index);
}

} // namespace pdv::data
