#pragma once

#include <QByteArray>
#include <QString>

// What callers above the engine may ask of a table's files without opening a database.
namespace pdv::data {

// A token that changes whenever the file at `path` is replaced, grows or is written: its
// inode, size and modification time. Empty when there is no such file.
QByteArray FileStamp(const QString& path);

// The file beside `path` with the same base name and extension `extension` in any case;
// when there is none, the path it would have (lower-case extension).
QString CompanionFile(const QString& path, const QString& extension);

} // namespace pdv::data
