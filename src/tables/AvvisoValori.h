#pragma once

#include <QString>

namespace pdv {

// What the user must hear of the dBase table at `dbfPath` before trusting what is read of it:
// values read as Null for being no value of their field's type, numbers of which only the
// leading part is read, whole records past the count its header gives (left out). Empty when
// there is nothing to say, or when the table cannot be read (which the reading says itself).
// The table window shows it on opening a table, an export of the table adds it to its own.
QString AvvisoValoriNonLetti(const QString& dbfPath);

} // namespace pdv
