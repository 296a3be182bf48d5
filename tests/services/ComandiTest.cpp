#include <gtest/gtest.h>

#include <QFile>

#include "FakeMainWindow.h"
#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "services/Comandi.h"
#include "services/Stack.h"
#include "services/Utility.h"
#include "support/TempProgramFolder.h"

using namespace pdv;

namespace {

class Commands : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    pdvtest::FakeMainWindow window;
};

const QStringList kLayerItems = {"mnuTrova", "mnuQuery", "mnuApriTabella", "mnulegenda"};
const QStringList kLayerButtons = {"cerca", "query", "info", "zoomtema", "dbf", "legenda"};
const QStringList kIdentifyItems = {"mnuApriProgetto", "mnuApriTabella",  "mnulegenda",
                                    "mnuQuery",        "mnuEsportaMappa", "mnuSalvaProgetto",
                                    "mnuStampaMappa"};
const QStringList kIdentifyButtons = {"query", "dbf",   "esporta", "legenda",
                                      "apri",  "salva", "stampa"};

} // namespace

TEST_F(Commands, ModesSwitchTheirOwnSets) {
    struct Case {
        int mode;
        QStringList items, buttons;
        bool enabled;
    };
    const Case cases[] = {
        {0, kLayerItems, kLayerButtons, false},
        {1, kLayerItems, kLayerButtons, true},
        {2, kIdentifyItems, kIdentifyButtons, false},
        {3, kIdentifyItems + QStringList{"cboRegioni"}, kIdentifyButtons, true},
    };
    for (const Case& c : cases) {
        window.items.clear();
        window.buttons.clear();
        AbilitaToolbar(c.mode);
        AbilitaMenu(c.mode);
        EXPECT_EQ(window.items.size(), c.items.size()) << c.mode;
        EXPECT_EQ(window.buttons.size(), c.buttons.size()) << c.mode;
        for (const QString& item : c.items)
            EXPECT_EQ(window.items.value(item, !c.enabled), c.enabled)
                << c.mode << item.toStdString();
        for (const QString& b : c.buttons)
            EXPECT_EQ(window.buttons.value(b, !c.enabled), c.enabled) << c.mode << b.toStdString();
    }
    // Other modes change nothing.
    window.items.clear();
    window.buttons.clear();
    AbilitaMenu(4);
    AbilitaToolbar(-1);
    EXPECT_TRUE(window.items.isEmpty());
    EXPECT_TRUE(window.buttons.isEmpty());
}

TEST_F(Commands, IdentifyModesLeaveTheLayerCommandsAlone) {
    AbilitaToolbar(0);
    AbilitaMenu(0);
    window.AbilitaComando("cboRegioni", false);
    AbilitaToolbar(2);
    AbilitaMenu(2);
    AbilitaToolbar(3);
    AbilitaMenu(3);
    EXPECT_FALSE(window.ComandoAbilitato("mnuTrova"));
    EXPECT_FALSE(window.PulsanteAbilitato("cerca"));
    EXPECT_FALSE(window.PulsanteAbilitato("info"));
    EXPECT_FALSE(window.PulsanteAbilitato("zoomtema"));
    EXPECT_TRUE(window.ComandoAbilitato("cboRegioni"));
    EXPECT_TRUE(window.ComandoAbilitato("mnuQuery")); // mode 3 switches it on again
}

TEST_F(Commands, ZoomHistory) {
    Stack& stack = Utility::get().stkExtent;
    auto first = std::make_shared<map::MapRectObj>(0, 10, 10, 0);
    auto second = std::make_shared<map::MapRectObj>(2, 8, 8, 2);
    stack.Push(first);
    EXPECT_TRUE(window.PulsanteAbilitato("zoomprec"));
    stack.Push(second);
    EXPECT_EQ(stack.Pop(), second); // the very object pushed
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_TRUE(window.PulsanteAbilitato("zoomprec"));
    EXPECT_TRUE(window.ComandoAbilitato("mnuZoomPrec"));
    EXPECT_EQ(stack.Pop(), first);
    EXPECT_FALSE(window.PulsanteAbilitato("zoomprec"));
    EXPECT_FALSE(window.ComandoAbilitato("mnuZoomPrec"));
    try {
        stack.Pop();
        FAIL() << "an empty history pops nothing";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_EQ(stack.Count(), 0);
}

TEST_F(Commands, SavedViewsComeBack) {
    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    auto layer = std::make_shared<map::LayerObj>();
    layer->setFile(folder.file("Italia/regioni"));
    window.map->Layers().Add(layer);
    window.map->setExtent(window.map->WholeExtent());
    const map::MapRectObj start = window.map->Extent();
    // The start view goes first; the loader then switches the command off itself.
    SalvaExtent();
    window.AbilitaPulsante("zoomprec", false);
    map::MapRectObj closer = start;
    closer.ScaleBy(0.5);
    SalvaExtent();
    EXPECT_TRUE(window.PulsanteAbilitato("zoomprec")) << "a push after the load enables it";
    window.map->setExtent(closer);
    ExtentPrecedente();
    EXPECT_EQ(window.map->Extent(), start);
    ExtentPrecedente();
    EXPECT_EQ(window.map->Extent(), start);
    EXPECT_FALSE(window.PulsanteAbilitato("zoomprec"));
}

TEST_F(Commands, EliminaEtichette) {
    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    for (const char* name : {"laghi", "fiumi"}) {
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(folder.file(QString("Italia/") + name));
        window.map->Layers().Add(layer);
        layer->setLabelField("LABEL");
        base::WriteTextLines(folder.file(QString("Supporto/") + name + ".ini"),
                            {QString("[") + name + "]", "LABEL=Arial^0^900^0^LABEL^"});
    }
    Utility& u = Utility::get();
    u.colTemiLabel.Add({"laghi"}, "1");
    u.colTemiLabel.Add({"fiumi"}, "2");
    u.intChiaveEtichetta = 2;

    EliminaEtichette("LAGHI");
    ASSERT_EQ(u.colTemiLabel.Count(), 1);
    EXPECT_EQ(u.colTemiLabel.Item(1).NomeTemaLabel, "fiumi");
    EXPECT_EQ(u.colTemiLabel.Key(1), "2");
    EXPECT_EQ(window.map->Layers("laghi").LabelField(), "dummy");
    EXPECT_FALSE(window.PulsanteAbilitato("nolabel")); // although fiumi still shows labels
    EXPECT_FALSE(window.ComandoAbilitato("mnuElimEtichette"));
    EXPECT_EQ(base::ProfileFile::load(folder.file("Supporto/laghi.ini")).value("laghi", "LABEL"),
              "*");

    // While a link is made the caller rewrites the file itself.
    u.bolJoinInCorso = true;
    EliminaEtichette("fiumi");
    EXPECT_EQ(u.colTemiLabel.Count(), 0);
    EXPECT_EQ(window.map->Layers("fiumi").LabelField(), "dummy");
    EXPECT_EQ(base::ProfileFile::load(folder.file("Supporto/fiumi.ini")).value("fiumi", "LABEL"),
              "Arial^0^900^0^LABEL^");

    // A layer that is not on the map: the record is updated, then the error comes.
    u.colTemiLabel.Add({"mari"}, "3");
    EXPECT_THROW(EliminaEtichette("mari"), AppError);
    EXPECT_EQ(u.colTemiLabel.Count(), 0);
}
