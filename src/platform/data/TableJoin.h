#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "platform/data/Database.h"

namespace pdv::data {

// Left-joins the dBase table `basePath` with `outsidePath` on baseKey = outsideKey and
// writes the result as the dBase table `outputPath`: every field of the base table followed
// by every field of the outside table with its type and size, and one record per base record
// in the base table's record order (record i still belongs to shape i; deleted records stay
// deleted). The base table is walked once and each key is looked up in a hash of the outside
// table. Keys compare as numbers when either key field is numeric (a text that reads as a
// number meets that number), otherwise as text without regard to case; Null meets nothing.
//
// When the key of a base record occurs more than once among the outside records the join is
// refused: `unique` is false and nothing is written. Throws AppError 3061 when a key field
// does not exist, 3063 when a field name would occur twice in the result, and the dBase
// errors of reading and writing; `outputPath` is written in one step or not at all. The
// result is meant to take the base table's place, which keeps its own .cpg: the one written
// beside `outputPath` is a work file, and the result is in the base table's code page. The
// outside texts are recoded into it, each character it lacks as "?". Where the records are
// merged as they stand (no memo field, keys of numbers or texts) the base table's own fields
// stay byte for byte, and so does its header's language byte where it names that page.
TableJoinResult JoinDbfTables(const QString& basePath, const QString& baseKey,
                              const QString& outsidePath, const QString& outsideKey,
                              const QString& outputPath);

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
