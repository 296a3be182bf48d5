// What the map gives out: labels written into the settings file and drawn, and the picture
// exported as a bitmap or a metafile.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

#include "MainWindowFixture.h"
#include "MapWinFixture.h"
#include "app/frmLabelProperties.h"
#include "app/frmMain.h"
#include "platform/map/MapControl.h"
#include "services/Legenda.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using win::MsgBoxResult;

namespace {

class MapOutput : public pdvtest::OnMainWindow {
protected:
    map::MapControl& map() const { return *main_->MapMain; }
    int redPixels() const {
        const QImage img = map().picture();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80 &&
                    qBlue(img.pixel(x, y)) < 80)
                    ++n;
        return n;
    }
    QByteArray bytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

quint32 u32(const QByteArray& b, int offset) {
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

} // namespace

TEST_F(MapOutput, ALabelFromTheToolBarIsWrittenAndDrawn) {
    const int k = map().Layers().indexOf("regioni");
    main_->MapLegend1->setEntryActive(k, true);
    Legenda::get().TemaAttivo = "regioni";
    map().Layers("regioni").setVisible(true);
    const auto found = map().Layers("regioni").Find("LABEL = 'UMBRIA'");
    ASSERT_TRUE(found);
    map().setExtent(found->ShapeExtent());
    const int before = redPixels();

    button("label").trigger();
    ASSERT_TRUE(frmLabelPropertiesLoaded());
    class frmLabelProperties& d = frmLabelProperties();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(main_->isEnabled());
    d.txtLabelHeight->setText("40");
    d.txtRotation->setText("15");
    d.dlgFontColore.Color = 255;
    d.cmdOk->click();
    pdvtest::processDeferredDeletes();

    EXPECT_TRUE(main_->isEnabled());
    EXPECT_EQ(iniValue("regioni", "LABEL"), "Arial^15^10000^255^LABEL^");
    EXPECT_EQ(map().Layers("regioni").LabelField(), "LABEL");
    EXPECT_GT(redPixels(), before + 50);
    EXPECT_TRUE(button("nolabel").isEnabled());

    // Removing them takes them off the map and out of the file.
    button("nolabel").trigger();
    EXPECT_EQ(iniValue("regioni", "LABEL"), "*");
    EXPECT_LE(redPixels(), before);
}

TEST_F(MapOutput, TheMenuOpensTheLabelDialogWithTheMainWindowEnabled) {
    main_->mnuInsEtichette->trigger();
    ASSERT_TRUE(frmLabelPropertiesLoaded());
    EXPECT_TRUE(main_->isEnabled());
    frmLabelProperties().close();
    EXPECT_TRUE(main_->isEnabled());
}

TEST_F(MapOutput, TheExportWritesABitmapAndAMetafile) {
    pdvtest::ScriptedDialogs dialogs;
    const QString bmp = folder.file("mappa");
    const QString emf = folder.file("mappa.bmp");
    dialogs->answerFile(bmp, 1).answerFile(emf, 2);
    main_->mnuEsportaMappa->trigger();
    button("esporta").trigger();

    ASSERT_EQ(dialogs.calls().size(), 2);
    const win::FileDialogOptions& o = dialogs.calls()[0].file;
    EXPECT_EQ(o.title, "Esporta mappa");
    EXPECT_EQ(o.filter, "Formato bmp (*.bmp)|*.bmp|Formato emf(*.emf)|*.emf");
    EXPECT_EQ(o.filterIndex, 1);
    EXPECT_TRUE(o.cancelError);

    // "mappa" gains the extension; "mappa.bmp" saved as a metafile becomes "mappa.emf".
    const QImage image(folder.file("mappa.bmp"), "bmp");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), map().width() * 3);
    EXPECT_EQ(image.height(), map().height() * 3);
    const QByteArray meta = bytes(folder.file("mappa.emf"));
    ASSERT_GT(meta.size(), 88);
    EXPECT_EQ(u32(meta, 0), 1u);           // the header record
    EXPECT_EQ(u32(meta, 40), 0x464D4520u); // " EMF"
    EXPECT_EQ(u32(meta, 48), quint32(meta.size()));
}

TEST_F(MapOutput, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
    const QString target = folder.file("vista.bmp");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();

    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile(folder.file("vista.emf"), 1)
        .answerMsgBox(MsgBoxResult::Cancel)
        .answerFile(target, 1)
        .answerMsgBox(MsgBoxResult::Ok);
    main_->mnuEsportaMappa->trigger();

    ASSERT_EQ(dialogs.calls().size(), 4);
    EXPECT_EQ(dialogs.calls()[1].text,
              "Il file " + target + " è già esistente. Sostituire il file?");
    EXPECT_EQ(dialogs.calls()[1].buttons, win::MsgBoxButtons::OkCancel);
    EXPECT_EQ(dialogs.calls()[1].icon, win::MsgBoxIcon::Exclamation);
    // The dialog opens again on the bare name of the target.
    EXPECT_EQ(dialogs.calls()[2].file.fileName, "vista.bmp");
    EXPECT_FALSE(QImage(target, "bmp").isNull());
}

TEST_F(MapOutput, ACancelEndsTheExportQuietly) {
    pdvtest::ScriptedDialogs dialogs;
    dialogs->cancelFile().cancelFile();
    main_->mnuEsportaMappa->trigger();
    button("esporta").trigger();
    EXPECT_EQ(dialogs.calls().size(), 2);
}

TEST_F(MapOutput, APictureTooLargeIsTriedOnceMoreAtTwiceTheResolution) {
    // At three times this width the picture would pass the largest side a bitmap may have.
    map().resize(12000, 20);
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile(folder.file("largo.bmp"), 1);
    button("esporta").trigger();
    const QImage image(folder.file("largo.bmp"), "bmp");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 24000);
}

TEST(MapExportPath, OnlyAPictureExtensionIsReplaced) {
    const struct {
        const char* chosen;
        int filter;
        const char* path;
    } cases[] = {
        {"/tmp/mappa", 1, "/tmp/mappa.bmp"},
        {"/tmp/mappa", 2, "/tmp/mappa.emf"},
        {"/tmp/mappa.emf", 1, "/tmp/mappa.bmp"},
        {"/tmp/mappa.BMP", 2, "/tmp/mappa.emf"},
        {"/tmp/m.bmp", 1, "/tmp/m.bmp"},
        {"/tmp/carta.png", 1, "/tmp/carta.png.bmp"},
        {"/tmp/italia.2024", 2, "/tmp/italia.2024.emf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmMain::PercorsoEsportazione(c.chosen, c.filter), QString(c.path)) << c.chosen;
}

TEST_F(MapOutput, AnExportThatCannotBeWrittenSaysSoOnBothRoutes) {
    // A folder that is a file: nothing can be written under it.
    QFile blocker(folder.file("carta"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile(folder.file("carta/mappa"), 1)
        .answerMsgBox(MsgBoxResult::Ok)
        .answerFile(folder.file("carta/mappa"), 2)
        .answerMsgBox(MsgBoxResult::Ok);
    main_->mnuEsportaMappa->trigger();
    button("esporta").trigger();

    ASSERT_EQ(dialogs.calls().size(), 4);
    for (int k : {1, 3}) {
        EXPECT_TRUE(dialogs.calls()[k].text.contains(folder.file("carta/mappa."))) << k;
        EXPECT_EQ(dialogs.calls()[k].icon, win::MsgBoxIcon::Critical);
        EXPECT_EQ(dialogs.calls()[k].title, "Pendova");
    }
}
