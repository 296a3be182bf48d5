#pragma once

#include <QList>

#include "platform/data/TableSource.h"

namespace pdv::data {

// An Access database file (Jet 3 or Jet 4, .mdb or .accdb): a read-only database whose tables
// are the file's own user tables, without system, hidden or linked ones, named without regard
// to case and listed in the file's order. Values keep their types: dates as QDate or
// QDateTime, yes/no as -1 and 0, currency as a double.
//
// libmdb, which reads the file, trusts its bytes: a damaged file can make it loop, exhaust
// memory or crash. So the file is read by the reader program "pendova-mdb" beside the
// program, in a process of its own with a time and a memory limit; whatever way that process
// ends badly, the file is reported as unreadable and the program goes on. A file the reader
// cannot read whole, cut short or with damaged pages, is refused, never read as a smaller
// one. While the reader runs, the user's wait is reported to EngineWatch, which may stop it.
class AccessFile : public TableSource {
public:
    // Throws 3024 when the file is missing, 3051 when it cannot be read, 3343 when it is
    // not an Access database or cannot be read whole, and 3059 when the user stops the read
    // (as load() does).
    explicit AccessFile(const QString& path);
    ~AccessFile() override;

    QString location() const override { return path_; }
    void refresh() override;
    QStringList tableNames() const override { return tables_; }
    QString resolve(const QString& name) const override;
    QByteArray stamp(const QString& table) const override;
    QList<FieldDef> load(const SqliteConnection& connection, const QString& table) override;
    QList<FieldDef> fieldDefs(const QString& table) const override;
    SharedTableKey shareKey(const QString& table) const override;

private:
    void open();
    qsizetype indexOf(const QString& table) const;

    QString path_;
    QByteArray stamp_; // of the file when it was opened
    QStringList tables_;
    QList<QList<FieldDef>> fields_; // of each table, as tables_
    QStringList damaged_;           // why a table cannot be read, or empty, as tables_
};

// The reader program: "pendova-mdb" in the program folder, or where the tests say, since
// their program folder is a copy that has no programs in it. Empty restores the default.
void SetAccessReaderForTests(const QString& program);
// The time limit of one read, in seconds; 0 restores the default, which grows with the size
// of the file. Tests shorten the wait for a file that never ends.
void SetAccessTimeLimitForTests(int seconds);

} // namespace pdv::data
