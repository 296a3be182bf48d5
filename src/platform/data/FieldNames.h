#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "platform/data/Recordset.h"

namespace pdv::data {

// The one rule by which every source names the fields it reads (dBase and text tables, read
// in place, stored or straight from the file), since SQLite, and the program's fields by
// name, need each name once: a field takes the name its file gives it, blanks around it
// dropped; a field without a name, or with the name of a field before it (without regard to
// case), is named F and its position from 1 ("F3"); a name still taken gets "_1", "_2", ...
// `taken` holds the folded names given so far.
QString UniqueFieldName(const QString& wanted, int position, QSet<QString>& taken);

// The rule applied to `fields` in order.
void MakeFieldNamesUnique(QList<FieldDef>& fields);

} // namespace pdv::data
