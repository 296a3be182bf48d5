#pragma once

#include <QString>
#include <QtGlobal>

namespace benchdata {

// As many municipalities as Italy has.
constexpr int kMunicipalities = 7904;

enum class CodeOrder { Ascending, Scattered };

// Writes `path` (.dbf) shaped like the shipped comuni.dbf: 12 fields of text, whole numbers
// and decimals, kMunicipalities records, CP1252. With Scattered the PRO_COM codes come in no
// particular order, as an outside table's rows would meet them. Aborts on any failure: a
// benchmark without its table measures nothing.
void MakeMunicipalTable(const QString& path, CodeOrder order = CodeOrder::Ascending);

// Makes the municipalities of the program folder `programFolder` `times` as many: every record
// of Italia/comuni.dbf and every shape of comuni.shp (with its index) repeated `times` over, byte
// for byte, in order, and the pristine copy in originali/ the same (start-up copies it back).
// Returns the bytes the table (.dbf) grew by. Aborts on any failure.
qint64 RepeatMunicipalities(const QString& programFolder, int times);

} // namespace benchdata
