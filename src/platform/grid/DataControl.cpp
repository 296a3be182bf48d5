#include "platform/grid/DataControl.h"

#include <numeric>
#include <vector>

#include "platform/data/SqlRewrite.h"
#include "platform/grid/RowOrder.h"
#include "platform/base/AppError.h"

namespace pdv::grid {
namespace {

const QString kSolaLettura =
    QStringLiteral("Impossibile aggiornare. Il database o l'oggetto è di sola lettura.");

bool isRowId(const QString& column) {
    return column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0;
}

QString bracketed(const QString& name) {
    return '[' + QString(name).remove(']') + ']';
}

// The statement without its ORDER BY, blanks and brackets, for telling whether two
// statements read the same rows.
QString unordered(const data::SqlText& sql) {
    QString s = sql.text();
    int depth = 0;
    const std::vector<data::SqlToken>& t = sql.tokens();
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].isSymbol('('))
            ++depth;
        else if (t[i].isSymbol(')'))
            --depth;
        else if (depth == 0 && t[i].isWord("order") && t[i + 1].isWord("by")) {
            s.truncate(t[i].pos);
            break;
        }
    }
    s.remove('[').remove(']');
    s = s.simplified();
    while (s.endsWith(';'))
        s.chop(1);
    return s.trimmed();
}

} // namespace

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() = default;

void DataControl::setDatabaseName(const QString& name) {
    if (name == databaseName_)
        return;
    databaseName_ = name;
    database_.reset();
}

void DataControl::setConnect(const QString& connect) {
    if (connect == connect_)
        return;
    connect_ = connect;
    database_.reset();
}

void DataControl::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    database_.reset();
}

void DataControl::Refresh() {
    Show(Read());
}

data::Database& DataControl::OpenDatabase() {
    if (!database_)
        database_ = data::Database::open(databaseName_, connect_, readOnly_);
    return *database_;
}

data::Recordset DataControl::Read() {
    data::Database& db = OpenDatabase();
    // The stamps before the rows: a file written while it is read reads as changed later.
    QByteArray stamp;
    try {
        stamp = db.readStamp(recordSource_);
    } catch (const AppError&) {
        // The read says what is wrong with the statement; these rows are read again to sort.
    }
    data::Recordset rows = db.openRecordset(recordSource_);
    readStamp_ = std::move(stamp);
    return rows;
}

bool DataControl::sourcesUnchanged() const {
    if (!database_ || sourceStamp_.isEmpty())
        return false;
    try {
        return database_->readStamp(recordSource_) == sourceStamp_;
    } catch (const AppError&) {
        return false; // the rows are read again, and the read says what is wrong
    }
}

void DataControl::Show(data::Recordset rows) {
    sourceStamp_ = std::move(readStamp_);
    readStamp_.clear();
    recordset_ = std::make_shared<data::Recordset>(std::move(rows));
    queried_.resize(std::size_t(recordset_->recordCount()));
    std::iota(queried_.begin(), queried_.end(), std::size_t(0));
    readUpdateTarget();
    emit Refreshed();
}

void DataControl::Sort(const QString& sql, const QStringList& keys, bool ascending) {
    const data::SqlText source(sql);
    QList<SortKey> order;
    // The rows in hand are ordered only when they are the rows the statement reads: the same
    // statement, on files that have not changed since (another program, or another window
    // of this one, may have written the table).
    if (recordset_ && database_ &&
        unordered(source).compare(unordered(recordSource_), Qt::CaseInsensitive) == 0 &&
        sourcesUnchanged()) {
        for (const QString& k : keys) {
            const int field = recordset_->fieldIndex(k);
            if (field < 0) {
                order.clear();
                break;
            }
            order.push_back({field, ascending});
        }
    }
    if (order.isEmpty()) {
        recordSource_ = source;
        Refresh();
        return;
    }
    const std::vector<std::size_t> sorted = SortedRows(*recordset_, order, queried_);
    std::vector<std::size_t> queried;
    queried.reserve(sorted.size());
    for (std::size_t r : sorted)
        queried.push_back(queried_[r]);
    recordset_ = std::make_shared<data::Recordset>(recordset_->reordered(sorted));
    queried_ = std::move(queried);
    recordSource_ = source;
    readUpdateTarget();
    emit Refreshed();
}

void DataControl::Close() {
    recordset_.reset();
    queried_.clear();
    sourceStamp_.clear();
    readStamp_.clear();
    database_.reset();
    updateTable_.clear();
    baseColumns_.clear();
    rowIdField_ = -1;
    emit Refreshed();
}

void DataControl::readUpdateTarget() {
    updateTable_.clear();
    baseColumns_.clear();
    rowIdField_ = -1;
    if (readOnly_ || !recordset_)
        return;
    // One table, no join, no grouping: each plain column of the select list maps to a column
    // of that table. Anything else leaves the rows as they are.
    const data::SqlTableSelect select = data::ReadTableSelect(recordSource_);
    if (select.table.isEmpty())
        return;
    const QString& table = select.table;
    QStringList columns;
    for (const QString& column : select.columns) {
        if (column == QLatin1String("*")) {
            for (const data::FieldDef& f : database_->tableDef(table))
                columns << f.name;
            continue;
        }
        columns << column;
    }
    if (columns.size() != recordset_->fieldCount())
        return;
    // A field of the table named ROWID, OID or _ROWID_ is a field like any other, and hides
    // the row number under its name.
    QStringList fields;
    try {
        for (const data::FieldDef& f : database_->tableDef(table))
            fields << f.name;
    } catch (const std::exception&) {
        return; // not a table: the rows stay as they are
    }
    for (int i = 0; i < columns.size(); ++i) {
        if (isRowId(columns[i]) && !fields.contains(columns[i], Qt::CaseInsensitive)) {
            rowIdField_ = i;
            rowIdName_ = columns[i];
            columns[i].clear(); // the row number is not written
        }
    }
    if (rowIdField_ < 0)
        return;
    updateTable_ = table;
    baseColumns_ = columns;
}

QString DataControl::BaseColumn(int field) const {
    return field >= 0 && field < baseColumns_.size() ? baseColumns_[field] : QString();
}

bool DataControl::Updatable(int field) const {
    return !readOnly_ && !updateTable_.isEmpty() && !BaseColumn(field).isEmpty();
}

void DataControl::UpdateValue(long row, int field, const QVariant& value) {
    if (!Updatable(field) || !database_ || !recordset_)
        throw AppError(3027, kSolaLettura);
    if (row < 0 || row >= recordset_->recordCount())
        throw AppError(3021, QStringLiteral("Nessun record corrente."));
    const QVariant rowId = recordset_->at(row, rowIdField_);
    const QString column = bracketed(BaseColumn(field));
    const QString table = bracketed(updateTable_);
    if (database_->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                               QStringLiteral(" = ? WHERE ") + rowIdName_ +
                               QStringLiteral(" = ?"),
                           {value, rowId}) != 1)
        throw AppError(3021, QStringLiteral("Nessun record corrente."));
    // The rows show the value as the table stored it.
    data::Recordset stored =
        database_->openRecordset(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") +
                                     table + QStringLiteral(" WHERE ") + rowIdName_ +
                                     QStringLiteral(" = ?"),
                                 {rowId});
    auto next = std::make_shared<data::Recordset>(
        recordset_->withValue(row, field, stored.recordCount() > 0 ? stored.value(0) : value));
    next->setAbsolutePosition(recordset_->absolutePosition());
    recordset_ = std::move(next);
    emit RowChanged(row, field);
}

} // namespace pdv::grid
