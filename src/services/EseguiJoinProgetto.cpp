// Replaying a link saved in a project: the outside fields are copied into the layer table
// again and the link is recorded as the wizard's join records it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/AtomicFile.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/base/SystemError.h"
#include "services/DatabaseAppoggio.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/NomiPercorsi.h"
#include "services/NomiTemi.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "services/modVisData.h"

namespace pdv {
namespace {

constexpr long kPathFileAccess = 75;
constexpr long kReservedError = 3016;
constexpr long kJoinError = 3382;

const char* const kStructJoinInsert =
    "INSERT INTO STRUCTJOIN (INCLUSO,NOMECAMPO,ALIASCAMPO,TIPOCAMPO,STRTIPOCAMPO,CONFLITTO,"
    "NOMECONFLITTO,PATH,FILE,TIPOFONTE,COLLEGATOAPATH,COLLEGATOAFILE) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";

std::function<void(const char*)>& sonda() {
    static std::function<void(const char*)> value;
    return value;
}

void passo(const char* name) {
    if (sonda())
        sonda()(name);
}

void rinomina(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw AppError(kPathFileAccess,
                       QStringLiteral("Impossibile rinominare %1 in %2: %3")
                           .arg(from, to, base::SystemErrorText(errno)));
}

void elimina(const QString& path) {
    const QString existing = ResolvePathNoCase(path);
    if (QFileInfo::exists(existing) && !QFile::remove(existing))
        throw AppError(kPathFileAccess, QStringLiteral("Impossibile eliminare %1.").arg(existing));
}

// Puts the joined table in the place of the base table, keeping the base table as its ".bak"
// (and an older ".bak" aside): until Conferma() every step is undone when the object goes.
class ScambioTabella {
public:
    ScambioTabella(const QString& folder, const QString& base)
        : table_(ResolvePathNoCase(folder + '/' + base + QStringLiteral(".dbf"))),
          backup_(ResolvePathNoCase(folder + '/' + base + QStringLiteral(".bak"))),
          aside_(backup_ + QStringLiteral(".precedente")) {}

    void Esegui(const QString& joined) {
        // The table keeps the .cpg beside it: a joined table of another code page would be
        // read in the wrong one, by this program and by any other.
        const QString page = data::DbfEncoding(table_);
        if (data::DbfEncoding(joined) != page)
            throw AppError(kJoinError,
                           QStringLiteral("La tabella collegata non è nella codifica %1 della "
                                          "tabella del tema.")
                               .arg(page));
        if (QFileInfo::exists(backup_)) {
            elimina(aside_);
            rinomina(backup_, aside_);
            hadBackup_ = true;
        }
        passo("backup");
        // The backup is the table's own file under a second name: the swap below gives the
        // table name to the joined file, and nothing of the old table is copied. Where the
        // file system has no hard links it is copied.
        if (::link(QFile::encodeName(table_).constData(), QFile::encodeName(backup_).constData()) !=
            0)
            CopiaFile(table_, backup_);
        madeBackup_ = true;
        passo("scambio");
        rinomina(joined, table_);
        swapped_ = true;
        QFile::remove(QFileInfo(joined).path() + '/' + QFileInfo(joined).completeBaseName() +
                      QStringLiteral(".cpg"));
    }
    ~ScambioTabella() {
        if (confirmed_)
            return;
        // The backup is the table as it was: it goes back in one step.
        if (swapped_)
            std::rename(QFile::encodeName(backup_).constData(),
                        QFile::encodeName(table_).constData());
        else if (madeBackup_)
            QFile::remove(backup_);
        if (hadBackup_)
            std::rename(QFile::encodeName(aside_).constData(),
                        QFile::encodeName(backup_).constData());
    }
    ScambioTabella(const ScambioTabella&) = delete;
    ScambioTabella& operator=(const ScambioTabella&) = delete;

    void Conferma() {
        confirmed_ = true;
        if (hadBackup_)
            base::RemoveFileLater(aside_);
    }
    bool Sostituita() const { return swapped_; }

private:
    QString table_;
    QString backup_;
    QString aside_;
    bool hadBackup_ = false;
    bool madeBackup_ = false;
    bool swapped_ = false;
    bool confirmed_ = false;
};

// The kind of a source by the extension of its file name, whatever its case.
QString tipoFonte(const QString& file, const QString& previous) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb"))
        return QStringLiteral("Microsoft Access");
    if (suffix == QLatin1String("dbf"))
        return QStringLiteral("Dbase IV;");
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv") ||
        suffix == QLatin1String("tab") || suffix == QLatin1String("asc"))
        return QStringLiteral("Text;");
    return previous;
}

bool eDbase(const QString& tipo) {
    return tipo == QLatin1String("Dbase III;") || tipo == QLatin1String("Dbase IV;") ||
           tipo == QLatin1String("Dbase 5.0;");
}

QString percorsoFonte(const QString& folder, const QString& file) {
    // A source kept inside the program folder is found there wherever the folder now lies.
    QString path = PercorsoSalvato(folder);
    if (!path.endsWith('/'))
        path += '/';
    return ResolvePathNoCase(path + file);
}

// The fields of the copy of a text table, as the copy into the work table lists them.
void campiCopia(const QList<data::FieldDef>& fields) {
    Utility& u = Utility::get();
    u.strNumCampi = QString::number(fields.size());
    u.strNomiCampi = QStringList(fields.size() + 1);
    u.strTipiCampi = QStringList(fields.size() + 1);
    for (int i = 0; i < fields.size(); ++i) {
        u.strNomiCampi[i] = fields[i].name;
        u.strTipiCampi[i] = QString::number(int(fields[i].type));
    }
}

struct Replay {
    QString PATHDB, NOMEDB, NOMETABELLA, CAMPOJOININT, CAMPOJOINEXT, SHPCOLLEGATO;
    bool sostituita = false; // the layer table had been replaced when the error came

    void run();
};

void Replay::run() {
    GestionePrj& g = GestionePrj::get();
    modVisData& v = modVisData::get();
    // The linked layer names the table that is rewritten and backed up in the layer folder.
    if (!NomeSemplice(SHPCOLLEGATO))
        throw AppError(kPathFileAccess,
                       QStringLiteral("\"%1\" non è un nome di tema.").arg(SHPCOLLEGATO));
    passo("struttura");
    std::vector<QVariantList> rows;
    for (const QString& item : g.colStructJoin.items())
        rows.push_back(ValoriRigaStructJoin(item));

    ParametriCollegamento p;
    p.cartellaTema = ResolveAppPath(SHPCOLLEGATO.contains('_')
                                        ? QStringLiteral("Italia/") + SHPCOLLEGATO.right(2)
                                        : QStringLiteral("Italia"));
    v.strTipoFonte = tipoFonte(NOMEDB, v.strTipoFonte);
    p.tipoFonte = v.strTipoFonte;
    p.fileFonte = percorsoFonte(PATHDB, NOMEDB);
    p.tabellaAccess = NOMETABELLA;
    p.solaLettura = v.bolSolaLettura;
    p.tema = SHPCOLLEGATO;
    p.campoInterno = CAMPOJOININT;
    p.campoEsterno = CAMPOJOINEXT;
    p.PATHDB = PATHDB;
    p.NOMEDB = NOMEDB;
    p.NOMETABELLA =
        p.tipoFonte == QLatin1String("Microsoft Access") ? NOMETABELLA : QStringLiteral("Copia");
    p.registraNomeLavoro = false;
    p.indiceTema = ini::get().intIndiceTema;
    p.righeStruttura = &rows;
    CollegaFonteEsterna(p, &sostituita);
}

void mostraErrore(const AppError& e, bool sostituita) {
    using namespace win::mb;
    modVisData& v = modVisData::get();
    switch (e.number()) {
    case err::DbFieldCountMismatch:
    case kPathFileAccess:
        v.wsPrincipale.databases.clear();
        v.wsEsterno.databases.clear();
        win::MsgBox(QStringLiteral("Collegamento con tabella esterna fallito."),
                    OkOnly | Information, QStringLiteral("Pendova"));
        break;
    case kReservedError:
        win::MsgBox(e.description(), OkOnly, win::ProductTitle());
        break;
    case err::DbTooFewParameters:
        win::MsgBox(QStringLiteral("Campo di destinazione esistente"), OkOnly, win::ProductTitle());
        if (sostituita)
            win::MsgBox(QString::number(e.number()) +
                            QStringLiteral("  Imposibile eseguire collegamento."),
                        OkOnly | Critical, win::ProductTitle());
        break;
    case kJoinError:
        win::MsgBox(QStringLiteral("Si è verificato un errore nel collegamento tra le tabelle. "
                                   "Il programma ripristinerà il Database di partenza."),
                    OkOnly | Critical, QStringLiteral("Pendova"));
        break;
    default:
        break;
    }
}

// The source as the user knows it: its file, and for an Access file the table in it.
QString fonteDaMostrare(const QString& folder, const QString& file, const QString& table) {
    QString path = PercorsoSalvato(folder);
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    path = QDir::toNativeSeparators(path + file);
    const QString suffix = QFileInfo(file).suffix().toLower();
    if ((suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")) && !table.isEmpty())
        path += QStringLiteral(", tabella ") + table;
    return path;
}

QString motivoMancato(const AppError& e) {
    if (e.number() == err::FileNotFound)
        return QStringLiteral("il file non esiste");
    return e.description().isEmpty() ? QStringLiteral("errore %1").arg(e.number())
                                     : e.description();
}

} // namespace

QString MessaggioCollegamentiMancati(const QList<CollegamentoMancato>& mancati) {
    QString text = QStringLiteral("Alcuni collegamenti a tabelle esterne non sono stati "
                                  "ripristinati: i temi sono aperti senza i campi collegati.");
    // The source on a line of its own: a long path is not cut among other words.
    for (const CollegamentoMancato& m : mancati)
        text += QStringLiteral("\r\n\r\n- tema %1, fonte:\r\n%2\r\n(%3)").arg(m.tema, m.fonte, m.motivo);
    return text;
}

EsitoCollegamento CollegaFonteEsterna(const ParametriCollegamento& p, bool* sostituita) {
    modVisData& v = modVisData::get();
    EsitoCollegamento esito;
    if (!NomeSemplice(p.tema))
        throw AppError(kPathFileAccess,
                       QStringLiteral("\"%1\" non è un nome di tema.").arg(p.tema));
    const bool isAccess = p.tipoFonte == QLatin1String("Microsoft Access");
    const bool isDbase = eDbase(p.tipoFonte);

    // The source.
    passo("sorgente");
    const QString sourceFile = ResolvePathNoCase(p.fileFonte);
    if (!isAccess && !QFileInfo(sourceFile).isFile())
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(sourceFile));

    // The layer folder and its work tables.
    passo("cartella");
    v.wsPrincipale.Close();
    v.wsPrincipale.name = QStringLiteral("MainWS");
    v.wsPrincipale.databases.push_back(
        data::Database::open(p.cartellaTema, QStringLiteral("DBASE IV")));
    data::Database& folderDb = *v.wsPrincipale.databases.back();
    const QString folder = folderDb.name();
    elimina(folder + QStringLiteral("/temp.dbf"));
    elimina(folder + QStringLiteral("/joinmdb.dbf"));
    const QString base = TabellaCollegamento(p.tema);

    // The structure, in a transaction that stands only with the swapped table.
    passo("appoggio");
    auto support = DatabaseAppoggio::Apri();
    DatabaseAppoggio::Transazione transazione(*support);
    if (p.righeStruttura)
        for (const QVariantList& row : *p.righeStruttura)
            support->execute(QString::fromLatin1(kStructJoinInsert), row);
    QString linkName = p.campoEsterno;
    const QList<QPair<QString, QString>> campi =
        CampiSelectJoin(*support, p.campoEsterno, linkName, p.tema);

    // The outside fields into the work table joinmdb, each under its name in the select list:
    // the engine reads a dBase or text source where it lies.
    passo("joinmdb");
    if (!isAccess)
        ini::get().strFileFonte =
            isDbase ? QStringLiteral("Copia.dbf") : QStringLiteral("Copia.txt");
    try {
        // A source that is neither Access nor dBase is read as text.
        const QList<data::FieldDef> fields = data::WriteWorkTable(
            isAccess || isDbase ? p.tipoFonte : QStringLiteral("Text;"), sourceFile,
            p.tabellaAccess, campi, folder + QStringLiteral("/joinmdb.dbf"));
        if (!isAccess && !isDbase)
            campiCopia(fields);
    } catch (const AppError& e) {
        // A locked database has had its own message; any other failure is the caller's to
        // report, with its own text.
        if (isAccess || isDbase || !DatabaseAppoggio::ErroreBloccato(e.number()) ||
            e.number() != err::DbTableLocked)
            throw;
        DatabaseAppoggio::MostraBloccato();
    }
    const QString workTable = ResolvePathNoCase(folder + QStringLiteral("/joinmdb.dbf"));
    if (!QFileInfo::exists(workTable))
        throw AppError(kJoinError, QStringLiteral("La tabella di lavoro non è stata creata."));
    // The joined table takes the work table's bytes: what the work table cut stays cut.
    esito.avviso = data::TextsCutNotice(workTable);

    // The join, checked before anything of the layer changes.
    passo("join");
    const QString joined = folder + QStringLiteral("/temp.dbf");
    struct RimuoviLavoro {
        QString path;
        ~RimuoviLavoro() {
            // The joined table that did not become the layer table goes with the join.
            QFile::remove(path);
            QFile::remove(QFileInfo(path).path() + QStringLiteral("/temp.cpg"));
        }
    } rimuovi{joined};
    const data::TableJoinResult result = data::JoinDbfTables(
        ResolvePathNoCase(folder + '/' + base + QStringLiteral(".dbf")), p.campoInterno, workTable,
        linkName.left(10), joined);
    if (!result.unique) {
        win::MsgBox(QStringLiteral("Impossibile collegare le tabelle.\r\n"
                                   "Valori non unici nel campo da collegare."),
                    win::mb::OkOnly | win::mb::Critical, win::ProductTitle());
        return esito; // the transaction rolls back: nothing of the link is recorded
    }
    esito.righe = result.records;
    esito.corrispondenze = result.matched;
    if (result.matched == 0 && p.nessunaCorrispondenza && !p.nessunaCorrispondenza(result.records))
        return esito;

    passo("campijoin");
    const QString backup = QDir::toNativeSeparators(folder + '/' + base + QStringLiteral(".bak"));
    const QList<data::FieldDef> added = data::DbfFields(workTable);
    for (const data::FieldDef& f : added)
        support->execute(
            QStringLiteral("INSERT INTO CAMPIJOIN (DBF,CAMPOAGGIUNTO,INDICELAYER,PATH) "
                           "VALUES (?,?,?,?)"),
            {p.tema, f.name, p.indiceTema, backup});
    passo("listajoin");
    support->execute(QStringLiteral("INSERT INTO LISTAJOIN (PATHDB,NOMEDB,NOMETABELLA,CAMPOJOININT,"
                                    "CAMPOJOINEXT,SHPCOLLEGATO) VALUES (?,?,?,?,?,?)"),
                     {p.PATHDB, p.NOMEDB, p.NOMETABELLA, p.campoInterno,
                      p.registraNomeLavoro ? linkName : p.campoEsterno, p.tema});

    if (p.primaDelloScambio)
        p.primaDelloScambio();
    ScambioTabella scambio(folder, base);
    try {
        scambio.Esegui(joined);
        passo("conferma");
        transazione.Commit();
    } catch (...) {
        if (sostituita)
            *sostituita = scambio.Sostituita();
        throw;
    }
    scambio.Conferma();
    support->close();
    esito.fatto = true;
    return esito;
}

QList<QPair<QString, QString>> CampiSelectJoin(data::Database& db, const QString& sourceLinkField,
                                               QString& linkName, const QString& layer) {
    data::Recordset rs = db.openRecordset(
        QStringLiteral("Select * from structjoin where (INCLUSO=-1 and collegatoAFile = ?) "
                       "ORDER BY rowid"),
        {layer});
    QList<QPair<QString, QString>> out;
    for (; !rs.eof(); rs.moveNext()) {
        const QString nome = rs.text(QStringLiteral("NOMECAMPO"));
        const QString alias = rs.text(QStringLiteral("ALIASCAMPO"));
        const QString conflitto = rs.text(QStringLiteral("NOMECONFLITTO"));
        const bool inConflitto = rs.value(QStringLiteral("CONFLITTO")).toInt() != 0;
        const QString nomeNellaLista = inConflitto && nome == alias ? conflitto : alias;
        if (nome.toUpper() == sourceLinkField.toUpper())
            linkName = nomeNellaLista;
        out.append({nome, nomeNellaLista});
    }
    return out;
}

QString CreaSelectJoin(data::Database& db, const QString& sourceLinkField, QString& linkName,
                       const QString& layer) {
    return data::SelectFieldList(CampiSelectJoin(db, sourceLinkField, linkName, layer));
}

QString CreaSelectJoin(const QString& sourceLinkField, QString& linkName, const QString& layer) {
    auto db = DatabaseAppoggio::Apri();
    const QString list = CreaSelectJoin(*db, sourceLinkField, linkName, layer);
    db->close();
    return list;
}

void CreaJoinMdb(const QString& folder, const QString& table) {
    CreaJoinMdb(folder, table, QStringLiteral("SELECT *"));
}

void CreaJoinMdb(const QString& folder, const QString& table, const QString& select) {
    struct Clessidra {
        Clessidra() { win::SetHourglass(); }
        ~Clessidra() { win::SetDefaultPointer(); }
    } clessidra;
    try {
        auto text = data::Database::open(folder, QStringLiteral("Text"));
        text->setWorkFiles(true);
        // The file is read once: the query loads it, the copy below reuses it.
        campiCopia(
            text->openRecordset(QStringLiteral("SELECT * FROM [") + table + "] WHERE 0").fields());
        // One statement: the work table is written whole, with typed values and real Nulls,
        // each chosen column under its name in the select list.
        text->execute(select + QStringLiteral(" INTO [dBase III;DATABASE=") + folder +
                      QStringLiteral("].[joinmdb] FROM [") + table + ']');
        text->close();
    } catch (const AppError& e) {
        // A locked database has had its own message; any other failure is the caller's to
        // report, with its own text.
        if (DatabaseAppoggio::ErroreBloccato(e.number()) && e.number() == err::DbTableLocked) {
            DatabaseAppoggio::MostraBloccato();
            return;
        }
        throw;
    }
}

void ImpostaSondaJoinProgetto(std::function<void(const char* step)> probe) {
    sonda() = std::move(probe);
}

void EseguiJoinProgetto(const QString& PATHDB, const QString& NOMEDB, QString NOMETABELLA,
                        const QString& CAMPOJOININT, const QString& CAMPOJOINEXT,
                        const QString& SHPCOLLEGATO) {
    Replay replay{PATHDB, NOMEDB, std::move(NOMETABELLA), CAMPOJOININT, CAMPOJOINEXT, SHPCOLLEGATO};
    try {
        replay.run();
    } catch (const AppError& e) {
        if (QList<CollegamentoMancato>* mancati = GestionePrj::get().colCollegamentiMancati)
            mancati->append({SHPCOLLEGATO, fonteDaMostrare(PATHDB, NOMEDB, replay.NOMETABELLA),
                             motivoMancato(e)});
        else
            mostraErrore(e, replay.sostituita);
    }
    // No file stays open: the workspaces keep their names, not their databases.
    modVisData::get().wsPrincipale.databases.clear();
    modVisData::get().wsEsterno.databases.clear();
}

} // namespace pdv
