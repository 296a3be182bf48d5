#include <QFile>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "support/DbfFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "tables/AvvisoValori.h"
#include "tables/EsportaDbf.h"
#include "tables/frmDbf.h"

namespace {

TEST(TableOddValues, OneMessageNamesTheFieldsAndCountsOfValuesReadAsNull) {
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("Strana.dbf"),
                     {{"NOME", 'C', 4}, {"DATA", 'D', 8}, {"V", 'N', 12, 2}},
                     {{"a", "20230115", "1"}, {"b", "20230115", ""}, {"c", "", "2"}});
    // Damaged copies: an impossible date in two records, a word in a number.
    QByteArray bytes = dbftest::FileBytes(folder.file("Strana.dbf"));
    const int header = 32 * 4 + 1, record = 1 + 4 + 8 + 12;
    bytes.replace(header + 5, 8, "20230230");
    bytes.replace(header + record + 5, 8, "20231131");
    bytes.replace(header + 2 * record + 13, 12, "         inf");
    dbftest::WriteBytes(folder.file("Strana.dbf"), bytes);

    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    pdv::AvvisaValoriNulli(folder.path(), "strana");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text,
              "Alcuni valori della tabella non sono validi per il tipo del loro campo e sono "
              "letti come vuoti (Null): DATA (2 valori), V (1 valore).");

    // A table whose values all fit their fields says nothing.
    dbftest::MakeDbf(folder.file("buona.dbf"), {{"NOME", 'C', 4}}, {{"a"}});
    pdv::AvvisaValoriNulli(folder.path(), "buona");
    EXPECT_EQ(dialogs.calls().size(), 1);
}

// A number followed by other characters reads as its leading number; the user is told which
// fields hold such numbers, with one of them as stored, whether the table was just read whole
// or is counted afresh.
TEST(TableOddValues, NumbersReadOnlyInPartAreToldWithAnExample) {
    pdvtest::TempProgramFolder folder;
    dbftest::WriteBytes(folder.file("parti.dbf"),
                        dbftest::RawDbf({{"N", 'N', 5}, {"R", 'N', 8, 2}, {"D", 'D', 8}},
                                        {QByteArray("   12x") + "    2.50" + "20230115",
                                         QByteArray("  12.5") + "   1.5e3" + "20230230",
                                         QByteArray("     7") + "  3.5 kg" + "20230115",
                                         QByteArray("   -4 ") + "     .25" + "20230115"}));
    const QString expected =
        "Alcuni valori della tabella non sono validi per il tipo del loro campo e sono letti "
        "come vuoti (Null): D (1 valore).\nAlcuni numeri della tabella sono seguiti da altri "
        "caratteri e ne è letto solo il numero iniziale: N (2 valori, per esempio \"12x\"), "
        "R (1 valore, per esempio \"3.5 kg\").";
    auto db = pdv::data::Database::open(folder.path(), "dBase IV");
    for (const bool wholeReadFirst : {false, true}) {
        SCOPED_TRACE(wholeReadFirst);
        if (wholeReadFirst) {
            ASSERT_EQ(db->openRecordset("select * from [parti]").recordCount(), 4);
        }
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        pdv::AvvisaValoriNulli(folder.path(), "parti");
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, expected);
    }
    // The leading number is still the value.
    const auto rows = db->openRecordset("select * from [parti]").rows();
    EXPECT_EQ(rows[0][0].toLongLong(), 12);
    EXPECT_EQ(rows[1][0].toLongLong(), 12);
    EXPECT_DOUBLE_EQ(rows[2][1].toDouble(), 3.5);
}

// Records past the count of the table's header are left out of the table, and the user is
// told how many.
TEST(TableOddValues, RecordsPastTheHeadersCountAreTold) {
    pdvtest::TempProgramFolder folder;
    QByteArray bytes = dbftest::RawDbf({{"NOME", 'C', 4}}, {" uno ", " due ", " tre "});
    bytes[4] = 1;
    dbftest::WriteBytes(folder.file("corta.dbf"), bytes);
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    pdv::AvvisaValoriNulli(folder.path(), "corta");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text,
              "Il file della tabella contiene 2 record oltre il numero indicato nella sua "
              "intestazione: non sono letti.");
}

// An export writes the numbers it read in part as read: it tells the user so in the table
// window's own words, whatever part of the table it writes.
TEST(TableOddValues, AnExportTellsTheValuesItCouldNotCarryAsStored) {
    pdvtest::TempProgramFolder folder;
    dbftest::WriteBytes(folder.file("parti.dbf"),
                        dbftest::RawDbf({{"N", 'N', 5}, {"R", 'N', 11}},
                                        {QByteArray("   12x") + "         .5",
                                         QByteArray("  12.5") + "         7 "}));
    const QString notice = pdv::AvvisoValoriNonLetti(folder.file("parti.dbf"));
    EXPECT_TRUE(notice.contains("N (2 valori, per esempio \"12x\")")) << notice.toStdString();
    for (const char* where : {"", " WHERE R > 1"}) {
        SCOPED_TRACE(where);
        const QString told = pdv::EsportaTabellaDbf(folder.path(), "parti", where,
                                                    folder.file("copia.dbf"));
        EXPECT_EQ(told, notice);
    }
    // A table read whole says nothing on export.
    dbftest::MakeDbf(folder.file("buona.dbf"), {{"NOME", 'C', 4}}, {{"a"}});
    EXPECT_EQ(pdv::EsportaTabellaDbf(folder.path(), "buona", "", folder.file("copia2.dbf")), "");
}

} // namespace

namespace {

// A number with more decimals than its field holds ("  .5" in a field of whole numbers wider
// than 9, read as 0.5) goes out as the bytes it is, not rounded to the field: the copy reads
// as the table does, and the export has nothing to tell of it.
TEST(TableOddValues, AnExportKeepsNumbersWithMoreDecimalsThanTheirField) {
    struct Case {
        const char* name;
        char width, decimals;
        QByteArray stored; // the field's bytes, in the source and in the copy
    };
    const Case cases[] = {
        {"zeroDecimals", 11, 0, "         .5"},
        {"zeroDecimalsNegative", 11, 0, "      -2.75"},
        {"twoDecimalsHoldingThree", 8, 2, "   1.234"},
        {"fitsTwoDecimals", 8, 2, "    2.50"},
        {"fitsWhole", 11, 0, "          7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdvtest::TempProgramFolder folder;
        dbftest::WriteBytes(
            folder.file("numeri.dbf"),
            dbftest::RawDbf({{"C", 'C', 2}, {"V", 'N', c.width, c.decimals}},
                            {QByteArray(" ab") + c.stored, QByteArray(" cd") + c.stored}));
        for (const char* where : {"", " WHERE C = 'cd'"}) {
            SCOPED_TRACE(where);
            const QString out = folder.file("copia.dbf");
            QFile::remove(out);
            EXPECT_EQ(pdv::EsportaTabellaDbf(folder.path(), "numeri", where, out), "");
            const QByteArray bytes = dbftest::FileBytes(out);
            const int header = 32 * 3 + 1;
            ASSERT_GE(bytes.size(), header + 3 + c.width);
            EXPECT_EQ(bytes.mid(header + 1, 2), *where ? QByteArray("cd") : QByteArray("ab"));
            EXPECT_EQ(bytes.mid(header + 3, c.width), c.stored);
        }
    }
}

} // namespace
