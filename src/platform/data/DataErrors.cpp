#include "platform/data/DataErrors.h"

#include <QDir>
#include <QLocale>

#include "platform/data/SqliteConnection.h"

namespace pdv::data::errors {
namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The engine's own words, which only a developer reads, after the Italian text.
QString detail(const QString& engineWords) {
    return QStringLiteral(" (dettaglio: %1)").arg(engineWords);
}

// How the texts of the errors that are no fault of the statement begin.
const QString kUserStop = QStringLiteral("Operazione annullata dall'utente");
const QString kTimeLimit = QStringLiteral("Tempo massimo superato");
const QString kResources = QStringLiteral("Risorse di sistema esaurite");
const QString kTooComplex = QStringLiteral("Query troppo complessa");
const QString kNoPermission = QStringLiteral("Autorizzazioni insufficienti");
const QString kTooManyFields = QStringLiteral("Troppi campi definiti");
const QString kCannotOpen = QStringLiteral("Impossibile aprire il file");
const QString kUnrecognised = QStringLiteral("Formato di database non riconosciuto");
const QString kMemoMissing = QStringLiteral("Impossibile trovare il file memo");
const QString kFileMissing = QStringLiteral("Impossibile trovare il file");
const QString kLocked = QStringLiteral("Impossibile bloccare la tabella");
const QString kBadExternal = QStringLiteral("La tabella esterna");

} // namespace

AppError fileNotFound(const QString& path) {
    return AppError(err::DbFileNotFound,
                    (kFileMissing + QStringLiteral(" '%1'.")).arg(native(path)));
}

AppError pathNotValid(const QString& path) {
    return AppError(err::DbPathNotValid,
                    QStringLiteral("'%1' non è un percorso valido. Verificare che il percorso sia "
                                   "scritto correttamente e che la cartella esista.")
                        .arg(native(path)));
}

AppError cannotOpen(const QString& path, const QString& reason) {
    return AppError(err::DbCannotOpenFile,
                    (kCannotOpen + QStringLiteral(" '%1': %2")).arg(native(path), reason));
}

AppError unrecognisedFormat(const QString& path, const QString& reason) {
    return AppError(err::DbUnrecognisedFormat,
                    (kUnrecognised + QStringLiteral(": '%1' (%2).")).arg(native(path), reason));
}

AppError memoFileMissing(const QString& path) {
    return AppError(
        err::DbIndexNotFound,
        (kMemoMissing + QStringLiteral(" '%1' della tabella dBase.")).arg(native(path)));
}

AppError tableNotFound(const QString& table) {
    return AppError(err::DbTableNotFound,
                    QStringLiteral("Impossibile trovare la tabella o la query '%1'. Verificare "
                                   "che esista e che il nome sia scritto correttamente.")
                        .arg(table));
}

AppError queryNotFound(const QString& query) {
    return AppError(err::DbTableNotFound,
                    QStringLiteral("Impossibile trovare la query '%1' nel database.").arg(query));
}

AppError tableExists(const QString& table) {
    return AppError(err::DbTableExists, QStringLiteral("La tabella '%1' esiste già.").arg(table));
}

AppError fieldNotFound(const QString& field) {
    return AppError(
        err::DbItemNotFound,
        QStringLiteral("Elemento non trovato nell'insieme: il campo '%1' non esiste.").arg(field));
}

AppError unknownName(const QString& name) {
    return AppError(err::DbFieldCountMismatch,
                    QStringLiteral("Parametri insufficienti: '%1' non è un campo della tabella "
                                   "né un parametro noto.")
                        .arg(name));
}

AppError tooFewParameters(int expected) {
    return AppError(err::DbFieldCountMismatch,
                    QStringLiteral("Parametri insufficienti. Previsto %1.").arg(expected));
}

AppError noCurrentRecord() {
    return AppError(err::DbNoCurrentRecord, QStringLiteral("Nessun record corrente."));
}

AppError syntaxError(bool select, const QString& words) {
    if (select)
        return AppError(err::DbSyntaxError,
                        QStringLiteral("Errore di sintassi nell'espressione della query") +
                            detail(words) + '.');
    return AppError(err::DbSqlSyntax,
                    QStringLiteral("Errore di sintassi nell'istruzione SQL") + detail(words) + '.');
}

AppError charactersAfterEnd() {
    return AppError(
        CharactersAfterEnd,
        QStringLiteral("Sono stati trovati caratteri dopo la fine dell'istruzione SQL."));
}

AppError readOnly(const QString& what) {
    return AppError(err::DbReadOnly,
                    QStringLiteral("Impossibile aggiornare. Database od oggetto di sola lettura "
                                   "(%1).")
                        .arg(what));
}

AppError locked(const QString& path) {
    return AppError(err::DbTableLocked,
                    (kLocked + QStringLiteral(": il database '%1' è in uso da parte di un altro "
                                              "utente o programma."))
                        .arg(native(path)));
}

AppError writeFailed(const QString& path, const QString& reason) {
    return AppError(
        err::DbWriteFailed,
        QStringLiteral("Impossibile scrivere il file '%1': %2").arg(native(path), reason));
}

AppError fieldTooSmall(const QString& table, const QString& field) {
    return AppError(FieldTooSmall,
                    QStringLiteral("Il campo '%1' della tabella '%2' è troppo piccolo per "
                                   "contenere i dati che si è tentato di aggiungere.")
                        .arg(field, table));
}

AppError notInCodePage(const QString& table, const QString& field, const QString& encoding) {
    return AppError(err::DbDataTypeMismatch,
                    QStringLiteral("Il campo '%1' della tabella '%2' non può contenere il testo: "
                                   "la tabella è scritta nella codifica %3, che non ha tutti i "
                                   "suoi caratteri.")
                        .arg(field, table, encoding));
}

AppError numericOverflow(const QString& table, const QString& field) {
    return AppError(NumericOverflow,
                    QStringLiteral("Overflow del campo numerico '%1' della tabella '%2': il valore "
                                   "non sta nella larghezza del campo.")
                        .arg(field, table));
}

AppError duplicateOutputField(const QString& field) {
    return AppError(err::DbTooFewParameters,
                    QStringLiteral("Campo di destinazione esistente: '%1' compare più di una volta "
                                   "nel risultato.")
                        .arg(field));
}

AppError fieldDefinedTwice(const QString& field) {
    return AppError(
        FieldDefinedTwice,
        QStringLiteral("Impossibile definire il campo '%1' più di una volta.").arg(field));
}

AppError duplicateKey(const QString& words) {
    return AppError(err::DbDuplicateKey,
                    QStringLiteral("Le modifiche richieste non sono state apportate perché "
                                   "creerebbero valori duplicati nella chiave") +
                        detail(words) + '.');
}

AppError typeMismatch(const QString& words) {
    return AppError(err::DbDataTypeMismatch,
                    QStringLiteral("Tipo di dati non corrispondente nell'espressione") +
                        detail(words) + '.');
}

AppError undefinedFunction(const QString& words) {
    return AppError(UndefinedFunction,
                    QStringLiteral("Funzione non definita nell'espressione") + detail(words) + '.');
}

AppError invalidOperation(const QString& detail) {
    return AppError(InvalidOperation, QStringLiteral("Operazione non valida: %1").arg(detail));
}

AppError notSupported(const QString& detail) {
    return AppError(
        NotSupported,
        QStringLiteral("Operazione non supportata per questo tipo di oggetto: %1").arg(detail));
}

AppError isamNotFound(const QString& connect) {
    return AppError(
        IsamNotFound,
        QStringLiteral("Impossibile trovare il driver per il tipo di database '%1'.").arg(connect));
}

AppError databaseClosed() {
    return AppError(ObjectClosed, QStringLiteral("Il database è stato chiuso."));
}

AppError invalidArgument(const QString& detail) {
    return AppError(InvalidArgument, QStringLiteral("Argomento non valido: %1").arg(detail));
}

AppError generic(const QString& words) {
    return AppError(err::DbGeneric,
                    QStringLiteral("Errore del motore di database") + detail(words) + '.');
}

AppError stoppedByUser() {
    return AppError(err::DbQueryCancelled,
                    kUserStop + QStringLiteral(": l'istruzione è stata fermata prima della fine e "
                                               "non ha modificato alcun dato."));
}

AppError timeLimit(qint64 limitMs) {
    const QString seconds = QLocale(QLocale::Italian).toString(double(limitMs) / 1000.0, 'g', 6);
    return AppError(err::DbQueryTimeout,
                    kTimeLimit + QStringLiteral(": l'istruzione durava più di %1 secondi ed è "
                                                "stata fermata senza modificare alcun dato. "
                                                "Semplificare la condizione o la query.")
                                     .arg(seconds));
}

AppError outOfMemory(qint64 limitBytes) {
    return AppError(err::DbResourcesExceeded,
                    kResources + QStringLiteral(": l'istruzione chiedeva più dei %1 MB di memoria "
                                                "che il motore di database può usare ed è stata "
                                                "fermata senza modificare alcun dato.")
                                     .arg(limitBytes >> 20));
}

AppError valueTooBig(const QString& words) {
    // SQLite's own words say no more than the Italian text does.
    const bool plain = words.isEmpty() || words == QLatin1String("string or blob too big");
    return AppError(err::DbResourcesExceeded,
                    kResources +
                        QStringLiteral(": il valore è troppo lungo. L'istruzione costruisce un "
                                       "testo o un valore binario di più di %1 MB, il massimo "
                                       "che il motore di database ammette per un valore, ed è "
                                       "stata fermata senza modificare alcun dato")
                            .arg(kMaxValueBytes >> 20) +
                        (plain ? QString() : detail(words)) + '.');
}

AppError queryTooComplex(const QString& words) {
    QString why;
    if (words.contains(QLatin1String("stack overflow")))
        why = QStringLiteral(": l'espressione è annidata troppo in profondità. Parentesi, NOT e "
                             "sottoquery l'uno dentro l'altro non possono superare qualche "
                             "decina di livelli; scrivere la condizione con meno livelli (per "
                             "esempio una sola NOT al posto di una serie di NOT)");
    else if (words.startsWith(QLatin1String("Expression tree")))
        why = QStringLiteral(": l'espressione concatena o annida troppe condizioni e operazioni "
                             "(al massimo 1000); per cercare molti valori di un campo usare "
                             "CAMPO IN (valore1, valore2, ...)");
    else
        why = QStringLiteral(": supera uno dei limiti del motore di database");
    return AppError(QueryTooComplex, kTooComplex + why + detail(words) + '.');
}

AppError notAuthorized(const QString& words) {
    return AppError(NoPermission, kNoPermission +
                                      QStringLiteral(": l'istruzione usa un oggetto che il motore "
                                                     "di database non permette di usare qui") +
                                      detail(words) + '.');
}

AppError damagedTextHeader(const QString& path, qsizetype column) {
    return AppError(err::DbExternalTableBadFormat,
                    kBadExternal + QStringLiteral(" '%1' non è nel formato previsto: la riga "
                                                  "d'intestazione del file è danneggiata, il "
                                                  "nome del campo n. %2 contiene un carattere "
                                                  "nullo (NUL) e non è un nome valido.")
                                       .arg(native(path))
                                       .arg(column));
}

AppError textCellTooLong(const QString& path, qsizetype record, qsizetype column,
                         qsizetype length, qsizetype limit) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QString where = record == 0 ? QStringLiteral("nella riga d'intestazione")
                                      : QStringLiteral("nel record %1").arg(record);
    return AppError(err::DbExternalTableBadFormat,
                    kBadExternal + QStringLiteral(" '%1' non è nel formato previsto: il valore "
                                                  "della colonna %2 %3 è lungo %4 caratteri, "
                                                  "più dei %5 che una cella di un file di testo "
                                                  "può avere.")
                                       .arg(native(path))
                                       .arg(column)
                                       .arg(where, italian.toString(qlonglong(length)),
                                            italian.toString(qlonglong(limit))));
}

AppError tooManyFields(const QString& table, qsizetype count) {
    return AppError(err::DbTooManyFields,
                    kTooManyFields + QStringLiteral(": la tabella '%1' ha %2 campi, il motore di "
                                                    "database ne legge al massimo %3.")
                                         .arg(table)
                                         .arg(count)
                                         .arg(kMaxFields));
}

AppError tooManyColumns(const QString& words) {
    return AppError(err::DbTooManyFields,
                    kTooManyFields +
                        QStringLiteral(": una tabella o il risultato di una query "
                                       "può avere al massimo %1 campi")
                            .arg(kMaxFields) +
                        detail(words) + '.');
}

bool NotTheStatementsFault(const QString& description) {
    for (const QString* start :
         {&kUserStop, &kTimeLimit, &kResources, &kTooComplex, &kNoPermission, &kTooManyFields,
          &kCannotOpen, &kUnrecognised, &kMemoMissing, &kFileMissing, &kLocked, &kBadExternal}) {
        if (description.startsWith(*start))
            return true;
    }
    return false;
}

} // namespace pdv::data::errors
