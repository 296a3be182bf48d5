#include "platform/data/DbfColumns.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/data/CodePage.h"
#include "platform/data/DbfFile.h"
#include "platform/data/DbfRecords.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/StampedFiles.h"
#include "platform/data/TableSource.h"

// The table is read record by record through the engine's own reading of each field
// (DbfFile::value), so that every reader of a dBase table sees the same values.
namespace pdv::data {
namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

TableColumn::Kind kindOf(FieldType type) {
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return TableColumn::Kind::Integer;
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
        return TableColumn::Kind::Real;
    case FieldType::Text:
    case FieldType::Memo:
        return TableColumn::Kind::Text;
    default:
        return TableColumn::Kind::Other;
    }
}

QVariant wholeNumber(qint64 v) {
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}

void appendUtf8(QString& out, std::string_view text) {
    if (IsAscii(text.data(), int(text.size())))
        out.append(QLatin1StringView(text.data(), qsizetype(text.size())));
    else
        out.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

QString fromUtf8(std::string_view text) {
    if (IsAscii(text.data(), int(text.size())))
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A value as the engine's recordsets hold it.
QVariant variantOf(const DbfValue& v) {
    switch (v.kind) {
    case DbfValue::Kind::Integer:
        return wholeNumber(v.integer);
    case DbfValue::Kind::Real:
        return QVariant(v.real);
    case DbfValue::Kind::Text:
        return QVariant(fromUtf8(v.text));
    case DbfValue::Kind::Date:
        return dateFromStorage(fromUtf8(v.text));
    default:
        return {};
    }
}

// A field's texts go into one buffer: once the first records show how long they run, the
// buffer takes room for the rest of the table at once, instead of growing by copies into
// fresh memory. What is left over goes back when the buffer is squeezed.
constexpr std::size_t kTextSample = 64;

void roomForTexts(TableColumn& c, std::size_t records) {
    if (records > 2 * kTextSample)
        c.text.reserve(qsizetype(double(c.text.size()) / kTextSample * double(records) * 1.125) +
                       16);
}

// The counts of the whole reads, by file, each with the stamp of the file it read.
StampedFiles<QList<DbfNullValues>>& counted() {
    static StampedFiles<QList<DbfNullValues>> files;
    return files;
}

} // namespace

void RememberNullValues(const QString& path, const QByteArray& stamp, QList<DbfNullValues> counts) {
    if (!stamp.isEmpty())
        counted().remember(path, stamp, std::move(counts));
}

std::optional<QList<DbfNullValues>> NullValuesOfLastRead(const QString& path) {
    return counted().recall(path);
}

bool TableColumn::isNull(std::size_t r) const {
    switch (kind) {
    case Kind::Integer:
    case Kind::Real:
        return std::isnan(numbers[r]);
    case Kind::Text:
        return (ends[r] & kNullText) != 0;
    default:
        return !other[r].isValid() || other[r].isNull();
    }
}

QString TableColumn::textAt(std::size_t r) const {
    if (kind != Kind::Text || (ends[r] & kNullText))
        return {};
    const std::uint32_t begin = r == 0 ? 0 : (ends[r - 1] & ~kNullText);
    return text.mid(begin, (ends[r] & ~kNullText) - begin);
}

QVariant TableColumn::value(std::size_t r) const {
    switch (kind) {
    case Kind::Integer:
        return std::isnan(numbers[r]) ? QVariant() : wholeNumber(qint64(numbers[r]));
    case Kind::Real:
        return std::isnan(numbers[r]) ? QVariant() : QVariant(numbers[r]);
    case Kind::Text:
        return (ends[r] & kNullText) ? QVariant() : QVariant(textAt(r));
    default:
        return other[r];
    }
}

DbfColumns ReadDbfColumns(const QString& path) {
    // From the records the engine's store holds of the file as it stands: numbers are read
    // once for every reader of the table. Otherwise the file is read straight into columns,
    // which is quicker than reading it into records first.
    const std::shared_ptr<const DbfRecords> kept = DbfRecords::Kept(path);
    if (!kept) {
        // The bytes of the last table read here are read over: a layer opened after another
        // touches memory it has touched before. Only a table of a few megabytes is held so.
        constexpr qsizetype kHeldBytes = 8 << 20;
        thread_local QByteArray lastRead;
        DbfFile file(path, std::move(lastRead));
        DbfColumns out = ReadDbfColumns(file);
        if (QByteArray bytes = file.releaseBytes(); bytes.capacity() <= kHeldBytes)
            lastRead = std::move(bytes);
        return out;
    }
    const DbfRecords& d = *kept;
    DbfColumns out;
    out.fields = d.file().fields();
    out.records = d.file().records();
    const int n = int(out.fields.size());
    const std::size_t records = out.records;
    // The file record of each row, and the rows a deleted record leaves out.
    std::vector<std::size_t> recordOf(std::size_t(d.count()));
    out.deleted.assign(records, true);
    for (long r = 0; r < d.count(); ++r) {
        recordOf[std::size_t(r)] = d.recordNumber(r);
        out.deleted[recordOf[std::size_t(r)]] = false;
    }
    out.columns.resize(std::size_t(n));
    std::string scratch;
    for (int i = 0; i < n; ++i) {
        TableColumn& c = out.columns[std::size_t(i)];
        c.kind = kindOf(out.fields[i].type);
        switch (c.kind) {
        case TableColumn::Kind::Integer:
        case TableColumn::Kind::Real:
            c.numbers.assign(records, kNull);
            if (d.numeric(i)) {
                const std::vector<double>& numbers = d.numbers(i);
                const std::vector<char>& present = d.present(i);
                for (std::size_t r = 0; r < recordOf.size(); ++r)
                    if (present[r])
                        c.numbers[recordOf[r]] = numbers[r];
                break;
            }
            for (std::size_t r = 0; r < recordOf.size(); ++r) {
                const DbfValue v = d.value(long(r), i, scratch);
                if (v.kind == DbfValue::Kind::Integer)
                    c.numbers[recordOf[r]] = double(v.integer);
                else if (v.kind == DbfValue::Kind::Real)
                    c.numbers[recordOf[r]] = v.real;
            }
            break;
        case TableColumn::Kind::Text: {
            c.ends.reserve(records);
            std::size_t row = 0;
            for (std::size_t rec = 0; rec < records; ++rec) {
                if (rec == kTextSample)
                    roomForTexts(c, records);
                const DbfValue v = row < recordOf.size() && recordOf[row] == rec
                                       ? d.value(long(row++), i, scratch)
                                       : DbfValue();
                if (v.kind == DbfValue::Kind::Null) {
                    c.ends.push_back(std::uint32_t(c.text.size()) | TableColumn::kNullText);
                } else {
                    appendUtf8(c.text, v.text);
                    c.ends.push_back(std::uint32_t(c.text.size()));
                }
            }
            c.text.squeeze();
            break;
        }
        case TableColumn::Kind::Other:
            c.other.assign(records, QVariant());
            for (std::size_t r = 0; r < recordOf.size(); ++r)
                c.other[recordOf[r]] = variantOf(d.value(long(r), i, scratch));
            break;
        }
    }
    return out;
}

QVariantList ReadDbfFieldValues(const QString& path, int field) {
    const std::shared_ptr<const DbfRecords> kept = DbfRecords::Of(path);
    const DbfRecords& d = *kept;
    const long n = d.count();
    QVariantList values;
    values.reserve(qsizetype(n));
    if (d.numeric(field)) {
        // The numbers as read: no value is made twice.
        const std::vector<double>& numbers = d.numbers(field);
        const std::vector<char>& present = d.present(field);
        const bool whole = d.file().fields()[field].type == FieldType::Long;
        for (long r = 0; r < n; ++r) {
            const std::size_t at = std::size_t(r);
            if (!present[at])
                values.push_back(QVariant());
            else if (whole)
                values.push_back(wholeNumber(qint64(numbers[at])));
            else
                values.push_back(QVariant(numbers[at]));
        }
        return values;
    }
    std::string scratch;
    for (long r = 0; r < n; ++r)
        values.push_back(variantOf(d.value(r, field, scratch)));
    return values;
}

DbfColumns ReadDbfColumns(const DbfFile& file) {
    file.readMemos();
    DbfColumns out;
    out.fields = file.fields();
    out.records = file.records();
    const int n = int(out.fields.size());
    const std::size_t records = out.records;
    out.columns.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        TableColumn& c = out.columns[std::size_t(i)];
        c.kind = kindOf(out.fields[i].type);
        if (c.kind == TableColumn::Kind::Text)
            c.ends.reserve(records);
        else if (c.kind == TableColumn::Kind::Other)
            c.other.reserve(records);
        else
            c.numbers.reserve(records);
    }
    out.deleted.resize(records);
    std::string scratch;
    for (quint32 r = 0; r < out.records; ++r) {
        if (r == kTextSample)
            for (TableColumn& c : out.columns)
                if (c.kind == TableColumn::Kind::Text)
                    roomForTexts(c, records);
        const char* record = file.record(r);
        const bool deleted = DbfFile::deleted(record);
        out.deleted[r] = deleted;
        for (int i = 0; i < n; ++i) {
            TableColumn& c = out.columns[std::size_t(i)];
            const DbfValue v = deleted ? DbfValue() : file.value(record, i, scratch);
            switch (c.kind) {
            case TableColumn::Kind::Integer:
                c.numbers.push_back(v.kind == DbfValue::Kind::Integer ? double(v.integer)
                                    : v.kind == DbfValue::Kind::Real  ? v.real
                                                                      : kNull);
                break;
            case TableColumn::Kind::Real:
                c.numbers.push_back(v.kind == DbfValue::Kind::Real      ? v.real
                                    : v.kind == DbfValue::Kind::Integer ? double(v.integer)
                                                                        : kNull);
                break;
            case TableColumn::Kind::Text:
                if (v.kind == DbfValue::Kind::Null) {
                    c.ends.push_back(std::uint32_t(c.text.size()) | TableColumn::kNullText);
                } else {
                    appendUtf8(c.text, v.text);
                    c.ends.push_back(std::uint32_t(c.text.size()));
                }
                break;
            case TableColumn::Kind::Other:
                c.other.push_back(variantOf(v));
                break;
            }
        }
    }
    for (TableColumn& c : out.columns)
        c.text.squeeze();
    return out;
}

namespace {

// The records of a dBase file that are not deleted, their values made when read from what
// was kept of each field as the file was read (the file itself may change meanwhile), by the
// same rule as a whole read makes them.
class DbfRows final : public RowSource {
public:
    explicit DbfRows(std::shared_ptr<const DbfRecords> records) : records_(std::move(records)) {}

    long count() const override { return records_->count(); }

    QVariant value(long row, int field) const override {
        const DbfRecords& d = *records_;
        if (d.file().fields()[field].type == FieldType::Text && d.ascii(row, field)) {
            const std::string_view t = d.text(row, field);
            if (t.empty())
                return {};
            return QVariant(QString::fromLatin1(t.data(), qsizetype(t.size())));
        }
        std::string scratch;
        return variantOf(d.value(row, field, scratch));
    }

    void numbers(int field, std::vector<double>& values,
                 std::vector<char>& present) const override {
        if (!records_->numeric(field)) {
            RowSource::numbers(field, values, present);
            return;
        }
        values = records_->numbers(field);
        present = records_->present(field);
    }

    void textLengths(int field, std::vector<qsizetype>& lengths,
                     std::vector<char>* plain) const override {
        const DbfRecords& d = *records_;
        if (d.file().fields()[field].type != FieldType::Text) {
            RowSource::textLengths(field, lengths, plain);
            return;
        }
        const long n = d.count();
        lengths.resize(std::size_t(n));
        if (plain)
            plain->assign(std::size_t(n), 1);
        for (long r = 0; r < n; ++r) {
            if (d.ascii(r, field)) {
                const std::size_t length = d.text(r, field).size();
                lengths[std::size_t(r)] = length == 0 ? -1 : qsizetype(length);
                continue;
            }
            // As many characters as bytes only for ASCII: anything else is made and counted.
            lengths[std::size_t(r)] = value(r, field).toString().size();
            if (plain)
                (*plain)[std::size_t(r)] = 0;
        }
    }

    bool asciiTexts(int field, std::vector<std::string_view>& texts) const override {
        const DbfRecords& d = *records_;
        if (d.file().fields()[field].type != FieldType::Text)
            return false;
        const long n = d.count();
        texts.resize(std::size_t(n));
        for (long r = 0; r < n; ++r)
            texts[std::size_t(r)] = d.ascii(r, field) ? d.text(r, field) : std::string_view();
        return true;
    }

    bool typedValues() const override { return true; }

    std::vector<QVariantList> rows(int fieldCount) const override {
        const DbfRecords& d = *records_;
        const int n = std::min(fieldCount, int(d.file().fields().size()));
        // Codes and names repeat down a column (the region of consecutive municipalities):
        // a value equal to the one above is that value, shared instead of made again.
        std::vector<QVariant> current(static_cast<std::size_t>(n));
        std::vector<QVariantList> out;
        out.reserve(std::size_t(d.count()));
        for (long r = 0; r < d.count(); ++r) {
            for (int i = 0; i < n; ++i)
                if (r == 0 || !d.same(i, r - 1, r))
                    current[std::size_t(i)] = value(r, i);
            out.emplace_back(current.cbegin(), current.cend());
        }
        return out;
    }

private:
    std::shared_ptr<const DbfRecords> records_;
};

} // namespace

Recordset ReadDbfRecordset(const QString& path) {
    std::shared_ptr<const DbfRecords> records = DbfRecords::Of(path);
    // Counted on the way, for the warning the table window gives as it opens.
    RememberNullValues(path, records->stamp(), records->oddValues());
    QList<FieldDef> fields = records->file().fields();
    return Recordset(std::move(fields), std::make_shared<const DbfRows>(std::move(records)));
}

} // namespace pdv::data
