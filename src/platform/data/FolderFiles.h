#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/data/TableSource.h"

namespace pdv::data {

// The files of `folder` (links to files too, hidden ones too) whose names end with one of
// `suffixes` (".dbf": any case), sorted by name as QDir sorts them. Read straight from the
// directory: a folder of hundreds of files is listed without asking the file system about
// each of them. Empty when the folder cannot be read.
QStringList FilesWithSuffix(const QString& folder, const QStringList& suffixes);

// The file of `folder` named `name` but for the case of its letters, the first by name when
// several are; empty when there is none.
QString FileNamedAnyCase(const QString& folder, const QString& name);

// A folder whose files of some kinds are the tables of a database, each named after its file
// (`tableOf`), found by that name or by the file's own name, without regard to case. The
// files are listed afresh by refresh(); among files whose names differ only in case, the first
// by name is the table.
class FolderTables : public TableSource {
public:
    QString location() const override { return folder_; }
    void refresh() override;
    QStringList tableNames() const override;
    QString resolve(const QString& name) const override;

protected:
    // The table name of a file name, also applied to the names statements give.
    using TableOf = QString (*)(const QString& fileName);
    // `folder` must exist, but for the case of its letters (3044 otherwise).
    FolderTables(const QString& folder, QStringList suffixes, TableOf tableOf);

    const QString& folder() const { return folder_; }
    // The file of the table `name` stands for, an empty text when there is none.
    QString fileOf(const QString& name) const;
    // Notes a file written or removed since the last refresh.
    void fileAdded(const QString& fileName);
    void fileRemoved(const QString& name);

private:
    QString tableKey(const QString& name) const;

    QString folder_;
    QStringList suffixes_;
    TableOf tableOf_;
    QHash<QString, QString> files_; // folded table name -> file name
};

} // namespace pdv::data
