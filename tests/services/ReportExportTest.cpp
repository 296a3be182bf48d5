#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/DefinizioneReport.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

using namespace pdv;
using pdv::win::MsgBoxResult;

namespace {

// The shipped program folder with a small table "prova.dbf" in Italia.
class ReportExport : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        auto db = data::Database::open(folder.file("Italia"), "dBase IV");
        db->execute("CREATE TABLE prova (NOME TEXT(20), POP INTEGER, QUOTA DOUBLE, DATA DATE, "
                    "DUMMY INTEGER)");
        db->execute("INSERT INTO prova VALUES ('Sant''Anna', 120, 12.5, '2011-10-09', 0), "
                    "(NULL, NULL, NULL, NULL, 0), ('Roma', 2761632, 20, NULL, 0)");
        RegistraFinestraStampaTabella([this] { ++shown; });
    }
    void TearDown() override { RegistraFinestraStampaTabella({}); }
    std::unique_ptr<data::Database> support() { return DatabaseAppoggio::Apri(); }
    QStringList definition() { return base::ReadTextLines(folder.file("dati/TempRpt.vrd")); }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    int shown = 0;
};

TEST_F(ReportExport, TempRptHoldsTheShownRowsWithTheirTypesAndNulls) {
    CreaTempRpt(folder.file("Italia"), "prova.dbf",
                "SELECT NOME, POP, QUOTA, DATA FROM prova WHERE NOME IS NULL OR POP > 100");
    const data::Recordset rs = support()->openRecordset("SELECT * FROM TempRpt");
    QStringList names;
    QList<data::FieldType> types;
    for (const auto& f : rs.fields()) {
        names << f.name;
        types << f.type;
    }
    EXPECT_EQ(names, QStringList({"NOME", "POP", "QUOTA", "DATA"}));
    EXPECT_EQ(types, QList<data::FieldType>({data::FieldType::Text, data::FieldType::Long,
                                             data::FieldType::Double, data::FieldType::Date}));
    EXPECT_EQ(rs.rows(),
              std::vector<QVariantList>({{"Sant'Anna", 120, 12.5, QDate(2011, 10, 9)},
                                         {QVariant(), QVariant(), QVariant(), QVariant()},
                                         {"Roma", 2761632, 20.0, QVariant()}}));
    const Utility& u = Utility::get();
    EXPECT_EQ(u.strNumCampi, "4");
    EXPECT_EQ(u.strNomiCampi, QStringList({"NOME", "POP", "QUOTA", "DATA", ""}));
    EXPECT_EQ(u.strTipiCampi, QStringList({"10", "4", "7", "8", ""}));

    // A second report replaces the table; one without rows still has every field.
    CreaTempRpt(folder.file("Italia"), "prova.dbf", "SELECT POP FROM prova WHERE POP < 0");
    const data::Recordset empty = support()->openRecordset("SELECT * FROM TempRpt");
    EXPECT_EQ(empty.fieldCount(), 1);
    EXPECT_EQ(empty.recordCount(), 0);

    // A failing statement leaves the former TempRpt whole, without a message.
    CreaTempRpt(folder.file("Italia"), "prova.dbf", "SELECT MANCA FROM prova");
    EXPECT_EQ(support()->openRecordset("SELECT * FROM TempRpt").fields().at(0).name, "POP");
}

// Reports made one after another leave the support database sound: the reference tables as
// shipped, TempRpt the only table the reports add, and the file no larger after a report than
// after the same report made just before it.
TEST_F(ReportExport, ReportsInTurnKeepTheSupportDatabaseWhole) {
    const QStringList reference = {"ALIASTEMI", "CATEGORIE", "INDICATORI", "STRUTTURE"};
    auto contents = [&] {
        std::vector<std::vector<QVariantList>> all;
        for (const QString& t : reference)
            all.push_back(support()->openRecordset("SELECT * FROM " + t).rows());
        return all;
    };
    const auto shipped = contents();
    const QStringList tables = support()->tableNames();
    const char* selects[] = {"SELECT NOME, POP FROM prova", "SELECT POP FROM prova WHERE POP < 0",
                             "SELECT NOME, POP, QUOTA, DATA FROM prova",
                             "SELECT NOME, POP, QUOTA, DATA FROM prova"};
    const QString file = DatabaseAppoggio::Percorso();
    qint64 before = -1, after = -1;
    for (const char* select : selects) {
        SCOPED_TRACE(select);
        EXPECT_TRUE(CreaTempRpt(folder.file("Italia"), "prova.dbf", select));
        QStringList expected = tables;
        if (!expected.contains("TempRpt", Qt::CaseInsensitive))
            expected << "TempRpt";
        QStringList now = support()->tableNames();
        expected.sort(Qt::CaseInsensitive);
        now.sort(Qt::CaseInsensitive);
        EXPECT_EQ(now, expected);
        EXPECT_EQ(support()->openRecordset("PRAGMA integrity_check").rows(),
                  std::vector<QVariantList>({{"ok"}}));
        EXPECT_EQ(contents(), shipped);
        before = after;
        after = QFileInfo(file).size();
    }
    EXPECT_EQ(after, before);
}

TEST_F(ReportExport, TheDefinitionDescribesTheFieldsOfTheShownTable) {
    base::WriteTextLines(folder.file("Supporto/stili.ini"),
                        {"[Styles]", "Font = Arial", "A = 1, \"B = 2, due\"", ""});
    CreaTempRpt(folder.file("Italia"), "prova.dbf", "SELECT NOME, POP FROM prova");
    ScriviTempRptVrd();
    EXPECT_EQ(shown, 1);
    const QStringList lines = definition();
    QStringList expected = {"[General]",
                            "Version = VideoSoft Data Reporter (VB5/DAO) (6.0.1)",
                            "",
                            "[RecordSource]",
                            "DataBaseName = dati/pendova.db",
                            "RecordSource = TempRpt",
                            "",
                            "[GlobalInfo]",
                            "ReportTitle = Pendova",
                            "Align = 0",
                            "Header = <db>|<rs>|Page <p> of <n>",
                            "Footer =  | |<tt>, <ddd>",
                            "Columns = 1",
                            "PageBorders = 0",
                            "Top = 1440",
                            "Bottom = 1440",
                            "Left = 1440",
                            "Right = 720",
                            "SubtotalPosition = 0",
                            "WordWrap = True",
                            "WidowOK = False",
                            "MaxHeight = 2880",
                            "Orientation = 0",
                            "",
                            "[Styles]",
                            "Font = Arial",
                            "A = 1",
                            "B = 2, due",
                            "",
                            "",
                            "[Fields]",
                            "Count = 2",
                            ""};
    for (const QString& name : {QString("NOME"), QString("POP")}) {
        const int i = name == "NOME" ? 0 : 1;
        expected << QString("[Field %1]").arg(i) << "ID = " + name << "Title = " + name
                 << "Sort = 1"
                 << "Align = 0"
                 << "Format ="
                 << "Aggregate = 0"
                 << "Width = 0"
                 << "";
    }
    expected << "[Headers]"
             << "Count = 0"
             << ""
             << "[Detail]"
             << "Count = 2"
             << "Field0 = NOME"
             << "Field1 = POP"
             << "";
    EXPECT_EQ(lines, expected);
    // Lines end in CR LF; the text is in the 8-bit code page.
    QFile vrd(folder.file("dati/TempRpt.vrd"));
    ASSERT_TRUE(vrd.open(QIODevice::ReadOnly));
    const QByteArray raw = vrd.readAll();
    EXPECT_TRUE(raw.startsWith("[General]\r\nVersion = "));
    EXPECT_EQ(raw.count("\n"), raw.count("\r\n"));

    // The orientation changes one line and nothing else.
    ImpostaOrientamentoVrd("1");
    EXPECT_EQ(shown, 2);
    QStringList turned = expected;
    turned[22] = "Orientation = 1";
    EXPECT_EQ(definition(), turned);
    EXPECT_FALSE(QFile::exists(folder.file("dati/TempRptNew.vrd")));
}

TEST_F(ReportExport, AMissingStyleFileIsReportedAndKeepsTheDefinition) {
    CreaTempRpt(folder.file("Italia"), "prova.dbf", "SELECT NOME FROM prova");
    ScriviTempRptVrd();
    const QStringList before = definition();
    QFile::remove(folder.file("Supporto/stili.ini"));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    ScriviTempRptVrd();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("stili.ini"));
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Exclamation);
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(definition(), before);
}

TEST(ElementiSequenziali, CommasAndQuotes) {
    const std::pair<const char*, QStringList> cases[] = {
        {"Font = Arial", {"Font = Arial"}}, {"a,b", {"a", "b"}}, {"  a ,  b", {"a ", "b"}},
        {"\"x, y\",z", {"x, y", "z"}},      {"", {""}},
    };
    for (const auto& [line, items] : cases)
        EXPECT_EQ(ElementiSequenziali(line), items) << line;
}

} // namespace
