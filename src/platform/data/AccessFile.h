#pragma once

#include <memory>

#include "platform/data/TableSource.h"

namespace pdv::data {

// An Access database file (Jet 3 or Jet 4, .mdb or .accdb) read through libmdb: a read-only
// database whose tables are the file's own user tables, without system, hidden or linked
// ones, named without regard to case and listed in the file's order. Values keep their
// types: dates as QDate or QDateTime, yes/no as -1 and 0, currency as a double.
class AccessFile : public TableSource {
public:
    // Throws 3024 when the file is missing, 3051 when it cannot be read and 3343 when it is
    // not an Access database.
    explicit AccessFile(const QString& path);
    ~AccessFile() override;

    QString location() const override { return path_; }
    void refresh() override;
    QStringList tableNames() const override { return tables_; }
    QString resolve(const QString& name) const override;
    QByteArray stamp(const QString& table) const override;
    QList<FieldDef> load(const SqliteConnection& connection, const QString& table) override;
    QList<FieldDef> fieldDefs(const QString& table) const override;

private:
    struct Handle;
    void open();

    QString path_;
    QByteArray stamp_; // of the file when it was opened
    std::unique_ptr<Handle> mdb_;
    QStringList tables_;
};

} // namespace pdv::data
