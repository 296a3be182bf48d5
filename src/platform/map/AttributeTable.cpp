#include "platform/map/AttributeTable.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/data/Database.h"
#include "platform/win/AppPath.h"

namespace pdv::map {

std::shared_ptr<AttributeTable> AttributeTable::load(const QString& folder, const QString& table) {
    auto db = data::Database::open(folder, QStringLiteral("dBase IV"));
    data::Recordset rs = db->openRecordset(
        QStringLiteral("SELECT * FROM \"%1\"").arg(QString(table).replace('"', "\"\"")));
    QStringList names;
    for (const auto& f : rs.fields())
        names.append(f.name);
    std::vector<QVariantList> rows = rs.rows();
    db->close();
    return std::make_shared<AttributeTable>(std::move(names), std::move(rows));
}

AttributeTable::AttributeTable(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

int AttributeTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant AttributeTable::value(int record, int field) const {
    if (record < 0 || record >= recordCount() || field < 0)
        return {};
    const QVariantList& row = rows_[size_t(record)];
    return field < row.size() ? row[field] : QVariant();
}

QString AttributeTable::formatValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale loc = UserLocale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(v.toDouble(), 'g', 15);
    }
    case QMetaType::QDate:
        return UserLocale().toString(v.toDate(), QLocale::ShortFormat);
    default:
        return v.toString();
    }
}

QString AttributeTable::text(int record, int field) const {
    return formatValue(value(record, field));
}

const std::vector<double>& AttributeTable::numbers(int field) const {
    auto it = numbers_.find(field);
    if (it != numbers_.end())
        return *it.value();
    auto col = std::make_shared<std::vector<double>>(rows_.size(),
                                                     std::numeric_limits<double>::quiet_NaN());
    for (size_t r = 0; r < rows_.size(); ++r) {
        const QVariant v = value(int(r), field);
        if (!v.isValid() || v.isNull())
            continue;
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok && v.typeId() == QMetaType::QString)
            d = UserLocale().toDouble(v.toString().trimmed(), &ok);
        if (ok)
            (*col)[r] = d;
    }
    numbers_.insert(field, col);
    return *col;
}

} // namespace pdv::map
