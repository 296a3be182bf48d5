#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>
#include <string_view>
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

// Rows whose values are made when asked for, from a compact form (the records of a file as
// read): a table of thousands of rows shown a screenful at a time never makes the rest.
// The values are the ones the rows would hold made all at once. Safe to read from several
// threads.
class RowSource {
public:
    virtual ~RowSource();
    virtual long count() const = 0;
    virtual QVariant value(long row, int field) const = 0;
    // Every row at once, each of `fields` values.
    virtual std::vector<QVariantList> rows(int fields) const;
    // What Recordset::numbersOf and textLengthsOf give for every row of the source, for a
    // source that tells them without making the values.
    virtual void numbers(int field, std::vector<double>& values, std::vector<char>& present) const;
    virtual void textLengths(int field, std::vector<qsizetype>& lengths,
                             std::vector<char>* plain) const;
    // What Recordset::asciiTextsOf gives, for a source that holds its texts as bytes; false
    // for one that does not.
    virtual bool asciiTexts(int field, std::vector<std::string_view>& texts) const;
    // True when every value is Null or of its field's type: a whole number (int or qlonglong)
    // in a Long field, a double in a Double field, a string in a Text or Memo field.
    virtual bool typedValues() const { return false; }
};

// A materialised query result with a current-record cursor. Values are QVariant: a null
// QVariant is a Null value; yes/no fields hold -1 and 0.
class Recordset {
public:
    Recordset();
    Recordset(QList<FieldDef> fields, std::vector<QVariantList> rows);
    // Rows made from `source` as they are read; `order`, when given, picks and orders them
    // (row r is row order[r] of the source).
    Recordset(QList<FieldDef> fields, std::shared_ptr<const RowSource> source,
              std::vector<std::size_t> order = {});

    int fieldCount() const { return int(fields_.size()); }
    const QList<FieldDef>& fields() const { return fields_; }
    const FieldDef& field(int index) const;
    // Index of a field by name without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;

    long recordCount() const { return count_; }
    bool eof() const { return pos_ >= count_; }
    bool bof() const { return pos_ < 0 || count_ == 0; }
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

    // Value of field `field` of row `row` (both from 0, in range), without making the other
    // rows of a recordset read on demand.
    QVariant at(long row, int field) const;
    // For scanning a column: the values of field `field` of every row as numbers, `present`
    // 0 for Null; the lengths in characters of the values as text, -1 for Null.
    void numbersOf(int field, std::vector<double>& values, std::vector<char>& present) const;
    // `plain`, when given, receives per row 1 for a text of ASCII characters only, 0 for any
    // other: a column's width is bounded from the lengths without making the texts.
    void textLengthsOf(int field, std::vector<qsizetype>& lengths,
                       std::vector<char>* plain = nullptr) const;
    // The bytes of every value of text field `field` that is a text of ASCII characters only,
    // as the value reads, without making the values; an empty view for any other value and
    // for Null. An empty view that points somewhere (data() not null) is a blank value; one
    // that does not may be any value, to be read with at(). False, and nothing given, where
    // the rows do not hold their texts as bytes. The views stay valid while this recordset
    // lives.
    bool asciiTextsOf(int field, std::vector<std::string_view>& texts) const;
    // See RowSource::typedValues; false for rows made all at once, which hold what they got.
    bool typedValues() const { return source_ && source_->typedValues(); }
    // The same rows in the order `order` gives (row r is row order[r] of these).
    Recordset reordered(const std::vector<std::size_t>& order) const;
    // The same rows, field `field` of row `row` (both in range) holding `value`: rows read
    // on demand stay so, the changed value beside them.
    Recordset withValue(long row, int field, const QVariant& value) const;

    // Every row; a recordset read on demand makes them all the first time.
    const std::vector<QVariantList>& rows() const;

private:
    QList<FieldDef> fields_;
    std::vector<QVariantList> rows_;
    std::shared_ptr<const RowSource> source_;
    std::vector<std::size_t> order_; // empty: the source's rows as they are
    struct Made {
        std::once_flag once;
        std::vector<QVariantList> rows;
    };
    std::shared_ptr<Made> made_; // the rows of source_, once made
    long count_ = 0;
    long pos_ = 0;
};

} // namespace pdv::data
