#include "platform/data/TextFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/data/FolderFiles.h"
#include "platform/data/ReadOnlyTable.h"
#include "platform/data/SchemaIni.h"
#include "platform/base/AppPath.h"

namespace pdv::data {
namespace {

QString key(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

TextFolder::TextFolder(const QString& folder)
    : FolderTables(folder,
                   {QStringLiteral(".txt"), QStringLiteral(".csv"), QStringLiteral(".tab"),
                    QStringLiteral(".asc")},
                   &TextFolder::tableNameOf) {}

QString TextFolder::tableNameOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0)
        return fileName;
    return fileName.left(dot) + '#' + fileName.mid(dot + 1);
}

QString TextFolder::resolve(const QString& name) const {
    // "Copia.txt" and "Copia#txt" both name Copia.txt.
    return FolderTables::resolve(name.trimmed());
}

QString TextFolder::pathOf(const QString& table) const {
    const QString file = fileOf(table);
    if (file.isEmpty())
        throw errors::tableNotFound(table);
    return folder() + '/' + file;
}

QByteArray TextFolder::stamp(const QString& table) const {
    // The schema.ini takes part: a changed format changes the table.
    return FileStamp(pathOf(table)) + '|' + FileStamp(SchemaIniPath(folder()));
}

TextTable TextFolder::read(const QString& table) const {
    const QString path = pathOf(table);
    const QByteArray now = stamp(table);
    TextTable t =
        ReadTextTable(path, ReadTextFileFormat(folder(), QFileInfo(path).fileName()), UserLocale());
    fields_.insert(key(table), KnownFields{now, t.fields});
    return t;
}

QList<FieldDef> TextFolder::load(const SqliteConnection& connection, const QString& table) {
    const TextTable t = read(table);
    // A text table is only read: its rows stay where they were decoded.
    CreateReadOnlyTable(connection, table, t.fields, t.rows);
    return t.fields;
}

QList<FieldDef> TextFolder::fieldDefs(const QString& table) const {
    const auto it = fields_.constFind(key(table));
    if (it != fields_.cend() && it->stamp == stamp(table))
        return it->fields;
    return read(table).fields;
}

} // namespace pdv::data
