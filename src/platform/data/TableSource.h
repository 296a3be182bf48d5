#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/data/DataErrors.h"
#include "platform/data/Recordset.h"
#include "platform/data/SharedTables.h"
#include "platform/data/TableFiles.h"

namespace pdv::data {

class SqliteConnection;

// Where the tables of a loaded database come from: a folder of dBase files, a folder of
// text files, an Access file. The engine asks it for a table when a statement names it,
// keeps the rows in memory, and hands back a table that a statement changed.
class TableSource {
public:
    virtual ~TableSource() = default;

    // The folder or file, for messages.
    virtual QString location() const = 0;
    // Looks at the tables afresh; the engine calls it once before each statement.
    virtual void refresh() = 0;
    virtual QStringList tableNames() const = 0;
    // The table that `name` stands for (without regard to case, with or without the
    // file's extension), or an empty text.
    virtual QString resolve(const QString& name) const = 0;
    // A token that changes whenever the table's data changes on disk.
    virtual QByteArray stamp(const QString& table) const = 0;
    // Creates the table `table` in `connection` with its rows; returns its fields.
    virtual QList<FieldDef> load(const SqliteConnection& connection, const QString& table) = 0;
    // Creates `table` in `connection` for statements that only read it, as a table over
    // the file's records that decodes a column the first time a statement reads it, instead
    // of storing every row first; returns its fields. Nothing when the source can only
    // load() it.
    virtual std::optional<QList<FieldDef>> loadForReading(const SqliteConnection& connection,
                                                          const QString& table) {
        (void)connection, (void)table;
        return std::nullopt;
    }
    // The table's fields, without loading its rows.
    virtual QList<FieldDef> fieldDefs(const QString& table) const = 0;
    // The whole table as "SELECT * FROM table" returns it, read straight from its file
    // without loading it; nothing when the source reads its tables only by loading them.
    virtual std::optional<Recordset> readWhole(const QString& table) const {
        (void)table;
        return std::nullopt;
    }
    // The records of the table, as "SELECT count(*) FROM table" counts them, without loading
    // it; nothing when the source counts its tables only by loading them.
    virtual std::optional<long> countWhole(const QString& table) const {
        (void)table;
        return std::nullopt;
    }

    // Sharing loaded rows among the databases of the process (SharedTables): what a load of
    // `table` reads. An invalid key: the table is not shared.
    virtual SharedTableKey shareKey(const QString& table) const {
        (void)table;
        return {};
    }
    // Told that `table` was created from shared rows instead of by load().
    virtual void loadedShared(const QString& table) { (void)table; }

    // The code page of the table's file, for a new dBase file written from it; empty when
    // the table has no dBase code page.
    virtual QString encoding(const QString& table) const {
        (void)table;
        return {};
    }

    // Changes. A read-only source refuses them with 3027.
    virtual void checkNewRecords(const QString& table) const { (void)table; }
    // Writes `memoryTable` of `connection` back as `table`; returns the fields as stored.
    virtual QList<FieldDef> store(const SqliteConnection& connection, const QString& memoryTable,
                                  const QString& table, const QList<FieldDef>& fields) {
        (void)connection, (void)memoryTable, (void)fields;
        throw errors::readOnly(table);
    }
    virtual void remove(const QString& table) { throw errors::readOnly(table); }
    // The dBase file a new table `table` is written to straight from a query, or an empty
    // text when the source stores its new tables otherwise.
    virtual QString newTablePath(const QString& table) const {
        (void)table;
        return {};
    }
};

} // namespace pdv::data
