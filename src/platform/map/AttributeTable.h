#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace pdv::map {

// A layer's attribute records as the data-access engine reads them from the layer's .dbf,
// record i belonging to shape i. Read whole once per layer, so a layer added again after
// its table was replaced shows the new values.
class AttributeTable {
public:
    // Reads "SELECT * FROM <table>" of the dBase folder. Throws the engine's AppError.
    static std::shared_ptr<AttributeTable> load(const QString& folder, const QString& table);

    AttributeTable(QStringList fields, std::vector<QVariantList> rows);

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

private:
    // Values are kept by column in compact form: numbers as doubles (NaN for Null), texts
    // in one buffer with offsets, anything else as variants.
    struct Column {
        enum class Kind { Integer, Real, Text, Other } kind = Kind::Other;
        std::vector<double> numbers;
        QString text;
        std::vector<std::uint32_t> ends; // end of each record's text; a Null text has bit 31
        std::vector<QVariant> other;
    };
    static Column makeColumn(const std::vector<QVariantList>& rows, int field);

    QStringList fields_;
    int records_ = 0;
    std::vector<Column> columns_;
    mutable QHash<int, std::shared_ptr<std::vector<double>>> numbers_;
};

} // namespace pdv::map
