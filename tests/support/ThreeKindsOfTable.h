#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "platform/data/Database.h"
#include "support/TempProgramFolder.h"

namespace pdvtest {

// The same small table t (LABEL "riga N", VAL N for N = 1..rows) in a dBase folder, a text
// folder ("testo", the table t#csv) and an SQLite file (t.db), for statements that must
// behave alike whatever the kind of database.
class ThreeKindsOfTable {
public:
    explicit ThreeKindsOfTable(int rows);

    // Each database, opened afresh, with the name its statements give the table.
    std::vector<std::pair<QString, std::unique_ptr<pdv::data::Database>>> databases() const;

    TempProgramFolder folder;
};

} // namespace pdvtest
