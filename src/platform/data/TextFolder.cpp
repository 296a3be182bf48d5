#include "platform/data/TextFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/data/FolderFiles.h"
#include "platform/data/ReadOnlyTable.h"
#include "platform/data/SchemaIni.h"
#include "platform/win/AppPath.h"

namespace pdv::data {
namespace {

const QStringList kExtensions = {QStringLiteral("txt"), QStringLiteral("csv"),
                                 QStringLiteral("tab"), QStringLiteral("asc")};

QString key(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

TextFolder::TextFolder(const QString& folder) {
    QString path = QDir::fromNativeSeparators(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (!QFileInfo(path).isDir())
        path = ResolvePathNoCase(path);
    if (!QFileInfo(path).isDir())
        throw errors::pathNotValid(folder);
    folder_ = QFileInfo(path).absoluteFilePath();
    refresh();
}

QString TextFolder::tableNameOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0)
        return fileName;
    return fileName.left(dot) + '#' + fileName.mid(dot + 1);
}

void TextFolder::refresh() {
    files_.clear();
    QStringList suffixes;
    for (const QString& e : kExtensions)
        suffixes << QStringLiteral(".") + e;
    const QStringList entries = FilesWithSuffix(folder_, suffixes);
    for (const QString& e : entries) {
        const QString suffix = QFileInfo(e).suffix().toLower();
        if (!kExtensions.contains(suffix))
            continue;
        const QString k = key(tableNameOf(e));
        if (!files_.contains(k))
            files_.insert(k, e);
    }
}

QStringList TextFolder::tableNames() const {
    QStringList names;
    for (const QString& file : files_)
        names << tableNameOf(file);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString TextFolder::resolve(const QString& name) const {
    // "Copia.txt" and "Copia#txt" both name Copia.txt.
    const auto it = files_.constFind(key(tableNameOf(name.trimmed())));
    return it == files_.cend() ? QString() : tableNameOf(it.value());
}

QString TextFolder::pathOf(const QString& table) const {
    const auto it = files_.constFind(key(tableNameOf(table)));
    if (it == files_.cend())
        throw errors::tableNotFound(table);
    return folder_ + '/' + it.value();
}

QByteArray TextFolder::stamp(const QString& table) const {
    // The schema.ini takes part: a changed format changes the table.
    return FileStamp(pathOf(table)) + '|' + FileStamp(SchemaIniPath(folder_));
}

TextTable TextFolder::read(const QString& table) const {
    const QString path = pathOf(table);
    const QByteArray now = stamp(table);
    TextTable t =
        ReadTextTable(path, ReadTextFileFormat(folder_, QFileInfo(path).fileName()), UserLocale());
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
