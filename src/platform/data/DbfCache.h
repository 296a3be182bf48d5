#pragma once

#include <QList>
#include <QString>

#include "platform/data/Recordset.h"

namespace pdv::data {

class SqliteConnection;

// dBase tables kept loaded, once for the whole program, while their files stay unchanged:
// every database that names a table again copies it from here instead of reading and
// decoding the file anew. The tables live in a shared in-memory database that each engine
// connection attaches.
namespace DbfCache {

// Attaches the shared tables to a connection; outside any transaction. A connection that
// cannot attach them reads its tables from their files.
void Attach(const SqliteConnection& connection);

// Creates table `table` of `connection` with the rows of the dBase file at `path` (rowid =
// record number + 1), as LoadDbf does, through the shared copy when the connection has it.
QList<FieldDef> Load(const SqliteConnection& connection, const QString& path,
                     const QString& table, quint32* records = nullptr);

// How many tables are kept; for tests.
int Count();

} // namespace DbfCache
} // namespace pdv::data
