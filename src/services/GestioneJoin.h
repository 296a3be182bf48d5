#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/map/StringList.h"
#include "services/GestionePrj.h"

namespace pdv {

namespace data {
class Database;
}

// A link to an outside table lives in the link tables of the support database (STRUCTJOIN:
// the source's fields; CAMPIJOIN: the fields added to a layer table; LISTAJOIN: the link's
// parameters), in the layer table (joined, with a ".bak" copy of the table as it was) and in
// the JOIN and STRUCTJOIN keys of the layer's settings file.

// --- one STRUCTJOIN row as text ------------------------------------------------------------

// The twelve values of a STRUCTJOIN row in column order, as a RigaStructJoin: yes/no values
// as -1 or 0 and the type code bare, the texts in single quotes with their apostrophes
// doubled, separated by single commas.
QString RigaStructJoin(const QVariantList& values);
// The twelve values of a RigaStructJoin (yes/no and type code as numbers). Rows written by
// older versions, whose apostrophes stand single inside a text, read the same. Throws
// AppError 3075 for a row that does not hold twelve values.
QVariantList ValoriRigaStructJoin(const QString& row);

// --- bookkeeping -----------------------------------------------------------------------------

// True when the layer has fields added by a link (rows in CAMPIJOIN, names compared without
// regard to case).
bool EsisteJoin(const QString& layer);

// Removes the link of a layer: the pristine table replaces the layer table (and, for a
// mountain-community layer, the base table "combase.dbf" of its folder), the backup of a
// plain layer is deleted, and the layer's rows go from all three link tables. A layer on the
// map is put back at its place with its visibility, drawn in light grey, made the active
// legend entry, and its settings file is rewritten without the link; a layer that is not on
// the map is left off it and only its settings file's link keys are reset. Always true.
bool EliminaJoin(const QString& layer);

// Empties the link tables CAMPIJOIN, LISTAJOIN and STRUCTJOIN of the support database.
// Nothing is reported: a statement that fails is skipped, and an unreadable database leaves
// everything as it was.
void SvuotaTabelleJoin();

// Empties one table of the database at `databasePath`, reporting nothing.
void SvuotaTabella(const QString& databasePath, const QString& table);

// Fills colStructJoin with the STRUCTJOIN rows of the layer table `table`.
void LeggiStructJoin(const QString& table);

// --- joining an outside table -------------------------------------------------------------

// What a join of an outside table into a layer table needs.
struct ParametriCollegamento {
    QString tipoFonte;     // "Microsoft Access", "Dbase IV;" or "Text;"
    QString fileFonte;     // full path of the source file (the Access file for an Access table)
    QString tabellaAccess; // the table of an Access source
    bool solaLettura = false;
    QString cartellaTema; // the layer folder
    QString tema;         // the layer table, a bare name
    QString campoInterno; // the layer's link field
    QString campoEsterno; // the source's link field as chosen (its alias)
    // The LISTAJOIN row: where the source lies, its file name and its table.
    QString PATHDB, NOMEDB, NOMETABELLA;
    // True: CAMPOJOINEXT records the link field's name in the work table; false: as given.
    bool registraNomeLavoro = true;
    int indiceTema = 0; // the layer's map position, recorded with the added fields
    // Rows to write into STRUCTJOIN with the link (a replay); none when they are there.
    const std::vector<QVariantList>* righeStruttura = nullptr;
    // Runs just before the layer table is replaced (the layer leaves the map there).
    std::function<void()> primaDelloScambio;
    // Asked, with the layer's row count, when no row of the layer found an outside row:
    // false stops the join there, with nothing changed. Without it the join goes on.
    std::function<bool(long righe)> nessunaCorrispondenza;
};

struct EsitoCollegamento {
    bool fatto = false;      // the table was replaced and the link recorded
    long righe = 0;          // rows of the layer table
    long corrispondenze = 0; // of them, the rows that found their outside row
    // What the user must hear of the outside texts taken in: memo texts cut to the 254
    // characters of a dBase text field. Empty when nothing was cut.
    QString avviso;
};

// Joins the included outside fields of the layer's STRUCTJOIN rows into the layer table (for
// a mountain-community layer, the base table "combase.dbf" of its folder): the source is
// copied into the layer folder (a dBase source with its .cpg), its fields brought into the
// work table joinmdb under their names of the select list, and the joined table built and
// checked. Only then are the table swapped, with a ".bak" of the replaced file, and the link
// rows written, together: on any failure the files and rows are as before and AppError is
// thrown. A repeated link value is refused with its message (nothing changes, not fatto).
// The user's source is never deleted; the copy goes at the end. `sostituita` tells, on an
// error, whether it came after the table had been replaced (and put back).
EsitoCollegamento CollegaFonteEsterna(const ParametriCollegamento& p, bool* sostituita = nullptr);

// The select list of the included outside fields of `layer`'s STRUCTJOIN rows in `db` (the
// support database), each under its name in the work table; `linkName` comes in as the
// source's link field and goes out as its name in the list.
QString CreaSelectJoin(data::Database& db, const QString& sourceLinkField, QString& linkName,
                       const QString& layer);
// The same, on the support database opened for the call.
QString CreaSelectJoin(const QString& sourceLinkField, QString& linkName, const QString& layer);
// The included fields of that list: each source field's name with its name in the work table.
QList<QPair<QString, QString>> CampiSelectJoin(data::Database& db, const QString& sourceLinkField,
                                               QString& linkName, const QString& layer);

// Copies the text table `table` of `folder` ("Copia#txt") into the new dBase table JoinMdb
// ("joinmdb.dbf") of the same folder, every column under its own name and type, Nulls as
// Nulls; fills strNumCampi, strNomiCampi and strTipiCampi. The table is written whole or not
// at all. A locked table is reported here and ends the copy; any other failure is thrown on
// to the caller, which reports it with its own text.
void CreaJoinMdb(const QString& folder, const QString& table);
// The same with the select list of the columns to copy ("SELECT *" for all).
void CreaJoinMdb(const QString& folder, const QString& table, const QString& select);

// Tests only: called with the name of each step of a replay before it runs, so that a test
// can make any step fail.
void ImpostaSondaJoinProgetto(std::function<void(const char* step)> probe);

} // namespace pdv
