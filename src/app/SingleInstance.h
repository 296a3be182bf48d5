#pragma once

#include <QString>

namespace pdv::app {

// One running copy per program folder. The copy that starts first holds a lock file in the
// program folder ("pendova.lock") until it ends; the lock names the holder's process, so the
// lock of a copy that crashed is found stale and taken over instead of keeping every later
// start out.

// True when this process is the one running copy (taking the lock if nobody holds it; the
// temporary files a crashed copy left are then removed). Throws AppError 70 when the lock
// cannot be created at all (a program folder that cannot be written).
bool PrimaCopia();
// The lock file of the present program folder.
QString LockFilePath();
// Removes the temporary files that writes interrupted by a crash left in the program
// folder, "Supporto", "dati", "originali", "Italia" and the folders of "Italia".
void RimuoviFileInterrotti();
// Lets the lock go (the program's end, or a test that starts again in another folder).
void RilasciaCopia();

} // namespace pdv::app
