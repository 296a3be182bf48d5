#include "platform/data/AccessFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mdbtools.h>
#include <vector>

#include "platform/data/MemoryTable.h"
#include "platform/win/AppPath.h"

namespace pdv::data {
namespace {

constexpr size_t kBindSize = MDB_BIND_SIZE;
constexpr size_t kOleChunk = 2 * MDB_PGSIZE; // one page of a long value, with room to spare
// Object flags of the catalog: system objects, and objects hidden from the user.
constexpr int kSystemFlags = int(0x80000002);
constexpr int kHiddenFlag = 0x8;
constexpr quint32 kMemoLengthMask = 0x3FFFFFFF;

bool isUserTable(const MdbCatalogEntry* e) {
    const QString name = QString::fromUtf8(e->object_name);
    return e->object_type == MDB_TABLE && (e->flags & kSystemFlags) == 0 &&
           (e->flags & kHiddenFlag) == 0 &&
           !name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) && !name.startsWith('~');
}

FieldDef fieldOf(const MdbHandle* mdb, const MdbColumn* col) {
    FieldDef f;
    f.name = QString::fromUtf8(col->name);
    switch (col->col_type) {
    case MDB_BOOL:
        f.type = FieldType::Boolean;
        break;
    case MDB_BYTE:
        f.type = FieldType::Byte;
        break;
    case MDB_INT:
        f.type = FieldType::Integer;
        break;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        f.type = FieldType::Long;
        break;
    case MDB_MONEY:
        f.type = FieldType::Currency;
        break;
    case MDB_FLOAT:
        f.type = FieldType::Single;
        break;
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        f.type = FieldType::Double;
        break;
    case MDB_DATETIME:
        f.type = FieldType::Date;
        break;
    case MDB_BINARY:
        f.type = FieldType::Binary;
        f.size = col->col_size;
        break;
    case MDB_OLE:
        f.type = FieldType::LongBinary;
        break;
    case MDB_MEMO:
        f.type = FieldType::Memo;
        break;
    case MDB_REPID:
        f.type = FieldType::Text;
        f.size = 38; // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
        break;
    case MDB_TEXT:
    default:
        f.type = FieldType::Text;
        // Jet 4 and later count the bytes of two-byte characters.
        f.size = mdb->f->jet_version == MDB_VER_JET3 ? col->col_size : col->col_size / 2;
        break;
    }
    return f;
}

// A date of the engine: days since 30 December 1899, the fraction (of either sign of the
// day) the time of day.
QVariant dateValue(double v) {
    if (!std::isfinite(v) || std::abs(v) > 3e6)
        return {};
    const double day = std::trunc(v);
    qint64 seconds = std::llround(std::abs(v - day) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(day));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds = 0;
    }
    if (seconds == 0)
        return QVariant(date);
    return QVariant(QDateTime(date, QTime(0, 0).addSecs(int(seconds))));
}

// A single as the shortest decimal that reads back as the same single: 444.555, not
// 444.55499267578125.
double singleValue(float f) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, int(r.ptr - buf)).toDouble();
}

QString ownedText(char* text) {
    const QString s = QString::fromUtf8(text);
    g_free(text);
    return s;
}

} // namespace

struct AccessFile::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb)
            mdb_close(mdb);
    }

    MdbCatalogEntry* entry(const QString& table) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (isUserTable(e) &&
                QString::fromUtf8(e->object_name).compare(table, Qt::CaseInsensitive) == 0)
                return e;
        }
        return nullptr;
    }

    // The table's definition with its columns read; freed by the caller.
    MdbTableDef* table(const QString& path, const QString& name) const {
        MdbCatalogEntry* e = entry(name);
        if (!e)
            throw errors::tableNotFound(name);
        MdbTableDef* t = mdb_read_table(e);
        if (!t)
            throw errors::unrecognisedFormat(
                path, QStringLiteral("impossibile leggere la tabella '%1'").arg(name));
        if (!mdb_read_columns(t)) {
            mdb_free_tabledef(t);
            throw errors::unrecognisedFormat(
                path, QStringLiteral("impossibile leggere i campi della tabella '%1'").arg(name));
        }
        return t;
    }

    QVariant value(MdbColumn* col, const char* bound) const {
        if (col->col_type == MDB_BOOL)
            return QVariant(std::strcmp(bound, "1") == 0 ? -1 : 0);
        const int len = col->cur_value_len;
        if (len <= 0)
            return {};
        const int start = col->cur_value_start;
        unsigned char* buf = mdb->pg_buf;
        switch (col->col_type) {
        case MDB_BYTE:
            return QVariant(int(mdb_get_byte(buf, start)));
        case MDB_INT:
            return QVariant(int(qint16(mdb_get_int16(buf, start))));
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return QVariant(int(qint32(mdb_get_int32(buf, start))));
        case MDB_MONEY:
            return QVariant(double(qFromLittleEndian<qint64>(buf + start)) / 10000.0);
        case MDB_FLOAT:
            return QVariant(singleValue(mdb_get_single(buf, start)));
        case MDB_DOUBLE:
            return QVariant(mdb_get_double(buf, start));
        case MDB_DATETIME:
            return dateValue(mdb_get_double(buf, start));
        case MDB_NUMERIC:
            return QVariant(
                ownedText(mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec))
                    .toDouble());
        case MDB_BINARY:
            return QVariant(QByteArray(reinterpret_cast<const char*>(buf) + start, len));
        case MDB_REPID:
            return QVariant(ownedText(mdb_uuid_to_string(buf, start)));
        case MDB_OLE: {
            size_t size = 0;
            void* data = mdb_ole_read_full(mdb, col, &size);
            QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
            free(data);
            return bytes.isEmpty() ? QVariant() : QVariant(bytes);
        }
        case MDB_MEMO: {
            // The whole text must fit the conversion buffer, whose size is the bind size.
            const quint32 bytes = quint32(mdb_get_int32(buf, start)) & kMemoLengthMask;
            mdb_set_bind_size(mdb, qMax(kBindSize, size_t(bytes) * 3 + 16));
            const QString text = ownedText(mdb_col_to_string(mdb, buf, start, MDB_MEMO, len));
            mdb_set_bind_size(mdb, kBindSize);
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        default: {
            const QString text = ownedText(mdb_col_to_string(mdb, buf, start, MDB_TEXT, len));
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        }
    }
};

AccessFile::AccessFile(const QString& path) {
    QString p = QDir::fromNativeSeparators(path);
    if (!QFileInfo::exists(p))
        p = ResolvePathNoCase(p);
    path_ = QFileInfo(p).absoluteFilePath();
    open();
}

AccessFile::~AccessFile() = default;

void AccessFile::open() {
    const QFileInfo info(path_);
    if (!info.exists())
        throw errors::fileNotFound(path_);
    QFile probe(path_);
    if (info.isFile() && !probe.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path_, probe.errorString());
    probe.close();

    auto handle = std::make_unique<Handle>();
    const QByteArray native = QFile::encodeName(path_);
    handle->mdb = info.isFile() ? mdb_open(native.constData(), MDB_NOFLAGS) : nullptr;
    if (!handle->mdb)
        throw errors::unrecognisedFormat(path_, QStringLiteral("il file non è un database Access"));
    mdb_set_bind_size(handle->mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(handle->mdb);
    if (!mdb_read_catalog(handle->mdb, MDB_TABLE))
        throw errors::unrecognisedFormat(
            path_, QStringLiteral("impossibile leggere l'elenco delle tabelle"));

    QStringList tables;
    for (unsigned i = 0; i < handle->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle->mdb->catalog, i));
        if (isUserTable(e))
            tables << QString::fromUtf8(e->object_name);
    }
    mdb_ = std::move(handle);
    tables_ = tables;
    stamp_ = FileStamp(path_);
}

void AccessFile::refresh() {
    if (FileStamp(path_) != stamp_)
        open();
}

QString AccessFile::resolve(const QString& name) const {
    for (const QString& t : tables_) {
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    return {};
}

QByteArray AccessFile::stamp(const QString&) const {
    return stamp_;
}

QList<FieldDef> AccessFile::fieldDefs(const QString& table) const {
    MdbTableDef* t = mdb_->table(path_, table);
    QList<FieldDef> fields;
    for (unsigned i = 0; i < t->num_cols; ++i)
        fields << fieldOf(mdb_->mdb, static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i)));
    mdb_free_tabledef(t);
    return fields;
}

QList<FieldDef> AccessFile::load(const SqliteConnection& connection, const QString& table) {
    MdbTableDef* t = mdb_->table(path_, table);
    struct Free {
        MdbTableDef* t;
        ~Free() { mdb_free_tabledef(t); }
    } freeTable{t};

    const unsigned n = t->num_cols;
    QList<FieldDef> fields;
    std::vector<MdbColumn*> columns(n);
    // Yes/no values come only through a bound buffer; long binary values need one for the
    // pages they are read from. Other values are read from the page itself.
    std::vector<std::vector<char>> bound(n);
    std::vector<int> lengths(n, 0);
    for (unsigned i = 0; i < n; ++i) {
        columns[i] = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        fields << fieldOf(mdb_->mdb, columns[i]);
        if (columns[i]->col_type == MDB_BOOL || columns[i]->col_type == MDB_OLE) {
            bound[i].assign(columns[i]->col_type == MDB_OLE ? kOleChunk : 16, '\0');
            mdb_bind_column(t, int(i) + 1, bound[i].data(), &lengths[i]);
        }
    }

    std::vector<QVariantList> rows;
    rows.reserve(t->num_rows);
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        QVariantList row;
        row.reserve(n);
        for (unsigned i = 0; i < n; ++i)
            row << mdb_->value(columns[i], bound[i].empty() ? "" : bound[i].data());
        rows.push_back(std::move(row));
    }
    CreateMemoryTable(connection, table, fields, rows);
    return fields;
}

} // namespace pdv::data
