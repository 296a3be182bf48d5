#pragma once

#include <QString>

namespace pdv {

// Names and paths that come from project and settings files, which may have been written
// elsewhere, by an older copy of the program, or by hand.

// True for a bare layer name: not empty, and without a path separator ('/' or '\'), a parent
// step ("..") or a drive (":"). Only such names may name the files the program writes.
bool NomeSemplice(const QString& name);

// The form in which a folder or file is kept in a file the program writes: relative to the
// program folder ('/' separated) when it lies inside it, so that the program folder can move;
// otherwise the absolute path with '/' separators.
QString PercorsoDaSalvare(const QString& path);

// The folder or file that a kept path names now:
// - a relative path lies under the running program folder;
// - an absolute path inside the program folder of an older place or of another copy (it runs
//   through one of the program folder's own folders, "Italia", "Supporto", "dati" or
//   "originali", below a folder that is gone or is itself a program folder) is taken to the
//   same place under the running program folder, when that place exists;
// - any other path is kept as it is.
// Names are found on disk without regard to case.
QString PercorsoSalvato(const QString& stored);

} // namespace pdv
