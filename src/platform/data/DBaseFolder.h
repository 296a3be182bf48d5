#pragma once

#include <QHash>
#include <string>
#include <vector>

#include "platform/data/FolderFiles.h"

namespace pdv::data {

// A folder whose .dbf files are the tables, named by their base names without regard to
// case. A table with a shapefile beside it keeps its record count and record order when it
// is written back: record i belongs to shape i. A table written back keeps, byte for byte,
// the field definitions and the values that the statements did not change.
class DBaseFolder : public FolderTables {
public:
    // `folder` must exist (3044 otherwise).
    DBaseFolder(const QString& folder, bool readOnly);

    QByteArray stamp(const QString& table) const override;
    QList<FieldDef> load(const SqliteConnection& connection, const QString& table) override;
    std::optional<QList<FieldDef>> loadForReading(const SqliteConnection& connection,
                                                  const QString& table) override;
    QList<FieldDef> fieldDefs(const QString& table) const override;
    std::optional<Recordset> readWhole(const QString& table) const override;
    std::optional<long> countWhole(const QString& table) const override;
    SharedTableKey shareKey(const QString& table) const override;
    void loadedShared(const QString& table) override;
    QString encoding(const QString& table) const override;
    void checkNewRecords(const QString& table) const override;
    QList<FieldDef> store(const SqliteConnection& connection, const QString& memoryTable,
                          const QString& table, const QList<FieldDef>& fields) override;
    void remove(const QString& table) override;
    QString newTablePath(const QString& table) const override;

    // The file of a table, or the file a new table gets.
    QString pathOf(const QString& table) const;

    // The rows of its loaded tables change only while a change is watched: a write-back then
    // takes the rows no statement inserted or updated from the file as they stand there.
    // Without it every value written back is compared with the file's.
    void changesAreWatched() { watching_ = true; }
    // Notes the rows that the statements of `connection` insert or update until
    // stopWatching(), while a change runs.
    void startWatching(const SqliteConnection& connection);
    void stopWatching(const SqliteConnection& connection);
    // True when the loaded rows of `table` are no longer the records of its file as the last
    // write-back left it: some went to other record numbers than their row numbers (records
    // deleted before them), or hold a memo's text that the file has cut. The table is to be
    // loaded again.
    bool loadAgain(const QString& table) const;

private:
    bool hasShapefile(const QString& table) const;
    // What a write-back of `table` keeps of its file: the stamp its rows were loaded under,
    // and the rows changed since.
    struct Kept {
        QByteArray stamp;          // SharedTableKey::stamp as loaded; empty: nothing kept
        std::vector<char> changed; // per row number - 1
        bool watched = false;      // every change since the load was watched
        bool loadAgain = false;
    };
    void keepLoaded(const QString& table, const QByteArray& stamp, quint32 records);
    // The key shareKey() last gave for `table`, or a new one.
    SharedTableKey lastShareKey(const QString& table) const;
    static void rowChanged(void* folder, int operation, const char* database, const char* table,
                           long long row);

    bool readOnly_;
    QHash<QString, quint32> records_; // folded table name -> record count when loaded
    QHash<QString, Kept> kept_;       // folded table name -> what a write-back keeps
    bool watching_ = false;           // changes are watched (changesAreWatched)
    mutable QString lastShareTable_;  // the table of lastShare_
    mutable SharedTableKey lastShare_;
    // The table whose rows the last change named (statements change one table row by row).
    std::string lastTable_;
    Kept* last_ = nullptr;
};

} // namespace pdv::data
