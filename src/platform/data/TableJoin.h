#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "platform/data/TableFiles.h"

namespace pdv::data {

// Writes the dBase table `outputPath` from the dBase table `sourcePath` as a SELECT of its
// fields does, without a database between: for every record that is not deleted, in order,
// the bytes of the fields `fields` (a source field's name, then its name in the output,
// cut to 10 characters), so that no value changes on the way; the output keeps the source's
// code page. Returns false, writing nothing, where the bytes cannot simply be carried over
// (a field missing, a memo or a kind other than text, number, date and yes/no, a name twice):
// the caller then lets the engine make the table. Throws the dBase errors of reading and
// writing; `outputPath` is written in one step or not at all.
bool ProjectDbfFields(const QString& sourcePath, const QList<QPair<QString, QString>>& fields,
                      const QString& outputPath);

} // namespace pdv::data
