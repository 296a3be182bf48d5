#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/DbfHeader.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"
#include "tables/EsportaDbf.h"

// An export over a table of another code page: the new table and the .cpg beside it name
// the same page, read by another program as by the engine.

using dbftest::FileBytes;
using dbftest::WriteBytes;

namespace {

TEST(ExportCodePage, TheExportedTableAndItsCpgAgreeWhateverWasThereBefore) {
    const QString lodz = QString::fromUtf8("Łódź");
    const QString citta = QString::fromUtf8("Città € 5");
    const struct {
        const char* name;
        const char* page; // of the table exported
        QString value;
        const char* oldCpg; // the .cpg beside the file replaced; nullptr: none
        const char* oldCpgName;
    } cases[] = {
        {"UTF-8 over CP1252", "UTF-8", lodz, "CP1252", "out.cpg"},
        {"CP850 over UTF-8", "CP850", QString::fromUtf8("Forlì ½"), "UTF-8", "out.cpg"},
        {"CP1252 over CP850", "CP1252", citta, "CP850", "out.cpg"},
        {"CP1252 over nothing", "CP1252", citta, nullptr, nullptr},
        {"CP1252 over an upper-case CP850", "CP1252", citta, "CP850", "OUT.CPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pdvtest::TempProgramFolder folder;
        ASSERT_TRUE(QDir().mkpath(folder.file("fuori")));
        dbftest::MakeDbf(folder.file("tab.dbf"), {{"NOME", 'C', 20}}, {{c.value}}, c.page);
        if (c.oldCpg) {
            dbftest::MakeDbf(folder.file("fuori/out.dbf"), {{"X", 'N', 3}}, {{"1"}}, c.oldCpg);
            QFile::remove(folder.file("fuori/out.cpg"));
            WriteBytes(folder.file("fuori/") + c.oldCpgName, c.oldCpg);
        }
        pdv::EsportaTabellaDbf(folder.path(), "tab", QString(), folder.file("fuori/out.dbf"));

        const QString out = folder.file("fuori/out.dbf");
        const QString page = pdv::data::DbfEncoding(out);
        EXPECT_EQ(page, c.page);
        const QByteArray header = FileBytes(out);
        ASSERT_GT(header.size(), 32);
        EXPECT_EQ(quint8(header[29]), pdv::data::LanguageDriverOf(page));
        const dbftest::Table back = dbftest::ReadDbf(out);
        EXPECT_EQ(back.rows, (QList<QStringList>{{c.value}}));
        EXPECT_EQ(pdv::data::Database::open(folder.file("fuori"), "dBase IV")
                      ->openRecordset("SELECT NOME FROM out")
                      .rows(),
                  (std::vector<QVariantList>{{c.value}}));
    }
}

} // namespace

TEST(ExportMemo, TheExportSaysHowManyMemoTextsItCut) {
    pdvtest::TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.file("fuori")));
    // A dBase III memo file: block 0 its header, the two memos in blocks of their own.
    QByteArray dbt(512, '\0');
    QList<QByteArray> records;
    const QList<QByteArray> memos = {QByteArray(300, 'a'), "breve"};
    for (int i = 0; i < memos.size(); ++i) {
        const QByteArray number = QByteArray::number(dbt.size() / 512);
        QByteArray text = memos[i] + "\x1A\x1A";
        text.resize((text.size() + 511) / 512 * 512, '\0');
        dbt += text;
        records << " " + QByteArray::number(i + 1).rightJustified(4) + number.rightJustified(10);
    }
    dbt[0] = char(dbt.size() / 512);
    WriteBytes(folder.file("note.dbt"), dbt);
    WriteBytes(folder.file("note.dbf"),
               dbftest::RawDbf({{"NOME", 'C', 4}, {"TESTO", 'M', 10}}, records, char(0x83)));

    const QString avviso =
        pdv::EsportaTabellaDbf(folder.path(), "note", QString(), folder.file("fuori/out.dbf"));
    EXPECT_TRUE(avviso.contains("TESTO (1 valore)")) << avviso.toStdString();
    const dbftest::Table back = dbftest::ReadDbf(folder.file("fuori/out.dbf"));
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0][1], QString(254, 'a'));
    EXPECT_EQ(back.rows[1][1], "breve");
    // Nothing cut, nothing to say.
    EXPECT_TRUE(pdv::EsportaTabellaDbf(folder.path(), "note", " WHERE NOME = '2'",
                                       folder.file("fuori/due.dbf"))
                    .isEmpty());
}
