#include "links/ListMdbRegole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/base/Cp1252.h"
#include "services/DatabaseAppoggio.h"
#include "services/ModPendova.h"

namespace pdv {
namespace links {
namespace {

bool TestoVuoto(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false; // the engine says why it cannot be read
    if (f.size() > 64 * 1024)
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes.trimmed().isEmpty();
}

bool contieneUno(const QString& name, const QString& chars) {
    for (const QChar c : chars)
        if (name.contains(c))
            return true;
    return false;
}

bool aliasCarattere(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

bool NomeFileNonAmmesso(const QString& name) {
    return contieneUno(name, QStringLiteral("_&*%$^?£"));
}

bool NomeTabellaNonAmmesso(const QString& name) {
    return contieneUno(name, QStringLiteral("&*%$^?£"));
}

QString NomeCampoValido(const QString& name) {
    QString out = name.left(10);
    for (QChar& c : out)
        if (!aliasCarattere(c))
            c = '_';
    if (!out.isEmpty() && out.at(0).isDigit())
        out = out.size() == 10 ? '_' + out.left(9) : '_' + out;
    return out;
}

QString EtichettaTipo(int type, bool* incluso) {
    bool in = true;
    QString label;
    switch (type) {
    case 10:
        label = QStringLiteral("Alfanumerico");
        break;
    case 3:
    case 4:
    case 6:
    case 7:
    case 20:
    case 21:
        label = QStringLiteral("Numerico");
        break;
    case 1:
        label = QStringLiteral("Booleano");
        break;
    default:
        label = QStringLiteral("Non riconosciuto");
        in = false;
    }
    if (incluso)
        *incluso = in;
    return label;
}

bool TipoCollegabile(int type) {
    return type == 10 || type == 7 || type == 21 || type == 3 || type == 4 || type == 6 ||
           type == 1;
}

QString Messaggio83(const QString& file, const QString& tipoFonte) {
    const QString ext = tipoFonte == kText ? QStringLiteral(".txt") : QStringLiteral(".dbf");
    return file.toUpper() + QStringLiteral(" nome file non valido.\r\n") +
           QStringLiteral("Il nome del file non deve superare gli 8 caratteri (estensione "
                          "esclusa):\r\n") +
           QStringLiteral("miofile1") + ext + QStringLiteral("  -> corretto \r\n") +
           QStringLiteral("miofile1999") + ext + QStringLiteral(" -> errato.");
}

std::vector<RigaCampo> RigheCampi(const QList<data::FieldDef>& fields, bool access,
                                  const std::vector<RigaStrutture>& strutture,
                                  const QString& tabella, bool tutteLeTabelle) {
    std::vector<RigaCampo> rows;
    for (const data::FieldDef& f : fields) {
        RigaCampo r;
        r.nome = f.name;
        r.tipo = int(f.type);
        r.etichetta = EtichettaTipo(r.tipo, &r.incluso);
        r.alias = access ? NomeCampoValido(f.name) : f.name;
        const QString upper = f.name.toUpper();
        for (const RigaStrutture& s : strutture) {
            if (!tutteLeTabelle && s.Tabella.toUpper() != tabella.toUpper())
                continue;
            if (s.Label.toUpper() == upper || s.Alias.toUpper() == upper) {
                r.conflitto = true;
                r.nomeConflitto = 'z' + f.name;
                break;
            }
        }
        rows.push_back(r);
    }
    return rows;
}

namespace {
void ScriviRighe(const std::vector<RigaCampo>& rows, const OrigineCampi& o);
}

void ScriviStructJoin(const std::vector<RigaCampo>& rows, const OrigineCampi& o) {
    try {
        ScriviRighe(rows, o);
    } catch (const AppError& e) {
        throw ErroreAppoggio(e);
    } catch (const std::exception& e) {
        throw ErroreAppoggio(AppError(0, QString::fromUtf8(e.what())));
    }
}

ErroreAppoggio::ErroreAppoggio(const AppError& e)
    : AppError(
          e.number(),
          QStringLiteral("Impossibile registrare i campi della fonte nel database di "
                         "supporto %1%2\r\n\r\nDettaglio: %3")
              .arg(QDir::toNativeSeparators(DatabaseAppoggio::Percorso()),
                   e.description().contains(QLatin1String("disk is full"), Qt::CaseInsensitive) ||
                           e.description().contains(QLatin1String("No space left"),
                                                    Qt::CaseInsensitive)
                       ? QStringLiteral(": il disco è pieno.")
                       : QStringLiteral("."),
                   e.description())) {}

namespace {
void ScriviRighe(const std::vector<RigaCampo>& rows, const OrigineCampi& o) {
    auto db = DatabaseAppoggio::Apri();
    DatabaseAppoggio::Transazione t(*db);
    db->execute(QStringLiteral("DELETE FROM STRUCTJOIN"));
    for (const RigaCampo& r : rows)
        db->execute(
            QStringLiteral("INSERT INTO STRUCTJOIN (INCLUSO,NOMECAMPO,ALIASCAMPO,TIPOCAMPO,"
                           "STRTIPOCAMPO,CONFLITTO,NOMECONFLITTO,PATH,FILE,TIPOFONTE,"
                           "COLLEGATOAPATH,COLLEGATOAFILE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {r.incluso ? -1 : 0, r.nome, r.alias, r.tipo, r.etichetta, r.conflitto ? -1 : 0,
             r.nomeConflitto, o.path, o.file, o.tipoFonte, o.collegatoAPath, o.collegatoAFile});
    t.Commit();
    db->close();
}
} // namespace

QString NomeNelLavoro(const RigaCampo& row) {
    return (row.conflitto && row.alias == row.nome ? row.nomeConflitto : row.alias).left(10);
}

QString RifiutoAlias(const std::vector<RigaCampo>& rows, int row, const QString& alias,
                     const QStringList& campiTema) {
    if (alias.isEmpty())
        return QStringLiteral("L'alias del campo ") + rows[size_t(row)].nome +
               QStringLiteral(" è vuoto.");
    if (alias.size() > 10)
        return QStringLiteral("La lunghezza del nome del campo non può superare i 10 caratteri.");
    for (const QChar c : alias)
        if (!aliasCarattere(c))
            return alias.toUpper() +
                   QStringLiteral(" contiene caratteri non ammessi.\r\nL'alias può contenere "
                                  "solo lettere, cifre e \"_\".");
    for (size_t i = 0; i < rows.size(); ++i)
        if (int(i) != row && rows[i].alias.compare(alias, Qt::CaseInsensitive) == 0)
            return alias.toUpper() + QStringLiteral(" è gia presente come alias.\r\n"
                                                    "L'alias deve essere univoco.");
    for (size_t i = 0; i < rows.size(); ++i)
        if (int(i) != row && rows[i].nome.compare(alias, Qt::CaseInsensitive) == 0)
            return alias.toUpper() + QStringLiteral(" è gia presente come nome campo.\r\n"
                                                    "L'alias deve essere univoco.");
    // The joined table holds the layer's fields beside the outside ones: a name twice would
    // stop the join at "Fine".
    RigaCampo proposta = rows[size_t(row)];
    proposta.alias = alias;
    if (campiTema.contains(NomeNelLavoro(proposta), Qt::CaseInsensitive))
        return alias.toUpper() + QStringLiteral(" è gia presente come nome campo del tema.\r\n"
                                                "L'alias deve essere diverso dai campi del tema.");
    return {};
}

QStringList ConflittiIrrisolti(const std::vector<RigaCampo>& rows, const QStringList& campiTema) {
    QStringList out;
    for (const RigaCampo& r : rows) {
        const bool marcato =
            r.conflitto && r.nomeConflitto.toUpper() == 'Z' + r.nome.toUpper() && r.alias == r.nome;
        if (marcato || (r.incluso && campiTema.contains(NomeNelLavoro(r), Qt::CaseInsensitive)))
            out << r.alias;
    }
    return out;
}

QString NonRegistrabile(const QStringList& texts) {
    for (const QString& t : texts)
        if (!base::IsCp1252Encodable(t))
            return t;
    return {};
}

bool Rappresentabile(const QString& text, const QString& encoding) {
    return data::CanEncode(text, encoding);
}

QList<ValoriPersi> ValoriNonRappresentabili(const QString& tipoFonte, const QString& file,
                                            const QString& tabellaAccess,
                                            const std::vector<RigaCampo>& rows,
                                            const QString& encoding) {
    QList<ValoriPersi> out;
    if (data::HoldsEveryCharacter(encoding))
        return out;
    QStringList columns;
    for (const RigaCampo& r : rows)
        if (r.incluso && r.tipo == 10) {
            columns << data::quoteIdentifier(r.nome);
            out.append({r.nome, 0});
        }
    if (columns.isEmpty())
        return {};
    std::unique_ptr<data::Database> db;
    QString table;
    if (tipoFonte == kAccess) {
        db = data::Database::open(file, kAccess, true);
        table = tabellaAccess;
    } else {
        const QFileInfo info(file);
        db = data::Database::open(info.path(), tipoFonte, true);
        table = tipoFonte == kText ? info.fileName() : info.completeBaseName();
    }
    const data::Recordset rs = db->openRecordset(QStringLiteral("SELECT ") + columns.join(',') +
                                                 QStringLiteral(" FROM [") + table + ']');
    for (const QVariantList& row : rs.rows())
        for (int c = 0; c < out.size() && c < row.size(); ++c)
            if (!row[c].isNull() && !Rappresentabile(row[c].toString(), encoding))
                ++out[c].valori;
    out.removeIf([](const ValoriPersi& v) { return v.valori == 0; });
    return out;
}

QList<data::FieldDef> CampiFonte(const QString& tipoFonte, const QString& file,
                                 const QString& tabellaAccess) {
    if (tipoFonte == kAccess) {
        auto db = data::Database::open(file, kAccess, true);
        return db->tableDef(tabellaAccess);
    }
    const QFileInfo info(file);
    if (tipoFonte == kText && TestoVuoto(file))
        throw AppError(kFonteVuota, QStringLiteral("Il file %1 è vuoto: non contiene campi da "
                                                   "collegare.")
                                        .arg(info.fileName()));
    if (tipoFonte == kDbase) {
        // A memo file beside the table: its memo fields cannot be brought along.
        const QDir dir(info.path());
        for (const QString& other : dir.entryList(QDir::Files))
            if (other.compare(info.completeBaseName() + QStringLiteral(".dbt"),
                              Qt::CaseInsensitive) == 0)
                throw AppError(3166, kIlleggibile);
    }
    auto db = data::Database::open(info.path(), tipoFonte, true);
    // A text table is named by its file whatever its extension (.txt, .csv, .tab, .asc).
    const QString table = tipoFonte == kText ? info.fileName() : info.completeBaseName();
    return db
        ->openRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE 0"))
        .fields();
}

} // namespace links
} // namespace pdv
