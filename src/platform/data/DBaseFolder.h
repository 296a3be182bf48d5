#pragma once

#include <QHash>

#include "platform/data/TableSource.h"

namespace pdv::data {

// A folder whose .dbf files are the tables, named by their base names without regard to
// case. A table with a shapefile beside it keeps its record count and record order when it
// is written back: record i belongs to shape i.
class DBaseFolder : public TableSource {
public:
    // `folder` must exist (3044 otherwise).
    DBaseFolder(const QString& folder, bool readOnly);

    QString location() const override { return folder_; }
    void refresh() override;
    QStringList tableNames() const override;
    QString resolve(const QString& name) const override;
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

private:
    bool hasShapefile(const QString& table) const;

    QString folder_;
    bool readOnly_;
    QHash<QString, QString> files_;   // folded base name -> file name
    QHash<QString, quint32> records_; // folded table name -> record count when loaded
};

} // namespace pdv::data
