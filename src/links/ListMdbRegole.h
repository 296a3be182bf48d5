#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/data/Recordset.h"
#include "platform/base/AppError.h"

namespace pdv {

struct RigaStrutture;

namespace links {

// The rules of the link wizard that need no window.

// The kinds of source, as the engine's connect strings name them.
inline const QString kAccess = QStringLiteral("Microsoft Access");
inline const QString kDbase = QStringLiteral("Dbase IV;");
inline const QString kText = QStringLiteral("Text;");
// A source the engine cannot read through (a dBase table with a memo file beside it).
inline const QString kIlleggibile =
    QStringLiteral("Impossibile leggere il file di origine.\r\n"
                   "Verificare che il formato di tutti i campi della tabella di origine sia "
                   "supportato.");
// A text source without a header line: nothing but blanks, line ends and a byte-order mark.
inline constexpr long kFonteVuota = 3274;

// True when a dBase or text file name holds a character the link cannot carry.
bool NomeFileNonAmmesso(const QString& name);
// True when an Access table name holds a character the link cannot carry.
bool NomeTabellaNonAmmesso(const QString& name);
// The alias proposed for an Access field: cut to 10 characters, every character other than
// A-Z, a-z, 0-9 and "_" made "_", and "_" put in front of a leading digit.
QString NomeCampoValido(const QString& name);
// The label of a field type and whether such a field starts included.
QString EtichettaTipo(int type, bool* incluso = nullptr);
// True for the types a link may carry: text, the numbers and yes/no.
bool TipoCollegabile(int type);
// The message for a dBase or text file name longer than 8.3.
QString Messaggio83(const QString& file, const QString& tipoFonte);

// One outside field as the field table holds it.
struct RigaCampo {
    bool incluso = true;
    QString nome;
    QString alias;
    int tipo = 10;
    QString etichetta;
    bool conflitto = false;
    QString nomeConflitto = QStringLiteral("no");
};

// The field rows of a source's fields: labels, inclusion, proposed alias (the name itself,
// or NomeCampoValido for an Access table) and the name conflicts with the layer's fields
// (`tabella` only, or every layer when `tutteLeTabelle`).
std::vector<RigaCampo> RigheCampi(const QList<data::FieldDef>& fields, bool access,
                                  const std::vector<RigaStrutture>& strutture,
                                  const QString& tabella, bool tutteLeTabelle);

// Where the field rows come from and which layer they link to.
struct OrigineCampi {
    QString path, file, tipoFonte, collegatoAPath, collegatoAFile;
};
// A failed write of the field table: the message names the support database and what
// failed, with the engine's own text only as detail.
class ErroreAppoggio : public AppError {
public:
    explicit ErroreAppoggio(const AppError& e);
};

// Replaces the STRUCTJOIN rows with `rows`, every value bound. Throws ErroreAppoggio.
void ScriviStructJoin(const std::vector<RigaCampo>& rows, const OrigineCampi& origine);

// The refusal of alias `alias` for row `row`, empty when it is accepted: 1 to 10 of A-Z,
// a-z, 0-9 and "_", no other row's alias, no other row's field name and no field of the
// layer table `campiTema` (case ignored; the row's own name, which the join renames, aside).
QString RifiutoAlias(const std::vector<RigaCampo>& rows, int row, const QString& alias,
                     const QStringList& campiTema = {});

// The name a row's field takes in the work table and the joined table: its conflict name
// while it keeps its own name as alias, its alias otherwise; at most 10 characters.
QString NomeNelLavoro(const RigaCampo& row);

// The aliases of the fields whose name conflict is unresolved, in row order: a marked
// conflict that keeps the field's own name, or a name in the work table that a field of the
// layer table `campiTema` already has (case ignored).
QStringList ConflittiIrrisolti(const std::vector<RigaCampo>& rows,
                               const QStringList& campiTema = {});

// The first text of `texts` that settings and project files (Windows-1252) cannot hold,
// empty when all of them can.
QString NonRegistrabile(const QStringList& texts);

// True when `text` survives being written in code page `encoding` ("CP1252", "UTF-8", ...).
bool Rappresentabile(const QString& text, const QString& encoding);

// Values of an included text field that the layer table's code page cannot hold.
struct ValoriPersi {
    QString campo;
    int valori = 0;
};
// For each included text field of the source (rows `rows`), how many of its values the
// code page `encoding` cannot hold; fields without such values are left out.
QList<ValoriPersi> ValoriNonRappresentabili(const QString& tipoFonte, const QString& file,
                                            const QString& tabellaAccess,
                                            const std::vector<RigaCampo>& rows,
                                            const QString& encoding);

// The fields of a dBase or text file or of an Access table, as the wizard reads them. Throws
// AppError 3166 for a dBase file with a memo file beside it.
QList<data::FieldDef> CampiFonte(const QString& tipoFonte, const QString& file,
                                 const QString& tabellaAccess);

} // namespace links
} // namespace pdv
