#pragma once

#include <QList>
#include <vector>

#include "platform/data/Recordset.h"

namespace pdv::grid {

// One column to order rows by.
struct SortKey {
    int field = -1;
    bool ascending = true;
};

// The order of `rows` by `keys` as the engine's ORDER BY gives it: Null first when ascending
// (last when descending), then numbers by value, then texts (text fields without regard to
// case, as the tables declare them); rows equal on every key keep the order of `tieBreak`
// (positions, smallest first). Returns row positions.
std::vector<std::size_t> SortedRows(const data::Recordset& rows, const QList<SortKey>& keys,
                                    const std::vector<std::size_t>& tieBreak);

} // namespace pdv::grid
