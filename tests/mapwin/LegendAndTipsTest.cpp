// The legend's events on the main window and the hover tips over the map.
#include <QAction>
#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "MapWinFixture.h"
#include "app/frmMain.h"
#include "classification/frmClassificazione.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "services/DatabaseAppoggio.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "support/ScriptedDialogs.h"
#include "support/WriteFaults.h"

using namespace pdv;

namespace {

class LegendEvents : public pdvtest::OnMainWindow {
protected:
    legend::LegendControl& legend() const { return *main_->MapLegend1; }
    map::MapControl& map() const { return *main_->MapMain; }
    void clickEntry(int index) {
        QTest::mouseClick(legend().viewport(), Qt::LeftButton, {},
                          legend().captionRect(index).center());
    }
    bool labelCommands(bool add, bool remove) const {
        return button("label").isEnabled() == add && main_->mnuInsEtichette->isEnabled() == add &&
               button("nolabel").isEnabled() == remove &&
               main_->mnuElimEtichette->isEnabled() == remove;
    }
};

} // namespace

TEST_F(LegendEvents, AClickMakesTheEntrysLayerActiveAndSetsTheCommands) {
    const int k = map().Layers().indexOf("province");
    map().Layers(k).setVisible(true);
    Utility& u = Utility::get();
    u.intChiaveEtichetta = 1;
    u.colTemiLabel.Add(TemaLabel{"province"}, "1");
    clickEntry(k);

    EXPECT_EQ(legend().ActiveEntry(), k);
    EXPECT_EQ(Legenda::get().TemaAttivo, "province");
    EXPECT_EQ(main_->intVoceAttiva, k);
    EXPECT_FALSE(main_->strVoceAttiva.contains('('));
    EXPECT_TRUE(ini::get().strPathDbf.endsWith("/Italia"));
    EXPECT_TRUE(labelCommands(true, true));
    EXPECT_TRUE(button("dbf").isEnabled());
    EXPECT_FALSE(main_->mnuElimJoin->isEnabled());

    // A hidden layer: the identify tool is released and no label command is offered.
    const int hidden = map().Layers().indexOf("comuni");
    map().Layers(hidden).setVisible(false);
    clickEntry(hidden);
    EXPECT_EQ(Legenda::get().TemaAttivo, "comuni");
    EXPECT_FALSE(button("info").isChecked());
    EXPECT_TRUE(labelCommands(false, false));
    EXPECT_TRUE(button("dbf").isEnabled());
}

TEST_F(LegendEvents, TheCheckBoxWritesTheVisibilityAndMarksTheProject) {
    const int k = map().Layers().indexOf("laghi");
    const bool was = map().Layers(k).Visible();
    QTest::mouseClick(legend().viewport(), Qt::LeftButton, {}, legend().checkBoxRect(k).center());
    EXPECT_EQ(map().Layers(k).Visible(), !was);
    EXPECT_EQ(iniValue("laghi", "VISIBILE"), was ? "0" : "-1");
    EXPECT_TRUE(Utility::get().bolProgettoModificato);
}

TEST_F(LegendEvents, ARebuildSelectsTheEntryOfTheSameCaptionAgain) {
    const int k = map().Layers().indexOf("fiumi");
    clickEntry(k);
    main_->strVoceAttiva = main_->strVoceAttiva.toLower();
    legend().setEntryActive(k, false);
    // The layer moves: its entry is found by its caption.
    map().Layers().MoveTo(k, 0);
    legend().RebuildEntries(QString(), {}, folder.file("dati/pendova.db"), QString(),
                            folder.path());
    EXPECT_EQ(legend().ActiveEntry(), 0);
    EXPECT_EQ(main_->intVoceAttiva, 0);

    // No entry of that caption: the layer commands go off.
    main_->strVoceAttiva = "nessun tema";
    legend().setEntryActive(0, false);
    legend().RebuildEntries(QString(), {}, folder.file("dati/pendova.db"), QString(),
                            folder.path());
    EXPECT_EQ(legend().ActiveEntry(), -1);
    EXPECT_FALSE(button("dbf").isEnabled());
    EXPECT_TRUE(labelCommands(false, false));
}

TEST_F(LegendEvents, ADoubleClickOpensTheLegendEditorOnTheLayer) {
    // The editor's preview control, registered beside the program as the build installs it.
    for (const char* name : {"libfennic.so", "controls.reg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(PENDOVA_PROGRAM_DIR "/") + QLatin1String(name),
                                folder.file(QLatin1String(name))));
    const int k = map().Layers().indexOf("parchi");
    QTest::mouseDClick(legend().viewport(), Qt::LeftButton, {}, legend().captionRect(k).center());
    EXPECT_EQ(Legenda::get().TemaAttivo, "parchi");
    ASSERT_TRUE(frmClassificazioneLoaded());
    EXPECT_EQ(frmClassificazione().lblTemaAttivo->text(), "PARCHI NAZIONALI");
    EXPECT_FALSE(ModPendova::get().bolEditorLegenda); // the opening ran to its end
    EXPECT_FALSE(main_->isEnabled());
    EXPECT_EQ(main_->MousePointer(), 0);
    Unload_frmClassificazione();
    pdvtest::processDeferredDeletes();
    EXPECT_TRUE(main_->isEnabled());
}

TEST_F(LegendEvents, ALinkedLayerOffersTheRemoveCommandWhichPutsThePristineTableBack) {
    const int k = map().Layers().indexOf("laghi");
    map().Layers(k).setVisible(true);
    const QString table = folder.file("Italia/laghi.dbf");
    QFile pristine(folder.file("originali/laghi.dbf"));
    ASSERT_TRUE(pristine.open(QIODevice::ReadOnly));
    const QByteArray original = pristine.readAll();
    {
        QFile joined(table);
        ASSERT_TRUE(joined.open(QIODevice::Append));
        joined.write("joined");
        auto db = DatabaseAppoggio::Apri();
        db->execute("INSERT INTO CAMPIJOIN VALUES ('LAGHI', 'X', 1, '/b')");
        db->execute("INSERT INTO LISTAJOIN VALUES ('/d','f.dbf','f.dbf','A','B','LAGHI')");
    }
    clickEntry(k);
    ASSERT_TRUE(main_->mnuElimJoin->isEnabled());

    main_->mnuElimJoin->trigger();
    EXPECT_FALSE(main_->mnuElimJoin->isEnabled());
    QFile restored(table);
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), original);
    EXPECT_TRUE(labelCommands(true, false));
    EXPECT_EQ(map().Layers(k).Name(), "laghi");

    // With the link gone, the entry no longer offers the command.
    clickEntry(k);
    EXPECT_FALSE(main_->mnuElimJoin->isEnabled());
}

namespace {

class HoverTips : public pdvtest::OnMainWindow {
protected:
    void SetUp() override {
        OnMainWindow::SetUp();
        main_->mnuTool_Click();
        ASSERT_TRUE(main_->bolTooltip);
        for (int i = 0; i < map().Layers().Count(); ++i)
            map().Layers(i).setVisible(false);
    }
    map::MapControl& map() const { return *main_->MapMain; }
    // The pointer comes to rest at a map pixel: one move, then one tick of the timer.
    void restAt(QPoint px) {
        const double t = map().twipsPerPixel();
        main_->MapMain_MouseMove(0, 0, px.x() * t, px.y() * t);
        EXPECT_EQ(main_->tmrToolTip->interval(), 100);
        main_->tmrToolTip_Timer();
    }
    QStringList rows() const {
        QStringList out;
        if (main_->picToolTip->isHidden())
            return out;
        for (size_t k = 0; k < main_->lbl_desc.size(); ++k)
            if (!main_->lbl_desc[k]->isHidden())
                out << main_->lbl_desc[k]->text() + ' ' + main_->lblToolTip[k]->text();
        return out;
    }
};

} // namespace

TEST_F(HoverTips, ARestingPointerNamesTheFeaturesOfTheKnownLayersInLayerOrder) {
    for (const char* name : {"comuni", "regioni", "province"})
        map().Layers(name).setVisible(true);
    const QPoint px = pixelInside("comuni", "Bologna");
    restAt(px);

    const QStringList shown = rows();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown.contains("COMUNE: Bologna"));
    EXPECT_TRUE(shown.contains("REGIONE: EMILIA ROMAGNA"));
    QStringList expected;
    for (int i = 0; i < map().Layers().Count(); ++i) {
        const QString n = map().Layers(i).Name();
        if (n == "comuni" || n == "regioni" || n == "province")
            expected << n;
    }
    const QStringList captions = {"COMUNE:", "REGIONE:", "PROVINCIA:"};
    const QStringList layers = {"comuni", "regioni", "province"};
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(shown[k].startsWith(captions[layers.indexOf(expected[k])])) << k;
    // Below the pointer by 290 twips, to its right.
    const QFrame& box = *main_->picToolTip;
    const double t = map().twipsPerPixel();
    EXPECT_NEAR(box.y(), map().y() + px.y() + 290 / t, 1.5);
    EXPECT_NEAR(box.x(), map().x() + px.x(), 1.5);
    EXPECT_EQ(main_->tmrToolTip->interval(), 0);
}

TEST_F(HoverTips, AMovingPointerShowsNothingUntilItRests) {
    map().Layers("comuni").setVisible(true);
    const QPoint px = pixelInside("comuni", "Bologna");
    const double t = map().twipsPerPixel();
    main_->MapMain_MouseMove(0, 0, px.x() * t, px.y() * t);
    main_->MapMain_MouseMove(0, 0, (px.x() + 1) * t, px.y() * t);
    main_->tmrToolTip_Timer();
    EXPECT_TRUE(rows().isEmpty());
    main_->tmrToolTip_Timer();
    EXPECT_EQ(rows(), QStringList{"COMUNE: Bologna"});

    // Over the legend the box goes; over the status bar it stays.
    main_->sbrMain_MouseMove();
    EXPECT_FALSE(main_->picToolTip->isHidden());
    main_->MapLegend1_MouseMove(-1, 0, 0, 0, 0);
    EXPECT_TRUE(main_->picToolTip->isHidden());
}

TEST_F(HoverTips, LeavingTheMapForTheToolBarOrForAWindowOverItHidesTheBox) {
    map().Layers("comuni").setVisible(true);
    const QPoint px = pixelInside("comuni", "Bologna");
    const auto enter = [](QWidget* w) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(w, &event);
    };
    // The pointer lands on a button of the tool bar: the box goes.
    restAt(px);
    ASSERT_FALSE(rows().isEmpty());
    enter(main_->tolMain);
    EXPECT_TRUE(rows().isEmpty());

    // The pointer leaves for the tool bar before it has rested: the wait ends without a box.
    const double t = map().twipsPerPixel();
    main_->MapMain_MouseMove(0, 0, px.x() * t, px.y() * t);
    enter(main_->tolMain);
    main_->tmrToolTip_Timer();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(main_->tmrToolTip->interval(), 0);

    // A window opened from the tool bar disables the main window: no box stays over the map.
    restAt(px);
    ASSERT_FALSE(rows().isEmpty());
    main_->setEnabled(false);
    EXPECT_TRUE(rows().isEmpty());
    main_->setEnabled(true);
}

TEST_F(HoverTips, WithARegionShownOnlyRegionalLayersCount) {
    map().Layers("comuni").setVisible(true);
    map().Layers("mari").setVisible(true);
    const QPoint px = pixelInside("comuni", "Bologna");
    {
        const QSignalBlocker block(main_->cboRegioni);
        main_->cboRegioni->setCurrentIndex(main_->cboRegioni->findText("EMILIA ROMAGNA"));
    }
    restAt(px);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(ini::get().bolModoRegionale);
}

TEST_F(HoverTips, ManyHitsShowTwelveRowsAndTheBoxOpensLeftNearTheEdge) {
    for (int i = 0; i < 14; ++i) {
        auto copy = std::make_shared<map::LayerObj>();
        copy->setFile(folder.file("Italia/regioni.shp"));
        map().Layers().Add(copy);
    }
    const QPoint inside = pixelInside("regioni", "UMBRIA");
    restAt(inside);
    EXPECT_EQ(rows().size(), 12);

    // A point of Umbria near the right edge of the map.
    map::MapRectObj view = map().Extent();
    const double shift = view.Width() * 0.45;
    view.setEdge1(view.Edge1() - shift);
    view.setEdge3(view.Edge3() - shift);
    map().setExtent(view);
    const QPoint right(inside.x() + int(map().width() * 0.45), inside.y());
    ASSERT_LT(right.x(), map().width());
    restAt(right);
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_NEAR(main_->picToolTip->x() + main_->picToolTip->width(), map().x() + right.x(), 1.5);
}

TEST_F(HoverTips, SwitchedOffTheMapHidesTheBox) {
    map().Layers("comuni").setVisible(true);
    restAt(pixelInside("comuni", "Bologna"));
    ASSERT_FALSE(rows().isEmpty());
    main_->mnuTool_Click();
    main_->MapMain_MouseMove(0, 0, 100, 100);
    EXPECT_TRUE(main_->picToolTip->isHidden());
}

TEST_F(LegendEvents, ASettingsFileOutOfReachIsReportedAndTheSwitchStands) {
    const int k = map().Layers().indexOf("laghi");
    const bool was = map().Layers(k).Visible();
    ASSERT_TRUE(QFile::remove(folder.file("Supporto/laghi.ini")));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    EXPECT_NO_THROW(QTest::mouseClick(legend().viewport(), Qt::LeftButton, {},
                                      legend().checkBoxRect(k).center()));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Critical);
    EXPECT_EQ(map().Layers(k).Visible(), !was);
}

TEST_F(LegendEvents, ATickOnAFullDiskIsReportedAndTheScreenShowsWhatTheFileHolds) {
    const int k = map().Layers().indexOf("laghi");
    QFile ini(folder.file("Supporto/laghi.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray old = ini.readAll();
    ini.close();
    const QStringList before = pdvtest::FilesIn(folder.file("Supporto"));
    const bool was = map().Layers(k).Visible();
    Utility::get().bolProgettoModificato = false;
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    {
        pdvtest::FailingWrites full;
        QTest::mouseClick(legend().viewport(), Qt::LeftButton, {},
                          legend().checkBoxRect(k).center());
    }
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Critical);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("laghi"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), old);
    EXPECT_EQ(pdvtest::FilesIn(folder.file("Supporto")), before);
    // The map and the legend show what the settings file still holds.
    EXPECT_EQ(map().Layers(k).Visible(), was);
    EXPECT_EQ(legend().EntryVisible(k), was);
    EXPECT_FALSE(Utility::get().bolProgettoModificato);
}

TEST_F(HoverTips, ValuesStandAfterTheWidestCaption) {
    // A larger font, as a user may set: "AUTOSTRADA:" is wider than the usual 1300 twips.
    QFont big = main_->picToolTip->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    main_->picToolTip->setFont(big);
    for (const char* name : {"comuni", "regioni", "province"})
        map().Layers(name).setVisible(true);
    restAt(pixelInside("comuni", "Bologna"));
    ASSERT_EQ(rows().size(), 3);

    const QFrame& box = *main_->picToolTip;
    int widestCaption = 0;
    for (int k = 0; k < 3; ++k)
        widestCaption = std::max(widestCaption, main_->lbl_desc[size_t(k)]->geometry().right());
    for (int k = 0; k < 3; ++k) {
        const QLabel& value = *main_->lblToolTip[size_t(k)];
        EXPECT_GT(value.x(), widestCaption) << k;
        EXPECT_EQ(value.x(), main_->lblToolTip[0]->x()) << k; // one column of values
        EXPECT_LE(value.geometry().right(), box.width()) << k;
    }
}
