#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FakeMainWindow.h"
#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "services/CaricaTemaProgetto.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Utility.h"
#include "support/TempProgramFolder.h"
#include "support/WriteFaults.h"

using namespace pdv;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

struct SplitCase {
    QString text;
    QStringList items;
};

} // namespace

TEST(DividiCaret, ItemsEndWithTheSeparator) {
    const SplitCase cases[] = {
        {"a^b^c", {"a", "b"}},
        {"*^", {"*"}},
        {"", {}},
        {"abc", {}},
        {"^^", {"", ""}},
        {"-1^-1^", {"-1", "-1"}},
        {"Alto^2^0^1^255^100^0^50 - 100", {"Alto", "2", "0", "1", "255", "100", "0"}},
        {"Alto^2^0^1^255^100^0^50 - 100^", {"Alto", "2", "0", "1", "255", "100", "0", "50 - 100"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(DividiCaret(c.text).items(), c.items) << c.text.toStdString();
        QString piped = c.text;
        piped.replace('^', '|');
        EXPECT_EQ(DividiPipe(piped).items(), c.items) << piped.toStdString();
    }
}

TEST(DividiCaret, LongListsKeepEveryItem) {
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QString::number(i) + '^';
    ASSERT_GT(text.size(), 32767);
    const map::StringList items = DividiCaret(text);
    ASSERT_EQ(items.Count(), 20000);
    EXPECT_EQ(items.ItemAt(19999), "19999");
}

namespace {

// A program folder with the shipped data, a main window and the layer "laghi" on its map.
class IniTemaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(folder.file("Italia/laghi"));
        window.map->Layers().Add(layer);
        layer->setVisible(false);
    }
    QString ini(const QString& name) const { return folder.file("Supporto/" + name + ".ini"); }
    void writeIni(const QString& name, const QStringList& lines) {
        base::WriteTextLines(ini(name), lines);
    }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    pdvtest::FakeMainWindow window;
};

const QStringList kFull = {
    "[laghi]",
    "VISIBILE=1",
    "JOIN=-1^-1^-1^-1^-1^-1^",
    "STRUCTJOIN =*^",
    "WORKSPACE=/x/Italia",
    "BASE=laghi.shp^laghi^",
    "LABEL=Arial^0^500^255^LABEL^",
    "SIMBOLO=2^0^0^16711680^0^",
    "TIPOCLASSIFICAZIONE=2",
    "CAMPO=AREA^7^2^Superficie^",
    "CLASSIFICAZIONE=a^1^0^1^255^10^0^0 - 10|b^1^0^1^65280^20^0^10 - 20|",
    "OUTLINE=1",
    "EXTRA=dropped",
    "JOIN=second occurrence is never read",
};

} // namespace

TEST_F(IniTemaFixture, RewritersCopyTheElevenKeysInOrder) {
    struct Case {
        const char* name;
        std::function<void()> run;
        QStringList expected;
    };
    const Case cases[] = {
        {"visibile",
         [] { ScriviVisibileIni("laghi", true); },
         {"[LAGHI]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN=*^", "WORKSPACE=/x/Italia",
          "BASE=laghi.shp^laghi^", "SIMBOLO=2^0^0^16711680^0^", "LABEL=Arial^0^500^255^LABEL^",
          "TIPOCLASSIFICAZIONE=2", "CAMPO=AREA^7^2^Superficie^",
          "CLASSIFICAZIONE=a^1^0^1^255^10^0^0 - 10|b^1^0^1^65280^20^0^10 - 20|", "OUTLINE=1",
          "VISIBILE=1"}},
        {"label",
         [] { ScriviLabelIni("laghi", true, "Times^15^900^0^NOME^"); },
         {"[LAGHI]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN=*^", "WORKSPACE=/x/Italia",
          "BASE=laghi.shp^laghi^", "SIMBOLO=2^0^0^16711680^0^", "LABEL=Times^15^900^0^NOME^",
          "TIPOCLASSIFICAZIONE=2", "CAMPO=AREA^7^2^Superficie^",
          "CLASSIFICAZIONE=a^1^0^1^255^10^0^0 - 10|b^1^0^1^65280^20^0^10 - 20|", "OUTLINE=1",
          "VISIBILE=0"}},
        {"nolabel",
         [] { ScriviLabelIni("laghi", false, "ignored"); },
         {"[LAGHI]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN=*^", "WORKSPACE=/x/Italia",
          "BASE=laghi.shp^laghi^", "SIMBOLO=2^0^0^16711680^0^", "LABEL=*", "TIPOCLASSIFICAZIONE=2",
          "CAMPO=AREA^7^2^Superficie^",
          "CLASSIFICAZIONE=a^1^0^1^255^10^0^0 - 10|b^1^0^1^65280^20^0^10 - 20|", "OUTLINE=1",
          "VISIBILE=0"}},
        {"simbolo (no default for laghi)",
         [] { RipristinaSimboloIni("laghi"); },
         {"[LAGHI]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN=*^", "WORKSPACE=/x/Italia",
          "BASE=laghi.shp^laghi^", "LABEL=*", "TIPOCLASSIFICAZIONE=0", "CAMPO=0^0^0^0^",
          "CLASSIFICAZIONE=0", "OUTLINE=1", "VISIBILE=0"}},
    };
    for (const Case& c : cases) {
        writeIni("laghi", kFull);
        c.run();
        EXPECT_EQ(fileBytes(ini("laghi")), crlf(c.expected)) << c.name;
        EXPECT_FALSE(QFile::exists(folder.file("Supporto/laghi.new"))) << c.name;
    }
}

TEST_F(IniTemaFixture, RewritersOnSparseFiles) {
    // No STRUCTJOIN: an empty "STRUCTJOIN=" line; empty CLASSIFICAZIONE: no line at all.
    writeIni("laghi", {"[laghi]", "BASE=laghi.shp^laghi^", "CLASSIFICAZIONE="});
    ScriviVisibileIni("laghi", false);
    EXPECT_EQ(fileBytes(ini("laghi")),
              crlf({"[LAGHI]", "STRUCTJOIN=", "BASE=laghi.shp^laghi^", "VISIBILE=0"}));

    // A missing file is an error and leaves no ".new" behind.
    QFile::remove(ini("laghi"));
    try {
        ScriviVisibileIni("laghi", true);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
    }
    EXPECT_FALSE(QFile::exists(folder.file("Supporto/laghi.new")));
    EXPECT_FALSE(QFile::exists(ini("laghi")));
}

TEST_F(IniTemaFixture, AFullDiskLeavesTheSettingsFileWholeAndIsReported) {
    writeIni("laghi", kFull);
    const QByteArray old = fileBytes(ini("laghi"));
    const QStringList before = pdvtest::FilesIn(folder.file("Supporto"));
    struct Writer {
        const char* name;
        std::function<void()> run;
    };
    const Writer writers[] = {
        {"whole file", [] { ScriviIniTema("laghi", true); }},
        {"visibility", [] { ScriviVisibileIni("laghi", false); }},
        {"labels", [] { ScriviLabelIni("laghi", true, "Times^15^900^0^NOME^"); }},
        {"symbol", [] { RipristinaSimboloIni("laghi"); }},
    };
    for (const Writer& w : writers) {
        for (const auto& c : pdvtest::WriteFailureCases()) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            long error = 0;
            {
                pdvtest::FailingWrites failing(c.stage, c.freeBytes);
                try {
                    w.run();
                } catch (const AppError& e) {
                    error = e.number();
                }
            }
            EXPECT_EQ(error, err::DeviceIo);
            EXPECT_EQ(fileBytes(ini("laghi")), old);
            EXPECT_EQ(pdvtest::FilesIn(folder.file("Supporto")), before);
        }
    }
}

TEST_F(IniTemaFixture, RipristinaSimboloIniDefaultsByLayerFamily) {
    EXPECT_EQ(SimboloPredefinito("comu_05"), "SIMBOLO=2^0^0^16776960^33554432^");
    EXPECT_EQ(SimboloPredefinito("CMONT_05"), "SIMBOLO=2^0^0^56320^33554432^");
    EXPECT_EQ(SimboloPredefinito("commont"), "SIMBOLO=2^0^0^56320^33554432^");
    EXPECT_EQ(SimboloPredefinito("REGIONI"), "");
}

TEST_F(IniTemaFixture, LongValuesReachTheNewFileWhole) {
    const QString longClasses = QString("x^1^0^1^255^10^0^0 - 10|").repeated(1000); // 24000 chars
    const QString longStruct =
        QString("-1,'A','A',10,'Alfanumerico',0,'no','','','','','laghi'^").repeated(200);
    writeIni("laghi", {"[laghi]", "STRUCTJOIN =" + longStruct, "CLASSIFICAZIONE=" + longClasses,
                       "JOIN=" + QString("p^").repeated(800)});
    ScriviVisibileIni("laghi", true);
    const base::ProfileFile f = base::ProfileFile::load(ini("laghi"));
    EXPECT_EQ(f.value("laghi", "CLASSIFICAZIONE"), longClasses);
    EXPECT_EQ(f.value("laghi", "STRUCTJOIN"), longStruct);

    ScriviIniTema("laghi", true);
    const base::ProfileFile g = base::ProfileFile::load(ini("laghi"));
    EXPECT_EQ(g.value("laghi", "STRUCTJOIN"), longStruct);
    EXPECT_EQ(g.value("laghi", "JOIN"), QString("p^").repeated(800));
}

TEST_F(IniTemaFixture, ScriviIniTemaWritesTheMapLayer) {
    map::LayerObj& layer = window.map->Layers("laghi");
    layer.Symbol().Color = 16711680;
    layer.Symbol().Style = 4;
    layer.Symbol().OutlineColor = 255;
    layer.Symbol().Outline = false;
    layer.setVisible(true);
    writeIni("laghi", {"[laghi]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN =*^", "LABEL=x^"});

    ScriviIniTema("laghi", true);
    // The layer folder, relative to the program folder that holds it.
    EXPECT_EQ(fileBytes(ini("laghi")),
              crlf({"[laghi]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN =*^", "WORKSPACE=Italia",
                    "BASE=laghi.shp^laghi^", "LABEL=*", "SIMBOLO=2^1^4^16711680^255^",
                    "TIPOCLASSIFICAZIONE=0", "CAMPO=0^0^0^0^", "CLASSIFICAZIONE=0", "OUTLINE=0",
                    "VISIBILE=1"}));

    // Without the link: the keys say "no link", whatever the old file held.
    writeIni("laghi", {"[laghi]", "JOIN=a^b^c^d^e^laghi^", "STRUCTJOIN =-1,'x'^"});
    ScriviIniTema("laghi", false);
    const base::ProfileFile f = base::ProfileFile::load(ini("laghi"));
    EXPECT_EQ(f.value("laghi", "JOIN"), "-1^-1^-1^-1^-1^-1^");
    EXPECT_EQ(f.value("laghi", "STRUCTJOIN"), "*^");
}

TEST_F(IniTemaFixture, ScriviIniTemaWritesOutlineColourOnlyForPolygons) {
    auto line = std::make_shared<map::LayerObj>();
    line->setFile(folder.file("Italia/fiumi"));
    window.map->Layers().Add(line);
    line->Symbol().OutlineColor = 255;
    line->Symbol().Size = 3;
    ScriviIniTema("fiumi", false);
    EXPECT_EQ(base::ProfileFile::load(ini("fiumi")).value("fiumi", "SIMBOLO"),
              QString("1^3^0^%1^0^").arg(line->Symbol().Color));
}

namespace {

// Checks, at every step of the wait, that the layer keeps its settings file.
class Panel : public PannelloAvanzamento {
public:
    explicit Panel(QString path) : path_(std::move(path)) {}
    QString Testo() const override { return text; }
    void ImpostaTesto(const QString& t) override { text = t; }
    void ImpostaStriscia(int step) override {
        steps.append(step);
        fileAlwaysThere = fileAlwaysThere && QFile::exists(path_);
    }
    QString text = "Record: 12";
    QList<int> steps;
    bool fileAlwaysThere = true;

private:
    QString path_;
};

} // namespace

TEST_F(IniTemaFixture, SalvaJoinIniKeepsTheFileDuringItsWait) {
    writeIni("laghi", kFull);
    Panel panel(ini("laghi"));
    RegistraPannelloAvanzamento(&panel);
    ImpostaAttesaJoinMs(100);
    map::StringList rows;
    rows.AddString(
        "-1,'NOME','NOME',10,'Alfanumerico',0,'no','/d','t.dbf','Dbase IV;','/x','laghi'");
    SalvaJoinIni("laghi", rows);
    RegistraPannelloAvanzamento(nullptr);
    ImpostaAttesaJoinMs(5000);

    EXPECT_TRUE(panel.fileAlwaysThere);
    ASSERT_GE(panel.steps.size(), 2);
    EXPECT_EQ(panel.steps.front(), 1);
    EXPECT_EQ(panel.steps.back(), 0); // the strip is cleared
    EXPECT_EQ(panel.text, "Record: 12");
    EXPECT_EQ(fileBytes(ini("laghi")),
              crlf({"[LAGHI]", "JOIN=-1^-1^-1^-1^-1^-1^",
                    "STRUCTJOIN =-1,'NOME','NOME',10,'Alfanumerico',0,'no','/d','t.dbf','Dbase "
                    "IV;','/x','laghi'^",
                    "WORKSPACE=/x/Italia", "BASE=laghi.shp^laghi^", "SIMBOLO=2^0^0^16711680^0^",
                    "LABEL=*", "TIPOCLASSIFICAZIONE=0", "CAMPO=AREA^7^2^Superficie^",
                    "CLASSIFICAZIONE=0", "OUTLINE=1", "VISIBILE=0"}));
}

TEST_F(IniTemaFixture, ALayerWrittenToItsFileIsDrawnBackTheSame) {
    auto line = std::make_shared<map::LayerObj>();
    line->setFile(folder.file("Italia/fiumi"));
    window.map->Layers().Add(line);
    line->Symbol().Size = 3;
    line->Symbol().Style = 2;
    line->Symbol().Color = 16711680;
    line->setVisible(false);
    ScriviIniTema("fiumi", false);
    ScriviLabelIni("fiumi", true, "Times New Roman^30^2500,5^255^LABEL^");
    const map::SymbolObj symbol = line->Symbol();

    window.map->Layers().Remove(window.map->Layers().indexOf("fiumi"));
    const QString path = ini("fiumi");
    CaricaTemaProgetto("fiumi", path);
    ASSERT_FALSE(GestionePrj::get().bolErroreProgetto);
    map::LayerObj& back = window.map->Layers("fiumi");
    EXPECT_EQ(back.Symbol(), symbol);
    EXPECT_FALSE(back.Visible());
    EXPECT_EQ(back.LabelFont(), "Times New Roman");
    EXPECT_EQ(back.LabelRotation(), 30);
    EXPECT_EQ(back.LabelHeight(), 2500.5);
    EXPECT_EQ(back.LabelColor(), 255);
    EXPECT_EQ(back.LabelField(), "LABEL");
}
