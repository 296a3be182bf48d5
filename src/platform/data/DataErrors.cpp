#include "platform/data/DataErrors.h"

#include <QDir>

namespace pdv::data::errors {
namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

AppError fileNotFound(const QString& path) {
    return AppError(err::DbFileNotFound,
                    QStringLiteral("Impossibile trovare il file '%1'.").arg(native(path)));
}

AppError pathNotValid(const QString& path) {
    return AppError(err::DbPathNotValid,
                    QStringLiteral("'%1' non è un percorso valido. Verificare che il percorso sia "
                                   "scritto correttamente e che la cartella esista.")
                        .arg(native(path)));
}

AppError cannotOpen(const QString& path, const QString& reason) {
    return AppError(
        err::DbCannotOpenFile,
        QStringLiteral("Impossibile aprire il file '%1': %2").arg(native(path), reason));
}

AppError unrecognisedFormat(const QString& path, const QString& reason) {
    return AppError(err::DbUnrecognisedFormat,
                    QStringLiteral("Formato di database non riconosciuto: '%1' (%2).")
                        .arg(native(path), reason));
}

AppError memoFileMissing(const QString& path) {
    return AppError(err::DbIndexNotFound,
                    QStringLiteral("Impossibile trovare il file memo '%1' della tabella dBase.")
                        .arg(native(path)));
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

AppError syntaxError(bool select, const QString& detail) {
    if (select)
        return AppError(
            err::DbSyntaxError,
            QStringLiteral("Errore di sintassi nell'espressione della query (%1).").arg(detail));
    return AppError(err::DbSqlSyntax,
                    QStringLiteral("Errore di sintassi nell'istruzione SQL (%1).").arg(detail));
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
                    QStringLiteral("Impossibile bloccare la tabella: il database '%1' è in uso da "
                                   "parte di un altro utente o programma.")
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

AppError duplicateKey(const QString& detail) {
    return AppError(err::DbDuplicateKey,
                    QStringLiteral("Le modifiche richieste non sono state apportate perché "
                                   "creerebbero valori duplicati nella chiave (%1).")
                        .arg(detail));
}

AppError typeMismatch(const QString& detail) {
    return AppError(
        err::DbDataTypeMismatch,
        QStringLiteral("Tipo di dati non corrispondente nell'espressione (%1).").arg(detail));
}

AppError undefinedFunction(const QString& detail) {
    return AppError(UndefinedFunction,
                    QStringLiteral("Funzione non definita nell'espressione (%1).").arg(detail));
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

AppError generic(const QString& detail) {
    return AppError(err::DbGeneric,
                    QStringLiteral("Errore del motore di database: %1").arg(detail));
}

} // namespace pdv::data::errors
