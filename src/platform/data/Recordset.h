#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace pdv::data {

// Field type codes as the program stores and compares them.
enum class FieldType : int {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;     // width in characters or digits; 0 = the engine's default
    int decimals = 0; // digits after the point of a dBase numeric field

    bool operator==(const FieldDef&) const = default;
};

// A materialised query result with a current-record cursor. Values are QVariant: a null
// QVariant is a Null value; yes/no fields hold -1 and 0.
class Recordset {
public:
    Recordset();
    Recordset(QList<FieldDef> fields, std::vector<QVariantList> rows);

    int fieldCount() const { return int(fields_.size()); }
    const QList<FieldDef>& fields() const { return fields_; }
    const FieldDef& field(int index) const;
    // Index of a field by name without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;

    long recordCount() const { return long(rows_.size()); }
    bool eof() const { return pos_ >= long(rows_.size()); }
    bool bof() const { return pos_ < 0 || rows_.empty(); }
    long absolutePosition() const { return pos_; }
    void setAbsolutePosition(long position);

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Values of the current record; throw AppError 3021 without a current record and
    // 3265 for an unknown field.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    // The value as text ("" for Null).
    QString text(int index) const { return value(index).toString(); }
    QString text(const QString& name) const { return value(name).toString(); }

    const std::vector<QVariantList>& rows() const { return rows_; }

private:
    QList<FieldDef> fields_;
    std::vector<QVariantList> rows_;
    long pos_ = 0;
};

} // namespace pdv::data
