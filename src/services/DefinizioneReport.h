#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace pdv {

// The table report: the rows of the table the table window shows go into the table TempRpt
// of the support database, and the report definition <program folder>/dati/TempRpt.vrd
// describes TempRpt for the report engine of the report window.

// Copies the rows of `select` (run on the dBase folder `folder`) into a new TempRpt with the
// same fields, names and types; values keep their types and Nulls stay Null. Fills
// strNumCampi, strNomiCampi and strTipiCampi. `tableFile` is not used. TempRpt is replaced
// whole or not at all; a locked database is reported, other failures end the copy silently.
// Returns whether TempRpt now holds the rows, so that a caller never shows an old report.
bool CreaTempRpt(const QString& folder, const QString& tableFile, const QString& select);

// Writes the report definition for the fields of the last CreaTempRpt, with the style lines
// of "Supporto/stili.ini", and shows the report window. A failure shows its description and
// leaves the former definition as it was.
void ScriviTempRptVrd();

// Rewrites the Orientation line of the report definition and shows the report window again.
void ImpostaOrientamentoVrd(const QString& orientation);

// The lines of a report definition for `fields`, with `styleLines` copied in and the support
// database at `databasePath`.
QStringList RigheDefinizioneReport(const QString& databasePath, const QStringList& styleLines,
                                   const QStringList& fields);

// The items of one line of a text file read sequentially: an item ends at a comma or at the
// end of the line, blanks before an item are skipped, quotes around an item are dropped.
QStringList ElementiSequenziali(const QString& line);

// The report window registers how it is shown; nothing is shown while none is registered.
void RegistraFinestraStampaTabella(std::function<void()> mostra);

} // namespace pdv
