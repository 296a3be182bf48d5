#pragma once

#include <QString>

#include "support/MunicipalTable.h"
#include "tables/frmDbf.h"

namespace benchdata {

// The condition typed in the filter window: it keeps about half the municipalities.
inline constexpr const char* kHalfFilter = "POP2011 > 2530";

// The grid column bound to `field`, or -1.
int ColumnOf(class pdv::frmDbf& w, const QString& field);

// The window shows every municipality (`rows` of them, each as many times as the table
// repeats it), its first row drawn with the first municipality.
bool ShowsTheMunicipalities(class pdv::frmDbf& w, int rows = kMunicipalities);

// The window shows the rows kHalfFilter keeps, and only those, every one in the grid.
bool FilterKeptHalf(class pdv::frmDbf& w);

} // namespace benchdata
