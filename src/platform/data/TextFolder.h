#pragma once

#include <QHash>

#include "platform/data/FolderFiles.h"
#include "platform/data/TextTableReader.h"

namespace pdv::data {

// A folder whose text files (.txt, .csv, .tab, .asc) are the tables of a read-only
// database. A table is named by its file name with the dot written as "#" ("Copia#txt" for
// Copia.txt); the file name itself is accepted too, without regard to case. The format of
// each file comes from the schema.ini of the folder where it has a section for the file.
class TextFolder : public FolderTables {
public:
    // `folder` must exist (3044 otherwise).
    explicit TextFolder(const QString& folder);

    // Blanks around the name are not part of it.
    QString resolve(const QString& name) const override;
    QByteArray stamp(const QString& table) const override;
    QList<FieldDef> load(const SqliteConnection& connection, const QString& table) override;
    QList<FieldDef> fieldDefs(const QString& table) const override;

    // The table name of a file name ("Copia.txt" -> "Copia#txt").
    static QString tableNameOf(const QString& fileName);

private:
    QString pathOf(const QString& table) const;
    TextTable read(const QString& table) const;

    struct KnownFields {
        QByteArray stamp;
        QList<FieldDef> fields;
    };

    mutable QHash<QString, KnownFields> fields_; // folded table name -> fields as last read
};

} // namespace pdv::data
