#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "services/DatabaseAppoggio.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/Utility.h"
#include "support/DbfFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/SqliteFixture.h"
#include "support/TempProgramFolder.h"

// A layer's table joined with an outside table of any code page keeps its own: its .cpg and
// language byte, every byte of its own fields; the outside texts come in that page, a
// character it lacks as "?".

using namespace pdv;
using dbftest::FileBytes;
using dbftest::WriteBytes;

namespace {

struct LayerPage {
    const char* page;
    bool cpg; // false: only the header's language byte names the page
    char languageDriver;
    QByteArray aglie, cirie; // "Agliè" and "Ciriè" in the page
};
const LayerPage kCp1252{"CP1252", true, 0x57, "Agli\xE8", "Ciri\xE8"};
const LayerPage kCp850{"CP850", true, 0x02, "Agli\x8A", "Ciri\x8A"};
const LayerPage kCp850ByHeader{"CP850", false, 0x02, "Agli\x8A", "Ciri\x8A"};
const LayerPage kUtf8{"UTF-8", true, 0x00, "Agli\xC3\xA8", "Ciri\xC3\xA8"};

// The outside table of one case: codes 1 and 2 with their texts, 9 that meets no record.
struct Pair {
    const char* name;
    const LayerPage* layer;
    const char* sourceCpg; // nullptr: none beside the table
    char sourceLanguageDriver;
    int width; // of the outside text field
    QByteArray text1, text2;
    const char* read1; // the texts the joined table holds (UTF-8)
    const char* read2;
};

const Pair kPairs[] = {
    {"CP1252 with CP1252", &kCp1252, "CP1252", 0x57, 12, "Citt\xE0 \x80", "Forl\xEC", "Città €",
     "Forlì"},
    {"CP1252 with CP850", &kCp1252, "CP850", 0x02, 12, "Forl\x8D \xC4", "\x9D", "Forlì ?", "Ø"},
    {"CP1252 with UTF-8", &kCp1252, "UTF-8", 0x00, 14,
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA",
     "Forl\xC3\xAC-Cesena", "?ód?", "Forlì-Cesena"},
    // Texts all UTF-8 without a .cpg or a language byte are read as UTF-8.
    {"CP1252 with UTF-8 bytes, no .cpg", &kCp1252, nullptr, 0x00, 12, "Forl\xC3\xAC",
     "\xCE\x95\xCE\xBB", "Forlì", "??"},
    // Bytes that are no UTF-8 there are Windows-1252.
    {"CP1252 with CP1252 bytes, no .cpg", &kCp1252, nullptr, 0x00, 12, "Forl\xEC",
     "Citt\xE0 \x80", "Forlì", "Città €"},
    {"CP850 with CP1252", &kCp850, "CP1252", 0x57, 12, "Citt\xE0 \x80", "Forl\xEC", "Città ?",
     "Forlì"},
    {"CP850 with CP850", &kCp850, "CP850", 0x02, 12, "Forl\x8D \xC4", "\x9D", "Forlì ─", "Ø"},
    {"CP850 with UTF-8", &kCp850, "UTF-8", 0x00, 14,
     "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", "Forl\xC3\xAC-Cesena", "??????",
     "Forlì-Cesena"},
    {"CP850 with UTF-8 bytes, no .cpg", &kCp850, nullptr, 0x00, 12, "Forl\xC3\xAC",
     "\xCE\x95\xCE\xBB", "Forlì", "??"},
    {"CP850 by its header with UTF-8", &kCp850ByHeader, "UTF-8", 0x00, 14,
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA",
     "Citt\xC3\xA0 \xE2\x82\xAC", "?ód?", "Città ?"},
    // A page of more bytes to a character: the outside field grows to its texts.
    {"UTF-8 with CP1252", &kUtf8, "CP1252", 0x57, 7, "Citt\xE0 \x80", "Forl\xEC", "Città €",
     "Forlì"},
};

const QList<dbftest::Field> kLayerFields = {
    {"PRO_COM", 'N', 3}, {"NOME", 'C', 8}, {"AREA", 'N', 6, 2}};
constexpr int kLayerRecord = 1 + 3 + 8 + 6;

// The layer table `path` in its page: Agliè, Ciriè and Aosta, each area written as no
// program of today writes it, so that a value read and written again would show.
QByteArray writeLayer(const QString& path, const LayerPage& page) {
    const QByteArray bytes =
        dbftest::RawDbf(kLayerFields,
                        {" " + QByteArray("  1") + page.aglie.leftJustified(8) + "  1.5 ",
                         " " + QByteArray("  2") + page.cirie.leftJustified(8) + "   2.0",
                         " " + QByteArray("  3") + QByteArray("Aosta").leftJustified(8) + " 0.25 "},
                        0x03, page.languageDriver);
    WriteBytes(path, bytes);
    const QString cpg = path.left(path.size() - 3) + "cpg";
    QFile::remove(cpg);
    if (page.cpg)
        WriteBytes(cpg, page.page);
    return bytes;
}

void writeSource(const QString& path, const Pair& p) {
    WriteBytes(path,
               dbftest::RawDbf({{"COD", 'N', 3}, {"DENOM", 'C', p.width}},
                               {" " + QByteArray("  1") + p.text1.leftJustified(p.width),
                                " " + QByteArray("  2") + p.text2.leftJustified(p.width),
                                " " + QByteArray("  9") + QByteArray("x").leftJustified(p.width)},
                               0x03, p.sourceLanguageDriver));
    const QString cpg = path.left(path.size() - 3) + "cpg";
    QFile::remove(cpg);
    if (p.sourceCpg)
        WriteBytes(cpg, p.sourceCpg);
}

// The joined table `path`, beside the .cpg `cpg` that should hold `cpgBytes`: its header
// names the layer's page, its records begin with the layer's records byte for byte, and the
// outside texts read as the case says, through OGR and through the engine.
void expectJoined(const QString& path, const QString& cpg, const QByteArray& cpgBytes,
                  const QByteArray& layer, const Pair& p) {
    const QByteArray joined = FileBytes(path);
    ASSERT_GT(joined.size(), 32);
    EXPECT_EQ(joined[29], p.layer->languageDriver);
    EXPECT_EQ(QFile::exists(cpg) ? FileBytes(cpg) : QByteArray("<none>"), cpgBytes);
    const int layerHeader = quint8(layer[8]) | (quint8(layer[9]) << 8);
    const int header = quint8(joined[8]) | (quint8(joined[9]) << 8);
    const int length = quint8(joined[10]) | (quint8(joined[11]) << 8);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(joined.mid(header + r * length, kLayerRecord),
                  layer.mid(layerHeader + r * kLayerRecord, kLayerRecord))
            << "record " << r;

    const QStringList expected = {QString::fromUtf8(p.read1), QString::fromUtf8(p.read2), ""};
    const dbftest::Table back = dbftest::ReadDbf(path);
    ASSERT_EQ(back.fields.size(), 5);
    EXPECT_GE(back.fields[4].width, p.width);
    ASSERT_EQ(back.rows.size(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(back.rows[r][4], expected[r]) << "OGR, record " << r;
    const QFileInfo info(path);
    const auto rows = data::Database::open(info.path(), "dBase IV")
                          ->openRecordset("SELECT DENOM FROM [" + info.completeBaseName() + "]")
                          .rows();
    ASSERT_EQ(rows.size(), 3u);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rows[size_t(r)][0].toString(), expected[r]) << "engine, record " << r;
}

TEST(JoinCodePages, TheJoinedTableIsInTheLayersPageWithItsOwnFieldsByteForByte) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        QTemporaryDir dir;
        const QByteArray layer = writeLayer(dir.filePath("prova.dbf"), *p.layer);
        writeSource(dir.filePath("fonte.dbf"), p);
        const data::TableJoinResult result = data::JoinDbfTables(
            dir.filePath("prova.dbf"), "PRO_COM", dir.filePath("fonte.dbf"), "COD",
            dir.filePath("temp.dbf"));
        ASSERT_TRUE(result.unique);
        EXPECT_EQ(result.matched, 2);
        EXPECT_EQ(result.fields.value(4).size,
                  dbftest::ReadDbf(dir.filePath("temp.dbf")).fields.value(4).width);
        // The .cpg beside the joined table goes with the swap; it names the layer's page.
        expectJoined(dir.filePath("temp.dbf"), dir.filePath("temp.cpg"), p.layer->page, layer, p);
    }
}

TEST(JoinCodePages, AJoinOnADateKeepsTheLayersPageToo) {
    // Keys that are no numbers or texts join the values rather than the records.
    const struct {
        const LayerPage* layer;
        const char* sourceCpg;
        int width;
        QByteArray text;
        const char* read;
        int joinedWidth; // of the outside text field
    } cases[] = {
        {&kCp1252, "UTF-8", 10,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "?ód?", 10},
        {&kCp850, "CP1252", 10, "Citt\xE0 \x80", "Città ?", 10},
        // UTF-8 takes more bytes to the character: the field grows to its texts.
        {&kUtf8, "CP1252", 7, "Citt\xE0 \x80", "Città €", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        QTemporaryDir dir;
        WriteBytes(
            dir.filePath("prova.dbf"),
            dbftest::RawDbf({{"GIORNO", 'D', 8}, {"NOME", 'C', 8}},
                            {" 20240105" + c.layer->aglie.leftJustified(8), " 20240106Aosta   "},
                            0x03, c.layer->languageDriver));
        WriteBytes(dir.filePath("prova.cpg"), c.layer->page);
        WriteBytes(dir.filePath("fonte.dbf"),
                   dbftest::RawDbf({{"DATA", 'D', 8}, {"DENOM", 'C', c.width}},
                                   {" 20240105" + c.text.leftJustified(c.width)}, 0x03, 0x00));
        WriteBytes(dir.filePath("fonte.cpg"), c.sourceCpg);
        const auto result = data::JoinDbfTables(dir.filePath("prova.dbf"), "GIORNO",
                                                          dir.filePath("fonte.dbf"), "DATA",
                                                          dir.filePath("temp.dbf"));
        ASSERT_TRUE(result.unique);
        EXPECT_EQ(result.matched, 1);
        EXPECT_EQ(FileBytes(dir.filePath("temp.cpg")), c.layer->page);
        EXPECT_EQ(FileBytes(dir.filePath("temp.dbf"))[29], c.layer->languageDriver);
        const dbftest::Table back = dbftest::ReadDbf(dir.filePath("temp.dbf"));
        ASSERT_EQ(back.fields.size(), 4);
        EXPECT_EQ(back.fields[3].width, c.joinedWidth);
        ASSERT_EQ(back.rows.size(), 2);
        EXPECT_EQ(back.rows[0].mid(1), (QStringList{"Agliè", "2024/01/05", c.read}));
        EXPECT_EQ(back.rows[1].mid(1), (QStringList{"Aosta", "", ""}));
    }
}

// A program folder with the link tables, the layer table Italia/prova.dbf and a source
// elsewhere: the replay of a saved link as a project opens.
class JoinCodePagesReplay : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ASSERT_TRUE(pdvtest::CopyShippedSupportDatabase(folder.path()));
    }
    // The saved link of prova to fonte.dbf, replayed.
    void replay() {
        SvuotaTabelleJoin();
        map::StringList& rows = GestionePrj::get().colStructJoin;
        rows = map::StringList();
        for (const char* field : {"COD", "DENOM"})
            rows.AddString(RigaStructJoin({-1, field, field, QString(field) == "COD" ? 4 : 10,
                                           "Alfanumerico", 0, "no", elsewhere.path(), "fonte.dbf",
                                           "Dbase IV;", folder.file("Italia"), "prova"}));
        EseguiJoinProgetto(elsewhere.path(), "fonte.dbf", "fonte.dbf", "PRO_COM", "COD", "prova");
    }

    pdvtest::TempProgramFolder folder;
    QTemporaryDir elsewhere;
};

TEST_F(JoinCodePagesReplay, TheReplayedLinkLeavesTheLayerInItsPage) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        QFile::remove(folder.file("Italia/prova.bak"));
        const QByteArray layer = writeLayer(folder.file("Italia/prova.dbf"), *p.layer);
        writeSource(elsewhere.filePath("fonte.dbf"), p);
        replay();
        ASSERT_TRUE(EsisteJoin("prova"));
        // The layer's own .cpg stays as it was, or absent.
        expectJoined(folder.file("Italia/prova.dbf"), folder.file("Italia/prova.cpg"),
                     p.layer->cpg ? p.layer->page : "<none>", layer, p);
        EXPECT_EQ(FileBytes(folder.file("Italia/prova.bak")), layer);
        EXPECT_EQ(QDir(folder.file("Italia")).entryList({"temp.*"}), QStringList());
    }
}

TEST_F(JoinCodePagesReplay, AJoinedTableWhoseCpgNamesAnotherPageNeverTakesTheLayersPlace) {
    const QByteArray layer = writeLayer(folder.file("Italia/prova.dbf"), kCp1252);
    writeSource(elsewhere.filePath("fonte.dbf"), kPairs[0]);
    // The joined table is there, its .cpg made to disagree, just before the swap.
    ImpostaSondaJoinProgetto([&](const char* step) {
        if (qstrcmp(step, "listajoin") == 0)
            WriteBytes(folder.file("Italia/temp.cpg"), "UTF-8");
    });
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    replay();
    ImpostaSondaJoinProgetto({});
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "Si è verificato un errore nel collegamento tra le tabelle. "
                                       "Il programma ripristinerà il Database di partenza.");
    EXPECT_EQ(FileBytes(folder.file("Italia/prova.dbf")), layer);
    EXPECT_EQ(FileBytes(folder.file("Italia/prova.cpg")), "CP1252");
    EXPECT_FALSE(EsisteJoin("prova"));
    EXPECT_FALSE(QFile::exists(folder.file("Italia/prova.bak")));
}

} // namespace
