#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/DbfTable.h"
#include "platform/data/SchemaIni.h"
#include "platform/data/TextTableReader.h"
#include "platform/base/AppPath.h"
#include "platform/base/AppError.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::data::Database;
using pdv::data::FieldDef;
using pdv::data::FieldType;
using pdv::data::Recordset;
using pdvtest::errorOf;

namespace {

QList<FieldType> typesOf(const QList<FieldDef>& fields) {
    QList<FieldType> types;
    for (const FieldDef& f : fields)
        types << f.type;
    return types;
}

QStringList namesOf(const QList<FieldDef>& fields) {
    QStringList names;
    for (const FieldDef& f : fields)
        names << f.name;
    return names;
}

class TextFolder : public ::testing::Test {
protected:
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    std::unique_ptr<Database> open() { return Database::open(folder.path(), "Text;"); }
    QList<QVariantList> rows(const QString& sql) {
        Recordset rs = open()->openRecordset(sql);
        return {rs.rows().begin(), rs.rows().end()};
    }

    pdvtest::TempProgramFolder folder;
};

// The file the link wizard copies: a header, then numbers, decimal commas, dates and codes.
const QByteArray kCopia = "PRO_COM,NOME,POP,QUOTA,ISTITUITO,CODICE\r\n"
                          "1001,Agli\xE8,2650,\"315,5\",17/03/1861,001001\r\n"
                          "1002,Airasca,3800,\"257\",1/2/1928,001002\r\n"
                          "\"1003\",\"Ala di Stura\",,\"1.075,25\",,001003\r\n";

TEST_F(TextFolder, FilesAreTablesNamedWithHashAndTypesComeFromTheValues) {
    write("Copia.txt", kCopia);
    write("altro.csv", "A\r\n1\r\n");
    write("note.doc", "not a table");
    auto db = open();
    EXPECT_EQ(db->kind(), Database::Kind::Text);
    EXPECT_TRUE(db->readOnly());
    EXPECT_EQ(db->tableNames(), QStringList({"altro#csv", "Copia#txt"}));
    EXPECT_TRUE(db->hasTable("copia#TXT"));
    EXPECT_TRUE(db->hasTable("Copia.txt"));
    EXPECT_FALSE(db->hasTable("Copia"));

    const QList<FieldDef> fields = db->tableDef("Copia.txt");
    EXPECT_EQ(namesOf(fields),
              QStringList({"PRO_COM", "NOME", "POP", "QUOTA", "ISTITUITO", "CODICE"}));
    EXPECT_EQ(typesOf(fields),
              QList<FieldType>({FieldType::Long, FieldType::Text, FieldType::Long,
                                FieldType::Double, FieldType::Date, FieldType::Text}));
    EXPECT_EQ(db->tableDef("Copia#txt"), fields);

    // The table answers to both spellings, bare or bracketed, and keeps the file's order.
    for (const char* sql : {"SELECT * FROM Copia#txt", "SELECT * FROM [Copia.txt]",
                            "SELECT * FROM Copia.txt", "select * from [copia#txt]"}) {
        Recordset rs = db->openRecordset(sql);
        ASSERT_EQ(rs.recordCount(), 3) << sql;
        EXPECT_EQ(typesOf(rs.fields()), typesOf(fields)) << sql;
    }
    const QList<QVariantList> r = rows("SELECT * FROM Copia#txt");
    EXPECT_EQ(r[0], QVariantList({1001, QString::fromUtf8("Agliè"), 2650, 315.5, QDate(1861, 3, 17),
                                  "001001"}));
    EXPECT_EQ(r[1][3], 257.0);
    EXPECT_EQ(r[1][4], QDate(1928, 2, 1));
    EXPECT_EQ(r[2],
              QVariantList({1003, "Ala di Stura", QVariant(), 1075.25, QVariant(), "001003"}));
}

TEST_F(TextFolder, SchemaIniGivesDelimiterHeaderCodePageAndTypes) {
    write("schema.ini", "[Dati.txt]\r\n"
                        "Format=Delimited(;)\r\n"
                        "ColNameHeader=False\r\n"
                        "CharacterSet=OEM\r\n"
                        "Col1=CODICE Text Width 6\r\n"
                        "Col2=\"Nome comune\" Text\r\n"
                        "Col3=VALORE Double\r\n"
                        "Col4=ATTIVO Bit\r\n"
                        "\r\n"
                        "[Punti.txt]\r\n"
                        "Format=TabDelimited\r\n"
                        "DecimalSymbol=.\r\n"
                        "DateTimeFormat=yyyy/mm/dd hh:nn\r\n"
                        "[Fissa.txt]\r\n"
                        "Format=FixedLength\r\n"
                        "ColNameHeader=False\r\n"
                        "Col1=CODICE Text Width 6\r\n"
                        "Col2=NOME Text Width 8\r\n"
                        "Col3=POP Width 5\r\n"
                        "[Rotta.txt]\r\n"
                        "Format=FixedLength\r\n");
    // OEM text: 0x8A is "è" in the DOS code page.
    write("Dati.txt", "001001;Agli\x8A;12,5;Vero\r\n002;Aosta;1.234,5;0\r\n");
    write("Punti.txt", "X\tY\tQUANDO\n1.234\t2,5\t2020/03/17 10:30\n");
    auto db = open();

    const QList<FieldDef> dati = db->tableDef("Dati#txt");
    EXPECT_EQ(namesOf(dati), QStringList({"CODICE", "Nome comune", "VALORE", "ATTIVO"}));
    EXPECT_EQ(typesOf(dati), QList<FieldType>({FieldType::Text, FieldType::Text, FieldType::Double,
                                               FieldType::Boolean}));
    EXPECT_EQ(dati[0].size, 6);
    EXPECT_EQ(rows("SELECT * FROM Dati#txt"),
              QList<QVariantList>(
                  {{"001001", QString::fromUtf8("Agliè"), 12.5, -1}, {"002", "Aosta", 1234.5, 0}}));

    // DecimalSymbol "." makes "1.234" a decimal; "2,5" is then no number at all.
    EXPECT_EQ(typesOf(db->tableDef("Punti#txt")),
              QList<FieldType>({FieldType::Double, FieldType::Text, FieldType::Date}));
    EXPECT_EQ(rows("SELECT * FROM Punti#txt"),
              QList<QVariantList>({{1.234, "2,5", QDateTime(QDate(2020, 3, 17), QTime(10, 30))}}));

    // Fixed-length lines are cut at the widths; a column without a type is guessed.
    write("Fissa.txt", "001001Aglie    2650\r\n001002Airasca  3800\r\n");
    EXPECT_EQ(typesOf(db->tableDef("Fissa#txt")),
              QList<FieldType>({FieldType::Text, FieldType::Text, FieldType::Long}));
    EXPECT_EQ(rows("SELECT * FROM Fissa#txt"),
              QList<QVariantList>({{"001001", "Aglie", 2650}, {"001002", "Airasca", 3800}}));
    write("Rotta.txt", "001001Aglie\r\n");
    EXPECT_EQ(errorOf([&] { db->tableDef("Rotta#txt"); }), pdv::err::DbExternalTableBadFormat);
    write("Vuota.txt", "");
    EXPECT_EQ(namesOf(db->tableDef("Vuota#txt")), QStringList({"F1"}));
}

TEST_F(TextFolder, QuotedFieldsKeepDelimitersQuotesAndLineBreaks) {
    write("note.txt", "ID,TESTO,ALTRO\n"
                      "1,\"Roma, capitale\",x\n"
                      "\n"
                      "2,\"detto \"\"il Sasso\"\"\",\"  spazi  \"\n"
                      "3,\"riga uno\r\nriga due\",\n"
                      "4\n"
                      "5,a,b,extra\n");
    auto db = open();
    EXPECT_EQ(namesOf(db->tableDef("note#txt")), QStringList({"ID", "TESTO", "ALTRO", "F4"}));
    EXPECT_EQ(rows("SELECT * FROM note#txt ORDER BY ID"),
              QList<QVariantList>({{1, "Roma, capitale", "x", QVariant()},
                                   {2, "detto \"il Sasso\"", "  spazi  ", QVariant()},
                                   {3, "riga uno\r\nriga due", QVariant(), QVariant()},
                                   {4, QVariant(), QVariant(), QVariant()},
                                   {5, "a", "b", "extra"}}));
}

TEST_F(TextFolder, NumbersDatesAndCodesAreGuessedConservatively) {
    struct Case {
        const char* values; // one value a line, after the header
        FieldType type;
        QVariant first;
    };
    const Case cases[] = {
        {"12,5\n3", FieldType::Double, 12.5},
        {"1.234\n12", FieldType::Long, 1234}, // the Italian reading of an ambiguous value
        {"1.234.567,5", FieldType::Double, 1234567.5},
        {"0.125\n3.5", FieldType::Double, 0.125},
        {"1,234.5", FieldType::Double, 1234.5},
        {"-7\n+8", FieldType::Long, -7},
        {"3.5\n12,5", FieldType::Text, "3.5"}, // two readings at once: kept as written
        {"007\n12", FieldType::Text, "007"},
        {"12345678901234567890", FieldType::Text, "12345678901234567890"},
        {"3000000000", FieldType::Double, 3e9},
        {"1.23.4", FieldType::Text, "1.23.4"},
        {"17/03/2020\n1/2/99", FieldType::Date, QDate(2020, 3, 17)},
        {"01/02/03", FieldType::Date, QDate(2003, 2, 1)},
        {"2020-03-17 10:30:15", FieldType::Date, QDateTime(QDate(2020, 3, 17), QTime(10, 30, 15))},
        {"31/02/2020", FieldType::Text, "31/02/2020"},
        {"10:30", FieldType::Text, "10:30"},
        {"12 kg", FieldType::Text, "12 kg"},
        {"", FieldType::Text, QVariant()},
    };
    for (const Case& c : cases) {
        QByteArray content = "V\n";
        for (const QByteArray& v : QByteArray(c.values).split('\n'))
            content += '"' + v + "\"\n";
        write("t.txt", content);
        auto db = open();
        EXPECT_EQ(db->tableDef("t#txt").at(0).type, c.type) << c.values;
        Recordset rs = db->openRecordset("SELECT V FROM t#txt");
        EXPECT_EQ(rs.value(0), c.first) << c.values;
    }
}

TEST_F(TextFolder, CodePagesAndDelimiterWithoutSchemaIni) {
    struct Case {
        QByteArray bytes;
        const char* text;
    };
    const Case cases[] = {
        {"N\nCitt\xE0 \x80\n", "Città €"},                  // Windows-1252
        {"\xEF\xBB\xBFN\nCitt\xC3\xA0\n", "Città"},         // UTF-8 with its mark
        {"N\nCitt\xC3\xA0 \xE2\x82\xAC\n", "Città €"},      // plain UTF-8
        {QByteArray("\xFF\xFEN\0\n\0\xE0\0\n\0", 10), "à"}, // UTF-16 with its mark
    };
    for (const Case& c : cases) {
        write("c.txt", c.bytes);
        EXPECT_EQ(open()->openRecordset("SELECT N FROM c#txt").text(0), QString::fromUtf8(c.text));
    }
    // An Italian spreadsheet's list separator, when the header has no comma.
    write("p.csv", "CODICE;VALORE\n1;2,5\n");
    EXPECT_EQ(rows("SELECT * FROM p#csv"), QList<QVariantList>({{1, 2.5}}));
}

TEST_F(TextFolder, JoinsTablesOfTheFolderAndSeesChangedFiles) {
    write("Copia.txt", kCopia);
    write("pop.csv", "PRO_COM,ANNO\n1001,2001\n1003,2011\n");
    auto db = open();
    const char* sql = "SELECT c.NOME, p.ANNO FROM Copia#txt AS c INNER JOIN [pop.csv] AS p "
                      "ON c.PRO_COM = p.PRO_COM ORDER BY p.ANNO";
    EXPECT_EQ(
        db->openRecordset(sql).rows(),
        std::vector<QVariantList>({{QString::fromUtf8("Agliè"), 2001}, {"Ala di Stura", 2011}}));
    write("pop.csv", "PRO_COM,ANNO\n1002,1999\n");
    EXPECT_EQ(db->openRecordset(sql).rows(), std::vector<QVariantList>({{"Airasca", 1999}}));
    // A code that keeps its leading zeros still meets the number it stands for.
    EXPECT_EQ(db->openRecordset("SELECT c.NOME FROM Copia#txt c, pop#csv p "
                                "WHERE c.CODICE = p.PRO_COM")
                  .rows(),
              std::vector<QVariantList>({{"Airasca"}}));
}

TEST_F(TextFolder, RowsAreFoundByRecordNumberAndComparedWithoutRegardToCase) {
    write("Copia.txt", kCopia);
    auto db = open();
    struct Case {
        const char* sql;
        std::vector<QVariantList> rows;
    };
    const Case cases[] = {
        {"SELECT NOME FROM Copia#txt WHERE rowid = 2", {{"Airasca"}}},
        {"SELECT NOME FROM Copia#txt WHERE rowid = 2.5 OR rowid = 9 OR rowid = 0", {}},
        {"SELECT rowid, PRO_COM FROM Copia#txt ORDER BY rowid DESC",
         {{3, 1003}, {2, 1002}, {1, 1001}}},
        {"SELECT PRO_COM FROM Copia#txt WHERE NOME = 'AIRASCA' OR NOME LIKE 'ala%'",
         {{1002}, {1003}}},
        {"SELECT count(*), sum(POP), max(QUOTA) FROM Copia#txt", {{3, 6450, 1075.25}}},
        {"SELECT a.NOME FROM Copia#txt a JOIN Copia#txt b ON b.rowid = a.rowid + 1 "
         "ORDER BY a.rowid",
         {{QString::fromUtf8("Agliè")}, {"Airasca"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->openRecordset(c.sql).rows(), c.rows) << c.sql;
}

TEST_F(TextFolder, CopiesATableIntoADBaseFileBesideIt) {
    write("Copia.txt", kCopia);
    auto db = open();
    EXPECT_EQ(db->execute("SELECT * INTO [dBase III;DATABASE=" + folder.path() +
                          "].[joinmdb] FROM Copia#txt"),
              3);
    EXPECT_EQ(db->tableNames(), QStringList({"Copia#txt"}));
    auto dbf = Database::open(folder.path(), "dBase IV");
    EXPECT_EQ(
        dbf->openRecordset("SELECT PRO_COM, NOME, QUOTA, ISTITUITO, CODICE FROM joinmdb").rows(),
        std::vector<QVariantList>(
            {{1001, QString::fromUtf8("Agliè"), 315.5, QDate(1861, 3, 17), "001001"},
             {1002, "Airasca", 257.0, QDate(1928, 2, 1), "001002"},
             {1003, "Ala di Stura", 1075.25, QVariant(), "001003"}}));
}

// The link wizard's work table is written straight from the text file, without the engine;
// the file must be the one the engine's SELECT ... INTO writes, byte for byte, .cpg included.
TEST_F(TextFolder, AWorkTableWrittenStraightFromTheTextIsTheEnginesByteForByte) {
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray schema; // the folder's schema.ini, none when empty
        QList<QPair<QString, QString>> columns;
    };
    const Case cases[] = {
        {"types, decimal commas, dates, codes, Nulls", kCopia, {},
         {{"PRO_COM", "PRO_COM"}, {"nome", "nome"}, {"POP", "POP"}, {"QUOTA", "QUOTA"},
          {"ISTITUITO", "ISTITUITO"}, {"CODICE", "CODICE"}}},
        {"names of the select list, cut to ten", kCopia, {},
         {{"CODICE", "CODICE_ISTAT_LUNGO"}, {"NOME", "Denominazione"}, {"POP", "pop"}}},
        {"a text the code page cannot hold goes in UTF-8",
         "COD,NOME\r\n1,\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n2,Agli\xC3\xA8\r\n", {},
         {{"COD", "COD"}, {"NOME", "NOME"}}},
        {"schema.ini types: numbers in a text column, yes/no, widths",
         "A;B;C;D\n7;si;12,5;x\n-3;no;;yy\n",
         "[dati.txt]\nFormat=Delimited(;)\nColNameHeader=True\nCol1=A Text Width 4\n"
         "Col2=B Bit\nCol3=C Double\nCol4=D Text\n",
         {{"A", "A"}, {"B", "B"}, {"C", "C"}, {"D", "D"}}},
        {"short rows end in Nulls, blank lines are no rows", "X,Y,Z\n1,2\n\n3,,4.5\n5\n", {},
         {{"Z", "Z"}, {"X", "X"}, {"Y", "Y"}}},
        {"quotes, blanks, empty values, Latin-1, decimals of every length and sixteen digits",
         "COD;NOME;VAL;GRANDE;INTERO\r\n"
         "1;\"  Forl\xEC  \";-0,125;1234567890123456,5;\" 42 \"\r\n"
         "2;\"\";12,123456789;-0,000000001;-2147483648\r\n"
         "3;\"   \";;1,5e3;\r\n"
         "4;\"detto \"\"Cal\"\"\";99999999,99999999;0;2147483647\r\n",
         {},
         {{"NOME", "NOME"}, {"VAL", "VAL"}, {"GRANDE", "GRANDE"}, {"INTERO", "INTERO"},
          {"COD", "COD"}}},
    };
    for (const Case& c : cases) {
        pdvtest::TempProgramFolder place;
        auto put = [&](const QString& name, const QByteArray& bytes) {
            QFile f(place.file(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        put("dati.txt", c.text);
        if (!c.schema.isEmpty())
            put("schema.ini", c.schema);
        QDir(place.path()).mkpath("engine");
        QDir(place.path()).mkpath("straight");

        QString select = "SELECT";
        for (const auto& [from, to] : c.columns)
            select += " [" + from + "]" + (to != from ? " AS [" + to + "]" : QString()) + ",";
        select.chop(1);
        auto db = Database::open(place.path(), "Text;");
        db->execute(select + " INTO [dBase III;DATABASE=" + place.file("engine") +
                    "].[joinmdb] FROM [dati#txt]");

        const pdv::data::TextCells table =
            pdv::data::ReadTextCells(place.file("dati.txt"),
                                     pdv::data::ReadTextFileFormat(place.path(), "dati.txt"),
                                     pdv::UserLocale());
        ASSERT_TRUE(pdv::data::TextColumnsIntoDbf(table, c.columns,
                                                  place.file("straight/joinmdb.dbf"), {}))
            << c.name;
        for (const char* name : {"joinmdb.dbf", "joinmdb.cpg"}) {
            QFile engine(place.file(QString("engine/") + name));
            QFile straight(place.file(QString("straight/") + name));
            ASSERT_TRUE(engine.open(QIODevice::ReadOnly)) << c.name << name;
            ASSERT_TRUE(straight.open(QIODevice::ReadOnly)) << c.name << name;
            EXPECT_EQ(straight.readAll(), engine.readAll()) << c.name << " " << name;
        }
    }
}

// Where the engine itself decides, the straight write leaves the table to it and writes
// nothing: a field the text lacks, a name twice.
TEST_F(TextFolder, AWorkTableTheEngineMustDecideIsNotWrittenStraight) {
    write("Copia.txt", kCopia);
    const pdv::data::TextCells table = pdv::data::ReadTextCells(
        folder.file("Copia.txt"), pdv::data::ReadTextFileFormat(folder.path(), "Copia.txt"),
        pdv::UserLocale());
    const QList<QPair<QString, QString>> cases[] = {
        {{"PRO_COM", "PRO_COM"}, {"MANCA", "MANCA"}},
        {{"PRO_COM", "X"}, {"NOME", "x"}},
    };
    for (const auto& columns : cases) {
        EXPECT_FALSE(
            pdv::data::TextColumnsIntoDbf(table, columns, folder.file("joinmdb.dbf"), {}));
        EXPECT_FALSE(QFile::exists(folder.file("joinmdb.dbf")));
    }
}

TEST_F(TextFolder, IsReadOnlyAndReportsMissingThings) {
    write("Copia.txt", kCopia);
    auto db = open();
    const QByteArray before = kCopia;
    for (const char* sql :
         {"INSERT INTO Copia#txt (PRO_COM) VALUES (1)", "UPDATE [Copia.txt] SET POP = 0",
          "DELETE FROM Copia#txt", "DROP TABLE Copia#txt", "CREATE TABLE nuova (A TEXT)",
          "ALTER TABLE Copia#txt RENAME TO altra", "SELECT * INTO nuova FROM Copia#txt"})
        EXPECT_EQ(errorOf([&] { db->execute(sql); }), pdv::err::DbReadOnly) << sql;
    EXPECT_EQ(errorOf([&] {
                  db->createTable("n", {{"A", FieldType::Text, 5}});
              }),
              pdv::err::DbReadOnly);
    EXPECT_EQ(errorOf([&] { db->dropTable("Copia#txt"); }), pdv::err::DbReadOnly);
    QFile f(folder.file("Copia.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    EXPECT_EQ(errorOf([&] { db->tableDef("Manca#txt"); }), pdv::err::DbTableNotFound);
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM Manca#txt"); }),
              pdv::err::DbTableNotFound);
    EXPECT_EQ(errorOf([&] { Database::open(folder.file("manca"), "Text;"); }),
              pdv::err::DbPathNotValid);
}

} // namespace
