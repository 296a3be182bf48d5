#include "support/SqliteFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace pdvtest {

void CreateSqliteDatabase(const QString& path, const QStringList& statements) {
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* raw = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &raw) != SQLITE_OK) {
        sqlite3_close(raw);
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    for (const QString& sql : statements) {
        char* message = nullptr;
        if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message) !=
            SQLITE_OK) {
            const std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text + " in: " + sql.toStdString());
        }
    }
}

bool CopyShippedSupportDatabase(const QString& programFolder) {
    const QString target = programFolder + "/dati/pendova.db";
    if (!QDir().mkpath(programFolder + "/dati") || !QDir().mkpath(programFolder + "/Italia") ||
        !QFile::copy(PENDOVA_SOURCE_DIR "/data/dati/pendova.db", target))
        return false;
    return QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void CreateSmallSupportDatabase(const QString& programFolder) {
    CreateSqliteDatabase(
        programFolder + "/dati/pendova.db",
        {
            "CREATE TABLE STRUTTURE (Label TEXT COLLATE NOCASE, Alias TEXT COLLATE NOCASE, "
            "Tabella TEXT COLLATE NOCASE, Tematizza INTEGER, Fieldjoin INTEGER)",
            "INSERT INTO STRUTTURE VALUES ('PROG_MONT', 'Codice comunità', 'COMMONT', 0, -1), "
            "('POP2011', 'Popolazione 2011', 'COMMONT', -1, 0), "
            "('DUMMY', 'DUMMY', 'COMUNI', 0, 0), ('LABEL', 'Nome', 'COMUNI', 0, -1)",
            "CREATE TABLE ALIASTEMI (ALIAS TEXT COLLATE NOCASE, NOMETEMAORIGINALE TEXT COLLATE "
            "NOCASE)",
            "INSERT INTO ALIASTEMI VALUES ('COMUNI', 'comuni'), ('COMUNITÀ MONTANE', 'commont'), "
            "('COMUNI - VALLE D''AOSTA', 'comu_02')",
            "CREATE TABLE CATEGORIE ([Codice Categoria] TEXT COLLATE NOCASE, Categoria TEXT "
            "COLLATE NOCASE, Tabella TEXT)",
            "INSERT INTO CATEGORIE VALUES ('01', 'Territorio', 'C01S'), ('03', "
            "'Insediamenti', 'C03S'), ('07', 'Economia', 'C07S')",
            "CREATE TABLE INDICATORI (ind TEXT COLLATE NOCASE, cod_ind TEXT COLLATE NOCASE, Cat "
            "TEXT COLLATE NOCASE, FONTE TEXT, ANNO TEXT, DESCRIZIONE TEXT)",
            "INSERT INTO INDICATORI VALUES ('Superficie in km²', '01001', 'Territorio', 'ISTAT', "
            "'2020', 'Superficie'), ('Località abitate per km²', '03010', 'Insediamenti', "
            "'GeoNames', '2020', 'Densità delle località'), ('Quota dell''ente', '00010', "
            "'Territorio', 'ISTAT', '2020', 'Quota')",
        });
}

} // namespace pdvtest
