#pragma once

#include <QLocale>
#include <QString>

namespace pdv {

// The program folder: the folder of the running executable, without a trailing '/'.
// Every fixed path of the program is relative to it.
QString AppPath();

// Tests point the program folder at a fresh temp copy of a fixture tree; nothing else
// may redirect it. An empty path restores the executable's folder.
void SetAppPathForTests(const QString& path);

// Resolves a name under the program folder without regard to case. `relative` may use
// '\' or '/' and may start with a separator ("\dati\pendova.mdb"). Components found on
// disk take their real spelling; the first missing one and all after it keep the given
// spelling, so the result is also the path to create a new file at.
QString ResolveAppPath(const QString& relative);

// Resolves an absolute or relative path component by component without regard to case.
QString ResolvePathNoCase(const QString& path);

// The user's locale, read once at start-up. Numbers in settings files, project files and
// grids are written and read with it. Tests pin it to Italian.
const QLocale& UserLocale();
void SetUserLocale(const QLocale& locale);

} // namespace pdv
