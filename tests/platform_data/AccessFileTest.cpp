#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/data/AccessFile.h"
#include "platform/data/Database.h"
#include "platform/data/EngineWait.h"
#include "platform/base/AppError.h"
#include "support/DamagedAccess.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::AppError;
using pdv::data::Database;
using pdv::data::FieldDef;
using pdv::data::FieldType;
using pdv::data::Recordset;
using pdvtest::errorOf;

namespace {

// The Access files shared by the project's tests; they are not part of the project.
QString accessFixture(const QString& name) {
    return QStringLiteral(PENDOVA_SHARED_FIXTURES_DIR) + QStringLiteral("/access/") + name;
}

class AccessFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(accessFixture("testV1997.mdb")) ||
            !QFileInfo::exists(accessFixture("indexTestV2003.mdb")))
            GTEST_SKIP() << "Access fixtures not found in "
                         << QDir::cleanPath(accessFixture("")).toStdString()
                         << ": the shared fixtures folder is absent";
    }
};

TEST_F(AccessFile, ListsOnlyTheUserTablesOfJet3AndJet4Files) {
    auto jet3 = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    EXPECT_EQ(jet3->kind(), Database::Kind::Access);
    EXPECT_TRUE(jet3->readOnly());
    EXPECT_EQ(jet3->tableNames(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
    auto jet4 = Database::open(accessFixture("indexTestV2003.mdb"));
    EXPECT_EQ(jet4->kind(), Database::Kind::Access);
    EXPECT_EQ(jet4->tableNames(), QStringList({"Table1", "Table2", "Table3"}));
    EXPECT_TRUE(jet4->hasTable("table2"));
    EXPECT_FALSE(jet4->hasTable("MSysObjects"));
    EXPECT_EQ(errorOf([&] { jet4->openRecordset("SELECT * FROM MSysObjects"); }),
              pdv::err::DbTableNotFound);
}

TEST_F(AccessFile, ReadsFieldTypesAndTypedValues) {
    auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    const QList<FieldDef> expected = {
        {"A", FieldType::Text, 50}, {"B", FieldType::Text, 100}, {"C", FieldType::Byte},
        {"D", FieldType::Integer},  {"E", FieldType::Long},      {"F", FieldType::Double},
        {"G", FieldType::Date},     {"H", FieldType::Currency},  {"I", FieldType::Boolean}};
    EXPECT_EQ(db->tableDef("Table1"), expected);
    EXPECT_EQ(db->tableDef("TABLE1"), expected);

    Recordset rs = db->openRecordset("SELECT * FROM Table1");
    EXPECT_EQ(rs.fields(), expected);
    EXPECT_EQ(rs.rows(),
              std::vector<QVariantList>({{"a", "b", 0, 0, 0, 0.0, QDate(1981, 12, 12), 0.0, 0},
                                         {"abcdefg", "hijklmnop", 2, 222, 333333333, 444.555,
                                          QDate(1974, 9, 21), 3.5, -1}}));
    // Yes/no compares with True, dates with ISO text.
    EXPECT_EQ(db->openRecordset("SELECT A FROM Table1 WHERE I = True AND G < '1980-01-01'").rows(),
              std::vector<QVariantList>({{"abcdefg"}}));
}

TEST_F(AccessFile, ReadsJet4TextAndJoinsTablesOfTheFile) {
    auto db = Database::open(accessFixture("indexTestV2003.mdb"), "Microsoft Access");
    EXPECT_EQ(db->tableDef("Table2"),
              QList<FieldDef>({{"id", FieldType::Long}, {"data", FieldType::Text, 50}}));
    Recordset rs = db->openRecordset("SELECT data FROM Table2 ORDER BY id");
    EXPECT_EQ(rs.rows(), std::vector<QVariantList>({{"foo0"}, {"foo1"}, {"foo2"}}));
    EXPECT_EQ(db->openRecordset("SELECT t2.data, t3.data FROM Table2 AS t2 "
                                "INNER JOIN Table3 AS t3 ON t3.id = t2.id + 10 ORDER BY t2.id")
                  .rows(),
              std::vector<QVariantList>({{"foo0", "bar10"}, {"foo1", "bar11"}, {"foo2", "bar12"}}));
}

TEST_F(AccessFile, IsReadOnly) {
    auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    for (const char* sql : {"DELETE FROM Table1", "UPDATE Table3 SET a = 1",
                            "INSERT INTO Table3 (a, b) VALUES (1, 'x')", "DROP TABLE Table3",
                            "CREATE TABLE nuova (a INTEGER)", "SELECT * INTO nuova FROM Table1"})
        EXPECT_EQ(errorOf([&] { db->execute(sql); }), pdv::err::DbReadOnly) << sql;
    EXPECT_EQ(errorOf([&] { db->dropTable("Table3"); }), pdv::err::DbReadOnly);
    EXPECT_EQ(db->openRecordset("SELECT * FROM Table1").recordCount(), 2);
}

TEST_F(AccessFile, CopiesATableIntoADBaseFileOfAnotherFolder) {
    pdvtest::TempProgramFolder folder;
    auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    EXPECT_EQ(db->execute("SELECT A, E AS NUMERO, G, I INTO [dBase III;DATABASE=" +
                          QDir::toNativeSeparators(folder.path()) + "].[joinmdb] FROM [Table1]"),
              2);
    auto dbf = Database::open(folder.path(), "dBase IV");
    EXPECT_EQ(dbf->openRecordset("SELECT * FROM joinmdb").rows(),
              std::vector<QVariantList>({{"a", 0, QDate(1981, 12, 12), 0},
                                         {"abcdefg", 333333333, QDate(1974, 9, 21), -1}}));
}

// A property block of the catalogue with a wrong signature: libmdb prints a dump of it on
// standard output, where nothing but the reader's answer may go, and reads the file on.
TEST_F(AccessFile, AFileWhosePropertiesLibmdbCannotReadIsReadWhole) {
    pdvtest::TempProgramFolder folder;
    QFile good(accessFixture("indexTestV2003.mdb"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    ASSERT_EQ(bytes.mid(59506, 4), QByteArray("MR2\0", 4));
    bytes[59507] = char(0xAE);
    QFile copy(folder.file("proprieta.mdb"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    copy.close();
    auto db = Database::open(folder.file("proprieta.mdb"), "Microsoft Access");
    EXPECT_EQ(db->tableNames(), QStringList({"Table1", "Table2", "Table3"}));
    EXPECT_EQ(db->openRecordset("SELECT data FROM Table2 ORDER BY id").rows(),
              std::vector<QVariantList>({{"foo0"}, {"foo1"}, {"foo2"}}));
}

// Column A of Table1 made a memo field: its first bytes, read as a memo's length, claim
// about half a gigabyte, whose conversion buffer exceeds the reader's memory limit. No text
// is longer than its file: the values read as libmdb reads them, Null.
TEST_F(AccessFile, AMemoLongerThanItsFileIsReadWithoutExhaustingMemory) {
    pdvtest::TempProgramFolder folder;
    QFile good(accessFixture("testV1997.mdb"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    ASSERT_EQ(bytes[59451], char(0x0A)); // the type of column A: text
    bytes[59451] = char(0x0C);
    QFile copy(folder.file("memo.mdb"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    copy.close();
    auto db = Database::open(folder.file("memo.mdb"), "Microsoft Access");
    EXPECT_EQ(db->tableDef("Table1")[0], (FieldDef{"A", FieldType::Memo}));
    EXPECT_EQ(db->openRecordset("SELECT A, B FROM Table1").rows(),
              std::vector<QVariantList>({{QVariant(), "b"}, {QVariant(), "hijklmnop"}}));
}

TEST(AccessFileErrors, MissingAndUnreadable) {
    pdvtest::TempProgramFolder folder;
    EXPECT_EQ(errorOf([&] { Database::open(folder.file("manca.mdb")); }), pdv::err::DbFileNotFound);
    QFile bad(folder.file("finto.mdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(8192, 'x'));
    bad.close();
    try {
        Database::open(folder.file("finto.mdb"), "Microsoft Access");
        ADD_FAILURE() << "a file that is no Access database was opened";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), pdv::err::DbUnrecognisedFormat);
        EXPECT_TRUE(e.description().contains("finto.mdb")) << e.description().toStdString();
    }
}

TEST_F(AccessFile, AnUnknownTableOfAGoodFileIsNotFound) {
    auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    EXPECT_EQ(errorOf([&] { db->tableDef("Manca"); }), pdv::err::DbTableNotFound);
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM Manca"); }),
              pdv::err::DbTableNotFound);
}

} // namespace

namespace {

// The reader the tests run unless one says otherwise.
const QString kBuiltReader = QStringLiteral(PENDOVA_PROGRAM_DIR "/pendova-mdb");

// Runs `script` in place of the reader program while it lives.
class StandInReader {
public:
    StandInReader(const QString& folder, const QByteArray& script) {
        program_ = folder + "/lettore.sh";
        QFile f(program_);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        pdv::data::SetAccessReaderForTests(program_);
    }
    ~StandInReader() { pdv::data::SetAccessReaderForTests(kBuiltReader); }

private:
    QString program_;
};

AppError openError(const QString& path) {
    try {
        auto db = Database::open(path, "Microsoft Access");
        for (const QString& table : db->tableNames())
            db->openRecordset("SELECT * FROM [" + table + "]");
    } catch (const AppError& e) {
        return e;
    }
    return AppError(0, QString());
}

// However the reader ends, the program goes on and the error names the file and says why.
TEST(AccessFileReader, EveryAbnormalEndOfTheReaderIsAnErrorOnTheFile) {
    struct Case {
        const char* script;
        long number;
        const char* says;
    };
    const Case cases[] = {
        {"exit 3", pdv::err::DbUnrecognisedFormat, "finita con il codice 3"},
        // The reader's own word for a file it cannot read whole.
        {"exit 65", pdv::err::DbUnrecognisedFormat, "incompleto o danneggiato"},
        {"kill -SEGV $$", pdv::err::DbUnrecognisedFormat, "(segnale 11)"},
        {"kill -ABRT $$", pdv::err::DbUnrecognisedFormat, "(segnale 6)"},
        {"exec sleep 60", pdv::err::DbUnrecognisedFormat, "entro 3 secondi"},
        {"exec cat /dev/zero", pdv::err::DbUnrecognisedFormat, "più dati"},
        {"printf 'una risposta qualsiasi'", pdv::err::DbUnrecognisedFormat, "non valida"},
        // Cut short: no closing item.
        {"printf 'PDVMDB 1\\nt6:Table1f9:text,50,A'", pdv::err::DbUnrecognisedFormat, "non valida"},
        // A length beyond the end of the answer.
        {"printf 'PDVMDB 1\\nt60:Table1z0:'", pdv::err::DbUnrecognisedFormat, "non valida"},
        {"printf 'PDVMDB 1\\nf9:text,50,Az0:'", pdv::err::DbUnrecognisedFormat, "non valida"},
        {"printf 'PDVMDB 1\\nt1:Tf11:unknown,0,Az0:'", pdv::err::DbUnrecognisedFormat,
         "non valida"},
        {"printf 'PDVMDB 1\\ne4:openz0:'", pdv::err::DbUnrecognisedFormat,
         "non è un database Access"},
        {"printf 'PDVMDB 1\\ne7:catalogz0:'", pdv::err::DbUnrecognisedFormat,
         "l'elenco delle tabelle"},
        // The reader runs with a memory limit of 1 GiB (1048576 KiB): exit code 1.
        {"exit $(( $(ulimit -v) / 1048576 ))", pdv::err::DbUnrecognisedFormat,
         "finita con il codice 1"},
    };
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("dati.mdb");
    dbftest::WriteBytes(path, QByteArray(4096, '\0')); // what the stand-in reader is given
    pdvtest::ShortAccessTimeLimit limit;
    for (const Case& c : cases) {
        StandInReader reader(folder.path(), c.script);
        const AppError e = openError(path);
        EXPECT_EQ(e.number(), c.number) << c.script;
        EXPECT_TRUE(e.description().contains("dati.mdb")) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says)))
            << c.script << ": " << e.description().toStdString();
    }
}

TEST(AccessFileReader, RowsOfTheWrongTableOrShapeAreRefused) {
    struct Case {
        const char* rows; // the answer to "rows"
        const char* says;
    };
    const char* const tables = "PDVMDB 1\\nt1:Tf9:long,0,IDz0:";
    const Case cases[] = {
        {"PDVMDB 1\\nt1:Uf9:long,0,IDz0:", "non è più nel file"},
        {"PDVMDB 1\\ne5:indexz0:", "non è più nel file"},
        {"PDVMDB 1\\nt1:Tf9:long,0,IDr0:i3:abcz0:", "non valida"},
        {"PDVMDB 1\\nt1:Tf9:long,0,IDr0:d3:123z0:", "non valida"},
        {"PDVMDB 1\\nt1:Tf9:long,0,IDr0:z0:", "non valida"},
        {"PDVMDB 1\\nt1:Tf9:long,0,IDr0:i1:1i1:2z0:", "non valida"},
        {"PDVMDB 1\\nt1:Tx7:columnsz0:", "impossibile leggere i campi della tabella 'T'"},
    };
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("dati.mdb");
    dbftest::WriteBytes(path, QByteArray(4096, '\0')); // what the stand-in reader is given
    for (const Case& c : cases) {
        StandInReader reader(folder.path(), QByteArray("if [ \"$1\" = tables ]; then printf '") +
                                                tables + "'; else printf '" + c.rows + "'; fi");
        auto db = Database::open(path, "Microsoft Access");
        EXPECT_EQ(db->tableDef("t"), QList<FieldDef>({{"ID", FieldType::Long}}));
        try {
            db->openRecordset("SELECT * FROM T");
            ADD_FAILURE() << c.rows;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), pdv::err::DbUnrecognisedFormat) << c.rows;
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says)))
                << c.rows << ": " << e.description().toStdString();
        }
    }
}

TEST(AccessFileReader, ValuesCrossFromTheReaderUnchanged) {
    // Text with a colon, digits, a line break and an accent in it; bytes with a NUL, a
    // colon and a line break; a double whose decimal form is long; a date with a time; Null.
    const QByteArray rows = "PDVMDB 1\\nt1:T"
                            "f9:text,20,Sf10:binary,4,Bf10:double,0,Df8:date,0,Gf11:boolean,0,Y"
                            "r0:s9:3:a\\nb\\303\\250:z"
                            "b4:\\000\\377:\\n"
                            "d16:3fb999999999999a"
                            "a16:40e5f90800000000"
                            "i2:-1"
                            "r0:n0:n0:n0:n0:i1:0z0:";
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("dati.mdb");
    dbftest::WriteBytes(path, QByteArray(4096, '\0')); // what the stand-in reader is given
    StandInReader reader(folder.path(),
                         "if [ \"$1\" = tables ]; then printf 'PDVMDB 1\\nt1:Tz0:'; else printf '" +
                             rows + "'; fi");
    auto db = Database::open(path, "Microsoft Access");
    Recordset rs = db->openRecordset("SELECT * FROM T");
    EXPECT_EQ(rs.fields(), QList<FieldDef>({{"S", FieldType::Text, 20},
                                            {"B", FieldType::Binary, 4},
                                            {"D", FieldType::Double},
                                            {"G", FieldType::Date},
                                            {"Y", FieldType::Boolean}}));
    EXPECT_EQ(rs.rows(), std::vector<QVariantList>(
                             {{QString::fromUtf8("3:a\nb\xC3\xA8:z"), QByteArray("\x00\xFF:\n", 4),
                               0.1, QDateTime(QDate(2023, 3, 15), QTime(6, 0)), -1},
                              {QVariant(), QVariant(), QVariant(), QVariant(), 0}}));
}

// While the reader runs, the user's wait is reported about every 50 ms, as one that may be
// stopped; a stop ends the reader at once.
TEST(AccessFileReader, ReportsTheWaitAndStopsWhenTheUserAsks) {
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("dati.mdb");
    dbftest::WriteBytes(path, QByteArray(4096, '\0')); // what the stand-in reader is given
    struct Watched {
        std::vector<qint64> elapsed;
        bool allCancellable = true;
    };
    const auto watch = [](Watched& w, qint64 stopAfterMs) {
        pdv::data::SetEngineWatcher([&w, stopAfterMs](qint64 elapsedMs, bool cancellable) {
            w.elapsed.push_back(elapsedMs);
            w.allCancellable = w.allCancellable && cancellable;
            return stopAfterMs >= 0 && elapsedMs >= stopAfterMs;
        });
    };
    struct ClearWatcher {
        ~ClearWatcher() { pdv::data::SetEngineWatcher({}); }
    } clear;

    // A slow reader that the user lets finish: its answer is read whole.
    {
        Watched w;
        watch(w, -1);
        StandInReader reader(folder.path(), "sleep 0.4; printf 'PDVMDB 1\\nt1:Tz0:'");
        EXPECT_EQ(Database::open(path, "Microsoft Access")->tableNames(), QStringList({"T"}));
        ASSERT_FALSE(w.elapsed.empty());
        EXPECT_TRUE(std::is_sorted(w.elapsed.begin(), w.elapsed.end()));
        EXPECT_GE(w.elapsed.front(), 50);
        EXPECT_TRUE(w.allCancellable);
    }
    // A reader that would never end, stopped by the user.
    {
        Watched w;
        watch(w, 200);
        const QString pidFile = folder.file("lettore.pid");
        StandInReader reader(folder.path(), "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60");
        const AppError e = openError(path);
        EXPECT_EQ(e.number(), 3059);
        EXPECT_EQ(e.description(), QStringLiteral("Operazione annullata dall'utente."));
        EXPECT_GE(w.elapsed.back(), 200);
        QFile pid(pidFile);
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        const pid_t stopped = pid_t(pid.readAll().trimmed().toLongLong());
        ASSERT_GT(stopped, 0);
        errno = 0;
        EXPECT_EQ(::kill(stopped, 0), -1);
        EXPECT_EQ(errno, ESRCH) << "the reader still runs";
    }
}

// The reader is the one beside the program: a program folder without it cannot read Access
// files, and says which program is missing.
TEST(AccessFileReader, IsFoundBesideTheProgram) {
    if (!QFileInfo::exists(accessFixture("testV1997.mdb")))
        GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
    pdvtest::TempProgramFolder folder;
    pdv::data::SetAccessReaderForTests(QString());
    const AppError missing = openError(accessFixture("testV1997.mdb"));
    EXPECT_EQ(missing.number(), pdv::err::DbCannotOpenFile);
    EXPECT_TRUE(missing.description().contains("pendova-mdb"))
        << missing.description().toStdString();
    ASSERT_TRUE(QFile::copy(kBuiltReader, folder.file("pendova-mdb")));
    EXPECT_EQ(Database::open(accessFixture("testV1997.mdb"), "Microsoft Access")->tableNames(),
              QStringList({"Table1", "Table2", "Table3", "Table4"}));
    pdv::data::SetAccessReaderForTests(kBuiltReader);
}

// Damaged copies of a good file on which libmdb, read in the program's process, never ended
// or crashed the program: now the reader ends, the error says why, and the program
// reads a good file afterwards as before.
class DamagedAccessFile : public ::testing::TestWithParam<pdvtest::DamagedAccessCase> {};

TEST_P(DamagedAccessFile, EndsTheReaderNotTheProgram) {
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("rotto.mdb");
    if (!pdvtest::WriteDamagedAccessFile(GetParam().damage, path))
        GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
    pdvtest::ShortAccessTimeLimit limit;
    const AppError e = openError(path);
    EXPECT_EQ(e.number(), pdv::err::DbUnrecognisedFormat);
    EXPECT_TRUE(e.description().contains("rotto.mdb")) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QString::fromUtf8(GetParam().reason)))
        << e.description().toStdString();
    auto good = Database::open(accessFixture("indexTestV2003.mdb"), "Microsoft Access");
    EXPECT_EQ(good->openRecordset("SELECT data FROM Table2 ORDER BY id").rows(),
              std::vector<QVariantList>({{"foo0"}, {"foo1"}, {"foo2"}}));
}

INSTANTIATE_TEST_SUITE_P(, DamagedAccessFile, ::testing::ValuesIn(pdvtest::DamagedAccessCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
