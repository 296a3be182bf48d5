#pragma once

#include <QString>
#include <QStringList>

namespace pdvtest {

// Creates (or replaces) an SQLite file and runs the statements in it; throws
// std::runtime_error with SQLite's message when one fails.
void CreateSqliteDatabase(const QString& path, const QStringList& statements);

// A small support database at <program folder>/dati/pendova.db with the reference tables
// the look-ups read: a few captions, aliases, two categories and their indicators.
void CreateSmallSupportDatabase(const QString& programFolder);

// The shipped support database, whose link tables are empty, copied writable to
// <program folder>/dati/pendova.db, with an empty Italia folder beside it for the layers;
// false when the copy fails.
bool CopyShippedSupportDatabase(const QString& programFolder);

} // namespace pdvtest
