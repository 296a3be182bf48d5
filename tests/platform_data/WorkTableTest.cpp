#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

// The work table of a link is written by the engine in one call, whatever the source: the
// source is read where it lies and nothing but the work table is left behind.

using pdv::data::Database;
using pdv::data::FieldDef;

namespace {

// A dBase table with a memo field and the memo file beside it, as other programs leave it.
void writeMemoTable(const QString& folder) {
    dbftest::WriteBytes(
        folder + "/note.dbf",
        dbftest::RawDbf({{"COD", 'C', 4}, {"TESTO", 'M', 10}},
                        {QByteArray(" 1   ") + "         1", QByteArray(" 2   ") + "          "}));
    QByteArray dbt(512, '\0');
    dbt[0] = 2;
    dbftest::WriteBytes(folder + "/note.dbt", dbt + "Testo lungo\x1A\x1A");
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

struct Source {
    const char* name;
    const char* connect;
    const char* file;
    bool besideWorkTable; // the source lies in the work table's own folder
    QList<QPair<QString, QString>> fields;
    std::vector<QVariantList> rows; // the work table's, read back
    QStringList textFields;         // what the call returns: a text source's own fields
};

TEST(WorkTable, EverySourceIsReadWhereItLiesIntoTheWorkTableAlone) {
    const Source cases[] = {
        {"dBase, fields carried as they stand",
         "Dbase IV;",
         "dati.dbf",
         false,
         {{"COD", "COD"}, {"NOME", "DENOM"}},
         {{"01", "Agliè"}, {"02", "Ciriè"}},
         {}},
        {"dBase with a memo, through the engine",
         "Dbase IV;",
         "note.dbf",
         false,
         {{"COD", "COD"}, {"TESTO", "NOTA"}},
         {{"1", "Testo lungo"}, {"2", QVariant()}},
         {}},
        {"dBase with a memo beside the work table",
         "Dbase IV;",
         "note.dbf",
         true,
         {{"COD", "COD"}, {"TESTO", "NOTA"}},
         {{"1", "Testo lungo"}, {"2", QVariant()}},
         {}},
        {"text, as the schema.ini beside it says",
         "Text;",
         "dati.txt",
         false,
         {{"COD", "CODICE"}, {"NOME", "NOME"}},
         {{"01", "Agliè"}, {"02", "Ciriè"}},
         {"COD", "NOME"}},
    };
    for (const Source& c : cases) {
        pdvtest::TempProgramFolder folder;
        QDir(folder.path()).mkpath("fonte");
        QDir(folder.path()).mkpath("tema");
        const QString sourceFolder = folder.file(c.besideWorkTable ? "tema" : "fonte");
        dbftest::MakeDbf(sourceFolder + "/dati.dbf", {{"COD", 'C', 2}, {"NOME", 'C', 12}},
                         {{"01", "Agliè"}, {"02", "Ciriè"}});
        writeMemoTable(sourceFolder);
        // Semicolons and a code as text: only the schema.ini beside the file says so.
        dbftest::WriteBytes(sourceFolder + "/dati.txt",
                            "COD;NOME\r\n01;Agli\xE8\r\n02;Ciri\xE8\r\n");
        dbftest::WriteBytes(sourceFolder + "/schema.ini",
                            "[dati.txt]\r\nFormat=Delimited(;)\r\nColNameHeader=True\r\n"
                            "CharacterSet=1252\r\nCol1=COD Text\r\nCol2=NOME Text\r\n");
        const QStringList before = filesIn(sourceFolder);

        const QList<FieldDef> fields = pdv::data::WriteWorkTable(
            c.connect, sourceFolder + '/' + c.file, {}, c.fields, folder.file("tema/joinmdb.dbf"));

        QStringList names;
        for (const FieldDef& f : fields)
            names << f.name;
        EXPECT_EQ(names, c.textFields) << c.name;
        QStringList columns;
        for (const auto& [from, to] : c.fields)
            columns << to;
        EXPECT_EQ(Database::open(folder.file("tema"), "dBase IV")
                      ->openRecordset("SELECT " + columns.join(',') + " FROM joinmdb")
                      .rows(),
                  c.rows)
            << c.name;
        QStringList after = filesIn(sourceFolder);
        if (c.besideWorkTable)
            after.removeIf([](const QString& f) { return f.startsWith("joinmdb."); });
        EXPECT_EQ(after, before) << c.name << ": the source's folder is left as it was";
        if (!c.besideWorkTable) {
            EXPECT_EQ(filesIn(folder.file("tema")), QStringList({"joinmdb.cpg", "joinmdb.dbf"}))
                << c.name;
        }
    }
}

} // namespace
