#include "platform/data/DbfColumns.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <mutex>
#include <limits>
#include <string>

#include "platform/data/CodePage.h"
#include "platform/data/DbfFile.h"
#include "platform/data/FieldTypes.h"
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

// The counts of the whole reads, by file, each with the stamp of the file it read.
struct CountedFile {
    QByteArray stamp;
    QList<DbfNullValues> counts;
};

std::mutex& countedMutex() {
    static std::mutex mutex;
    return mutex;
}

QHash<QString, CountedFile>& counted() {
    static QHash<QString, CountedFile> files;
    return files;
}

void rememberCounts(const QString& path, const QByteArray& stamp, QList<DbfNullValues> counts) {
    if (stamp.isEmpty())
        return;
    std::lock_guard lock(countedMutex());
    QHash<QString, CountedFile>& files = counted();
    if (files.size() > 64)
        files.clear(); // a handful of tables are shown at a time
    files.insert(QFileInfo(path).absoluteFilePath(), CountedFile{stamp, std::move(counts)});
}

} // namespace

std::optional<QList<DbfNullValues>> NullValuesOfLastRead(const QString& path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    CountedFile found;
    {
        std::lock_guard lock(countedMutex());
        const auto it = counted().constFind(key);
        if (it == counted().cend())
            return std::nullopt;
        found = it.value();
    }
    if (found.stamp != FileStamp(path))
        return std::nullopt;
    return found.counts;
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
    return ReadDbfColumns(DbfFile(path));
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

Recordset ReadDbfRecordset(const QString& path) {
    // The stamp comes before the bytes: a file replaced in between is counted again.
    const QByteArray stamp = FileStamp(path);
    const DbfFile file(path);
    file.readMemos();
    QList<FieldDef> fields = file.fields();
    const int n = int(fields.size());
    std::vector<long> unreadable(static_cast<std::size_t>(n), 0);
    // Codes and names repeat down a column (the region of consecutive municipalities): a text
    // equal to the one above shares its string instead of being decoded again.
    struct LastText {
        std::string bytes;
        QVariant value;
    };
    std::vector<LastText> last(static_cast<std::size_t>(n));
    std::vector<std::string> scratch(static_cast<std::size_t>(n));
    std::vector<QVariantList> rows;
    rows.reserve(file.records());
    for (quint32 r = 0; r < file.records(); ++r) {
        const char* record = file.record(r);
        if (DbfFile::deleted(record))
            continue;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const DbfValue v = file.value(record, i, scratch[std::size_t(i)]);
            if (v.kind == DbfValue::Kind::Text) {
                LastText& above = last[std::size_t(i)];
                if (!above.value.isValid() || v.text != above.bytes) {
                    above.bytes.assign(v.text);
                    above.value = QVariant(fromUtf8(v.text));
                }
                row << above.value;
                continue;
            }
            if (v.kind == DbfValue::Kind::Null && !file.text(record, i).empty() &&
                file.unreadable(record, i))
                ++unreadable[std::size_t(i)];
            row << variantOf(v);
        }
        rows.push_back(std::move(row));
    }
    QList<DbfNullValues> counts;
    for (int i = 0; i < n; ++i)
        if (unreadable[std::size_t(i)] > 0)
            counts << DbfNullValues{file.header().fields[i].name, unreadable[std::size_t(i)]};
    rememberCounts(path, stamp, std::move(counts));
    return Recordset(std::move(fields), std::move(rows));
}

} // namespace pdv::data
