#include "platform/data/FieldTypes.h"

#include <QDate>
#include <QDateTime>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace pdv::data {
namespace {

struct TypeWord {
    const char* word;
    FieldType type;
};

// Longest words first where one contains another.
constexpr TypeWord kTypeWords[] = {
    {"LONGBINARY", FieldType::LongBinary},
    {"LONGTEXT", FieldType::Memo},
    {"MEMO", FieldType::Memo},
    {"BOOLEAN", FieldType::Boolean},
    {"YESNO", FieldType::Boolean},
    {"LOGICAL", FieldType::Boolean},
    {"BIT", FieldType::Boolean},
    {"TINYINT", FieldType::Byte},
    {"BYTE", FieldType::Byte},
    {"SMALLINT", FieldType::Integer},
    {"SHORT", FieldType::Integer},
    {"INTEGER", FieldType::Long},
    {"BIGINT", FieldType::Long},
    {"LONG", FieldType::Long},
    {"INT", FieldType::Long},
    {"COUNTER", FieldType::Long},
    {"CURRENCY", FieldType::Currency},
    {"MONEY", FieldType::Currency},
    {"SINGLE", FieldType::Single},
    {"DOUBLE", FieldType::Double},
    {"FLOAT", FieldType::Double},
    {"REAL", FieldType::Double},
    {"NUMERIC", FieldType::Double},
    {"DECIMAL", FieldType::Double},
    {"NUMBER", FieldType::Double},
    {"DATETIME", FieldType::Date},
    {"TIMESTAMP", FieldType::Date},
    {"DATE", FieldType::Date},
    {"TIME", FieldType::Date},
    {"VARBINARY", FieldType::Binary},
    {"BINARY", FieldType::Binary},
    {"BLOB", FieldType::LongBinary},
    {"VARCHAR", FieldType::Text},
    {"CHAR", FieldType::Text},
    {"TEXT", FieldType::Text},
    {"STRING", FieldType::Text},
    {"CLOB", FieldType::Memo},
};

QVariant wholeNumber(qint64 v) {
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt, column));
}

QVariant storageValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return wholeNumber(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(columnText(stmt, column));
    }
}

QVariant dateValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() <= 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            return QVariant(d);
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return QVariant(dt);
    return QVariant(text);
}

// The numbers of "n)" or "n, m)" from `at` on, blanks allowed around them.
struct SizeInBrackets {
    int size = 0;
    std::optional<int> decimals;
};
std::optional<SizeInBrackets> sizeAt(const QString& decl, qsizetype at) {
    const auto blanks = [&] {
        while (at < decl.size() && decl[at].isSpace())
            ++at;
    };
    const auto digits = [&]() -> std::optional<int> {
        const qsizetype from = at;
        while (at < decl.size() && decl[at].isDigit())
            ++at;
        if (at == from)
            return std::nullopt;
        return QStringView(decl).mid(from, at - from).toInt();
    };
    SizeInBrackets s;
    blanks();
    const std::optional<int> size = digits();
    if (!size)
        return std::nullopt;
    s.size = *size;
    blanks();
    if (at < decl.size() && decl[at] == u',') {
        ++at;
        blanks();
        s.decimals = digits();
        if (!s.decimals)
            return std::nullopt;
        blanks();
    }
    if (at >= decl.size() || decl[at] != u')')
        return std::nullopt;
    return s;
}

} // namespace

FieldDef fieldFromDeclType(const QString& name, const QString& declType) {
    FieldDef f;
    f.name = name;
    const QString decl = declType.trimmed().toUpper();
    if (decl.isEmpty()) {
        f.type = FieldType(0);
        return f;
    }
    f.type = FieldType::Text;
    for (const TypeWord& w : kTypeWords) {
        if (decl.contains(QLatin1String(w.word))) {
            f.type = w.type;
            break;
        }
    }
    // The first "(size)" or "(size, decimals)" in the declaration.
    for (qsizetype open = decl.indexOf('('); open >= 0; open = decl.indexOf('(', open + 1)) {
        if (const std::optional<SizeInBrackets> s = sizeAt(decl, open + 1)) {
            f.size = s->size;
            if (s->decimals)
                f.decimals = *s->decimals;
            break;
        }
    }
    return f;
}

QString declTypeFor(const FieldDef& field) {
    const QString size = field.size > 0 ? QStringLiteral("(%1)").arg(field.size) : QString();
    switch (field.type) {
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Byte:
        return QStringLiteral("TINYINT");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return field.size > 0 ? QStringLiteral("INTEGER(%1)").arg(field.size)
                              : QStringLiteral("INTEGER");
    case FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case FieldType::Single:
        return QStringLiteral("SINGLE");
    case FieldType::Double:
        if (field.size > 0)
            return QStringLiteral("DOUBLE(%1,%2)").arg(field.size).arg(field.decimals);
        return QStringLiteral("DOUBLE");
    case FieldType::Date:
        return QStringLiteral("DATETIME");
    case FieldType::Binary:
        return QStringLiteral("BINARY") + size;
    case FieldType::LongBinary:
        return QStringLiteral("LONGBINARY");
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT COLLATE NOCASE");
    case FieldType::Text:
    default:
        return QStringLiteral("TEXT") + size + QStringLiteral(" COLLATE NOCASE");
    }
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

QString SelectFieldList(const QList<QPair<QString, QString>>& fields) {
    QString list = QStringLiteral("SELECT");
    for (const auto& [name, alias] : fields) {
        QString item = '[' + name + ']';
        if (alias != name)
            item += QStringLiteral(" AS [") + alias + QStringLiteral("] ");
        list += ' ' + item + ',';
    }
    list.chop(1);
    return list;
}

QString RecordNumberName(const QStringList& columns) {
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        if (!columns.contains(QLatin1String(name), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    }
    return {};
}

QString RecordNumberName(const QList<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& f : fields)
        columns << f.name;
    return RecordNumberName(columns);
}

bool isNumericType(FieldType type) {
    switch (type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
        return true;
    default:
        return false;
    }
}

FieldType typeFromStorage(const QList<int>& sqliteTypes) {
    bool sawInt = false, sawReal = false, sawText = false, sawBlob = false;
    for (int t : sqliteTypes) {
        sawInt |= t == SQLITE_INTEGER;
        sawReal |= t == SQLITE_FLOAT;
        sawText |= t == SQLITE_TEXT;
        sawBlob |= t == SQLITE_BLOB;
    }
    if (sawText)
        return FieldType::Text;
    if (sawBlob)
        return FieldType::LongBinary;
    if (sawReal)
        return FieldType::Double;
    if (sawInt)
        return FieldType::Long;
    return FieldType::Text;
}

QVariant columnValue(sqlite3_stmt* stmt, int column, FieldType type) {
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case FieldType::Boolean:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(stmt, column) != 0 ? -1 : 0);
        return storageValue(stmt, column);
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (storage == SQLITE_INTEGER)
            return wholeNumber(sqlite3_column_int64(stmt, column));
        if (storage == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(stmt, column);
            if (d == double(qint64(d)))
                return wholeNumber(qint64(d));
            return QVariant(d);
        }
        return storageValue(stmt, column);
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(stmt, column));
        return storageValue(stmt, column);
    case FieldType::Date:
        if (storage == SQLITE_TEXT)
            return dateValue(columnText(stmt, column));
        return storageValue(stmt, column);
    case FieldType::Text:
    case FieldType::Memo:
        if (storage == SQLITE_BLOB)
            return storageValue(stmt, column);
        return QVariant(columnText(stmt, column));
    default:
        return storageValue(stmt, column);
    }
}

QVariant dateFromStorage(const QString& text) {
    return dateValue(text);
}

QString dateToStorage(const QDate& date) {
    return date.toString(Qt::ISODate);
}

QString dateTimeToStorage(const QDateTime& dateTime) {
    if (dateTime.time() == QTime(0, 0))
        return dateTime.date().toString(Qt::ISODate);
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace pdv::data
