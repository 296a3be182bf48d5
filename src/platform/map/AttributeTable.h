#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/DbfColumns.h"

namespace pdv::map {

// A layer's attribute records as the data-access engine reads them from the layer's .dbf,
// record i belonging to shape i. Read whole once per layer, so a layer added again after
// its table was replaced shows the new values.
class AttributeTable {
public:
    // Reads table `table` of the dBase folder straight into columns: the values a query of
    // the table through the engine gives, a deleted record Null. Throws the engine's AppError.
    static std::shared_ptr<AttributeTable> load(const QString& folder, const QString& table);

    AttributeTable(QStringList fields, std::vector<QVariantList> rows);
    explicit AttributeTable(data::DbfColumns table);

    int recordCount() const { return records_; }
    const QStringList& fields() const { return fields_; }
    // Field index without regard to case, -1 when absent.
    int fieldIndex(const QString& name) const;

    // Null (an invalid QVariant) for a record or field out of range.
    QVariant value(int record, int field) const;
    // The value as the user reads it: text as stored, numbers in the user's locale without
    // grouping, Null as an empty text.
    QString text(int record, int field) const;
    static QString formatValue(const QVariant& v);

    // The field's values as numbers, NaN where Null or not a number; built once per field.
    const std::vector<double>& numbers(int field) const;

    // The class `classOf` gives the value of each record of `field` (value() as it gives it),
    // -1 for Null. Records share few values, and a map drawn in classes of values asks this at
    // every redraw: `classOf` is asked once for each distinct number or text, and record by
    // record only for other values (dates, yes/no), which are seldom classed.
    std::vector<int> classes(int field, const std::function<int(const QVariant&)>& classOf) const;

private:
    using Column = data::TableColumn;
    static Column makeColumn(const std::vector<QVariantList>& rows, int field);

    QStringList fields_;
    int records_ = 0;
    std::vector<Column> columns_;
    mutable QHash<int, std::shared_ptr<std::vector<double>>> numbers_;
};

} // namespace pdv::map
