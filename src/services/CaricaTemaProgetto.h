#pragma once

#include <QString>

namespace pdv {

namespace base {
class ProfileFile;
}

// Applies one layer section of a project: writes it as the layer's settings file, replays
// its saved link, adds the layer to the map, shows its region in the region list (without
// switching region), sets its visibility and draws it from its settings. Any failure ends
// the section and sets bolErroreProgetto; the settings file is then left as it was.
void CaricaTemaProgetto(const QString& section, const QString& projectFile);
// The same, on a project already read; `motivo`, when given, receives what made the section
// fail.
void CaricaTemaProgetto(const QString& section, const QString& projectFile,
                        const base::ProfileFile& project, QString* motivo = nullptr);

// Names in a project become names of files that loading it writes (settings files, layer
// tables and their backups): each must be a bare layer name (NomeSemplice). These give the
// first name that is not, of one layer section (its name, the shapefile and layer of BASE,
// the linked layer of JOIN) or of the whole project (also the statistics table of
// DBFCOMMONT); a null text when every name is bare.
QString NomeNonSempliceSezione(const base::ProfileFile& project, const QString& section);
QString NomeNonSempliceProgetto(const base::ProfileFile& project);

// True when `projectFile` is the default project, <program folder>/Supporto/default.pdv.
bool EProgettoDefault(const QString& projectFile);

// The CAMPO key of a layer's settings file: with caption wanted its item 3 (the field's
// caption), else the category code inside an indicator column ("_" + two digits ...) or "00".
QString LeggiCampoIni(const QString& layer, bool captionWanted);

} // namespace pdv
