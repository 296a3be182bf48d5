#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FakeMainWindow.h"
#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WriteFaults.h"

using namespace pdv;
using pdv::win::MsgBoxResult;

namespace {

class LayerTables : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    QByteArray bytes(const QString& relative) const {
        QFile f(folder.file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void spoil(const QString& relative) {
        QFile f(folder.file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("spoilt");
    }
    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
};

} // namespace

TEST_F(LayerTables, RipristinaTabellaOriginaleCopiesIntoTheLayerFolders) {
    struct Case {
        QString name;
        QStringList targets;
    };
    const Case cases[] = {
        {"commont", {"Italia/commont.dbf", "Italia/combase.dbf"}},
        {"cmont_05", {"Italia/05/cmont_05.dbf", "Italia/05/combase.dbf"}},
        {"comu_05", {"Italia/05/comu_05.dbf"}},
        {"regioni", {"Italia/regioni.dbf"}},
    };
    for (const Case& c : cases) {
        for (const QString& t : c.targets)
            spoil(t);
        RipristinaTabellaOriginale(c.name);
        for (const QString& t : c.targets)
            EXPECT_EQ(bytes(t), bytes("originali/" + c.name + ".dbf")) << t.toStdString();
    }
    EXPECT_EQ(bytes("Italia/combase.dbf"), bytes("originali/commont.dbf"));
    // The names may come in any case: the files are found all the same.
    spoil("Italia/05/comu_05.dbf");
    RipristinaTabellaOriginale("COMU_05");
    EXPECT_EQ(bytes("Italia/05/comu_05.dbf"), bytes("originali/comu_05.dbf"));
    EXPECT_FALSE(QFile::exists(folder.file("Italia/05/COMU_05.dbf")));
}

// A table found equal to its pristine copy is not written again, but any change to either
// file since, even of the same size and with its old time put back, or of its permissions,
// makes the next restore copy it.
TEST_F(LayerTables, ATableFoundEqualIsCopiedAgainOnceEitherFileChanges) {
    const QString target = folder.file("Italia/laghi.dbf");
    const QString pristine = folder.file("originali/laghi.dbf");
    RipristinaTabellaOriginale("laghi"); // found equal, and so remembered
    const auto rewrite = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime);
        QByteArray same = f.readAll();
        same[same.size() / 2] = char(same[same.size() / 2] ^ 0x55);
        ASSERT_TRUE(f.seek(0) && f.write(same) == same.size());
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    rewrite(target);
    RipristinaTabellaOriginale("laghi");
    EXPECT_EQ(bytes("Italia/laghi.dbf"), bytes("originali/laghi.dbf"));
    rewrite(pristine);
    RipristinaTabellaOriginale("laghi");
    EXPECT_EQ(bytes("Italia/laghi.dbf"), bytes("originali/laghi.dbf"));
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
    RipristinaTabellaOriginale("laghi");
    EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(bytes("Italia/laghi.dbf"), bytes("originali/laghi.dbf"));
}

TEST_F(LayerTables, AMissingSourceLeavesTheTargetAlone) {
    spoil("Italia/laghi.dbf");
    QFile::remove(folder.file("originali/laghi.dbf"));
    try {
        RipristinaTabellaOriginale("laghi");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
    }
    EXPECT_EQ(bytes("Italia/laghi.dbf"), "spoilt");
    EXPECT_EQ(
        QDir(folder.file("Italia")).entryList(QDir::Hidden | QDir::Files).filter(".copia").size(),
        0);
}

TEST_F(LayerTables, APristineCopyThatCannotReachTheDiskLeavesTheLayerTable) {
    const QByteArray table = bytes("Italia/laghi.dbf");
    {
        QFile pristine(folder.file("originali/laghi.dbf")); // other bytes, so that a copy shows
        ASSERT_TRUE(pristine.open(QIODevice::WriteOnly));
        pristine.write(QByteArray(4096, 'p'));
    }
    const QStringList before = pdvtest::FilesIn(folder.file("Italia"));
    for (const auto& c : pdvtest::WriteFailureCases()) {
        SCOPED_TRACE(c.name);
        long error = 0;
        {
            pdvtest::FailingWrites failing(c.stage, c.freeBytes);
            try {
                RipristinaTabellaOriginale("laghi");
            } catch (const AppError& e) {
                error = e.number();
            }
        }
        EXPECT_EQ(error, err::DeviceIo);
        EXPECT_EQ(bytes("Italia/laghi.dbf"), table);
        EXPECT_EQ(pdvtest::FilesIn(folder.file("Italia")), before);
    }
}

TEST_F(LayerTables, RipristinaOriginaliTakesEachTableOnceAndCopiesTheSettings) {
    base::WriteTextLines(folder.file("originali/comu_05.ini"), {"[COMU_05]", "VISIBILE=0"});
    base::WriteTextLines(folder.file("originali/leggimi.txt"), {"not a table"});
    base::WriteTextLines(folder.file("originali/vecchio.ini"), {"[VECCHIO]"}); // no table of its own
    QFile::copy(folder.file("originali/fiumi.dbf"), folder.file("originali/FIUMI.DBF"));
    const QStringList names = NomiTabelleOriginali();
    EXPECT_EQ(names.filter("fiumi", Qt::CaseInsensitive).size(), 1);
    EXPECT_FALSE(names.contains("leggimi"));
    EXPECT_FALSE(names.contains("vecchio"));
    EXPECT_TRUE(names.contains("cmont_05"));

    spoil("Italia/05/comu_05.dbf");
    spoil("Italia/commont.dbf");
    RipristinaOriginali();
    EXPECT_EQ(bytes("Italia/05/comu_05.dbf"), bytes("originali/comu_05.dbf"));
    EXPECT_EQ(bytes("Italia/commont.dbf"), bytes("originali/commont.dbf"));
    EXPECT_EQ(bytes("Supporto/comu_05.ini"), "[COMU_05]\r\nVISIBILE=0\r\n");
    EXPECT_TRUE(QFile::exists(folder.file("Supporto/vecchio.ini")));
}

TEST_F(LayerTables, RipristinaTabellaTemaKeepsThePristineTableAsBackup) {
    ASSERT_TRUE(RipristinaTabellaTema("c03s05", "CMONT_05"));
    EXPECT_EQ(bytes("Italia/05/cmont_05.dbf"), bytes("Italia/05/c03s05.dbf"));
    EXPECT_EQ(bytes("Italia/05/cmont_05.bak"), bytes("originali/cmont_05.dbf"));
    EXPECT_EQ(ModPendova::get().strCodiceCategoria, "03");
    EXPECT_EQ(ModPendova::get().intIndiceCategoria, 3);

    ASSERT_TRUE(RipristinaTabellaTema("c02s", "commont"));
    EXPECT_EQ(bytes("Italia/commont.dbf"), bytes("Italia/c02s.dbf"));

    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    const QByteArray before = bytes("Italia/05/cmont_05.dbf");
    EXPECT_FALSE(RipristinaTabellaTema("c09s05", "cmont_05"));
    EXPECT_EQ(dialogs.calls().at(0).text, "Impossibile collegare tabella.\r\nRipristinare i dati.");
    EXPECT_EQ(bytes("Italia/05/cmont_05.dbf"), before);
}

TEST_F(LayerTables, RipristinaCombase) {
    spoil("Italia/05/cmont_05.dbf");
    RipristinaCombase("CMONT_05");
    EXPECT_EQ(bytes("Italia/05/cmont_05.dbf"), bytes("Italia/05/combase.dbf"));
    spoil("Italia/commont.dbf");
    RipristinaCombase("commont");
    EXPECT_EQ(bytes("Italia/commont.dbf"), bytes("Italia/combase.dbf"));
}

TEST_F(LayerTables, CollegaTabellaTemaSwapsTheTableUnderTheMapLayer) {
    pdvtest::FakeMainWindow window;
    for (const char* file : {"Italia/05/cmont_05", "Italia/regioni", "Italia/05/comu_05"}) {
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(folder.file(file));
        window.map->Layers().Add(layer);
    }
    window.map->Layers("cmont_05").Symbol().Color = 56320;
    window.legend->AttachMap(window.map);
    window.legend->setEntryVisible(2, false);
    const int index = window.map->Layers().indexOf("cmont_05");
    ASSERT_EQ(index, 2);

    QString table = "c04s"; // a regional layer's table gains the region code
    ASSERT_TRUE(CollegaTabellaTema(table, "CMONT_05"));
    EXPECT_EQ(table, "c04s05");
    EXPECT_EQ(bytes("Italia/05/cmont_05.dbf"), bytes("Italia/05/c04s05.dbf"));
    EXPECT_EQ(GestionePrj::get().strDbfCommont, "c04s05");
    EXPECT_EQ(ModPendova::get().strCodiceCategoria, "04");
    ASSERT_EQ(window.map->Layers().Count(), 3);
    map::LayerObj& recreated = window.map->Layers(index);
    EXPECT_EQ(recreated.Name(), "cmont_05");
    EXPECT_EQ(recreated.Symbol().Color, 56320);
    EXPECT_FALSE(recreated.Visible());
    EXPECT_EQ(window.legend->ActiveEntry(), index);

    table = "c05s05"; // already carries its code
    ASSERT_TRUE(CollegaTabellaTema(table, "cmont_05"));
    EXPECT_EQ(table, "c05s05");

    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    table = "c09s";
    EXPECT_FALSE(CollegaTabellaTema(table, "cmont_05"));
    EXPECT_EQ(table, "c09s05");
    EXPECT_EQ(window.map->Layers().Count(), 3);
}
