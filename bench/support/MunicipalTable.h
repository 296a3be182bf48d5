#pragma once

#include <QString>

namespace benchdata {

// As many municipalities as Italy has.
constexpr int kMunicipalities = 7904;

enum class CodeOrder { Ascending, Scattered };

// Writes `path` (.dbf) shaped like the shipped comuni.dbf: 12 fields of text, whole numbers
// and decimals, kMunicipalities records, CP1252. With Scattered the PRO_COM codes come in no
// particular order, as an outside table's rows would meet them. Aborts on any failure: a
// benchmark without its table measures nothing.
void MakeMunicipalTable(const QString& path, CodeOrder order = CodeOrder::Ascending);

} // namespace benchdata
