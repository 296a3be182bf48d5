#pragma once

#include <QString>
#include <QStringList>

namespace pdv::data {

// The files of `folder` (links to files too, hidden ones too) whose names end with one of
// `suffixes` (".dbf": any case), sorted by name as QDir sorts them. Read straight from the
// directory: a folder of hundreds of files is listed without asking the file system about
// each of them. Empty when the folder cannot be read.
QStringList FilesWithSuffix(const QString& folder, const QStringList& suffixes);

// The file of `folder` named `name` but for the case of its letters, the first by name when
// several are; empty when there is none.
QString FileNamedAnyCase(const QString& folder, const QString& name);

} // namespace pdv::data
