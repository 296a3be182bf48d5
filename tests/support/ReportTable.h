#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/data/Recordset.h"

namespace pdvtest {

// Creates (or replaces) the table TempRpt in the SQLite database `database` with `fields` and
// `rows`, in that order.
void WriteReportTable(const QString& database, const QList<pdv::data::FieldDef>& fields,
                      const std::vector<QVariantList>& rows);

// Writes a report definition for `fields` of TempRpt in the database written as `storedDb`,
// with the shipped style lines, in the given orientation.
void WriteReportDefinition(const QString& path, const QString& storedDb, const QStringList& fields,
                           int orientation = 0);

// Text fields named `names`.
QList<pdv::data::FieldDef> TextFields(const QStringList& names);

} // namespace pdvtest
