#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

#include "MapTestSupport.h"
#include "platform/map/EmfFormat.h"
#include "platform/map/EmfPlayer.h"
#include "support/WriteFaults.h"

using namespace pdv::map;
using namespace maptest;

namespace {

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.resize(300, 100);
        map.Layers().Add(NewLayer(WriteSquares(folder.path())));
        LayerObj& l = map.Layers(0);
        l.Symbol().Color = ColorInt(0, 0, 255);
        l.Symbol().OutlineColor = ColorInt(255, 0, 0);
        l.setLabelField("LABEL");
        l.setLabelHeight(15);
        l.setLabelColor(ColorInt(0, 128, 0));
    }
    std::uint32_t u32(const QByteArray& b, int at) {
        return qFromLittleEndian<std::uint32_t>(b.constData() + at);
    }
    pdvtest::TempProgramFolder folder;
    MapControl map;
};

} // namespace

TEST_F(PictureTest, BitmapIsTheViewAtTheScaleFactor) {
    const QString path = folder.file("mappa.bmp");
    map.SaveMapPicture(1, path, 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    f.close();
    const QImage img(path);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(600, 200));
    EXPECT_EQ(img.pixelColor(20, 20), Rgb(0, 0, 255));
    EXPECT_EQ(img.pixelColor(300, 100), Rgb(255, 255, 255)); // Beta's hole
}

TEST_F(PictureTest, APictureThatCannotBeMadeAtTheFactorRaises5022) {
    for (double factor : {0.0, -1.0, 500.0}) {
        try {
            map.SaveMapPicture(1, folder.file("x.bmp"), factor);
            ADD_FAILURE() << factor;
        } catch (const pdv::AppError& e) {
            EXPECT_EQ(e.number(), 5022) << factor;
        }
    }
    EXPECT_FALSE(QFile::exists(folder.file("x.bmp")));
    try {
        map.SaveMapPicture(1, folder.file("manca/x.bmp"), 1);
        ADD_FAILURE();
    } catch (const pdv::AppError& e) {
        EXPECT_NE(e.number(), 5022);
    }
}

// The preview's picture is read back at once and made again for every preview: it is not
// waited for on the disk, but a write that fails still fails.
TEST_F(PictureTest, AWorkPictureIsNotWaitedForOnTheDiskButStillChecked) {
    const QString path = folder.file("temp.emf");
    {
        pdvtest::FailingWrites failing(pdv::base::WriteFault::Stage::Sync, 0);
        map.SaveMapPicture(0, path, 1, true);
    }
    EXPECT_TRUE(QFile::exists(path));
    pdvtest::FailingWrites failing(pdv::base::WriteFault::Stage::Write, 100);
    try {
        map.SaveMapPicture(0, path, 1, true);
        ADD_FAILURE() << "a full disk is reported";
    } catch (const pdv::AppError& e) {
        EXPECT_EQ(e.number(), 75);
    }
}

TEST_F(PictureTest, APictureOnAFullDiskKeepsTheOldFile) {
    for (int format : {0, 1}) {
        const QString path = folder.file(format == 0 ? "mappa.emf" : "mappa.bmp");
        map.SaveMapPicture(format, path, 1);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        map.Layers(0).Symbol().Color = ColorInt(255, 255, 0); // another picture
        const QStringList before = pdvtest::FilesIn(folder.path());
        for (const auto& c : pdvtest::WriteFailureCases()) {
            SCOPED_TRACE(std::string(c.name) + (format == 0 ? " (metafile)" : " (bitmap)"));
            long error = 0;
            {
                pdvtest::FailingWrites failing(c.stage, c.freeBytes);
                try {
                    map.SaveMapPicture(format, path, 1);
                } catch (const pdv::AppError& e) {
                    error = e.number();
                }
            }
            EXPECT_EQ(error, 75);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), old);
            f.close();
            EXPECT_EQ(pdvtest::FilesIn(folder.path()), before);
        }
        map.Layers(0).Symbol().Color = ColorInt(0, 0, 255);
    }
}

TEST_F(PictureTest, MetafileHasAWellFormedHeaderAndRecords) {
    const QString path = folder.file("mappa.emf");
    map.SaveMapPicture(0, path, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_GE(b.size(), 108);
    EXPECT_EQ(u32(b, 0), emf::EMR_HEADER);
    EXPECT_EQ(u32(b, 40), 0x464D4520u);                                   // " EMF"
    EXPECT_EQ(u32(b, 48), std::uint32_t(b.size()));                       // bytes
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(b.constData() + 16), 299);  // bounds right
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(b.constData() + 32), 7938); // 300 px in .01 mm

    // Every record a multiple of 4 long, the count as the header says, EOF last.
    const EmfPlayer player = EmfPlayer::fromData(b);
    EXPECT_EQ(player.records().size(), size_t(u32(b, 52)));
    QSet<std::uint32_t> types;
    for (const auto& r : player.records()) {
        EXPECT_EQ(r.size % 4, 0u);
        types.insert(r.type);
    }
    EXPECT_EQ(player.records().back().type, emf::EMR_EOF);
    EXPECT_EQ(player.records().back().size, 20u);
    for (std::uint32_t t : {emf::EMR_CREATEBRUSHINDIRECT, emf::EMR_CREATEPEN, emf::EMR_SELECTOBJECT,
                            emf::EMR_POLYGON16, emf::EMR_POLYPOLYGON16,
                            emf::EMR_EXTCREATEFONTINDIRECTW, emf::EMR_EXTTEXTOUTW})
        EXPECT_TRUE(types.contains(t)) << t;
}

TEST_F(PictureTest, ThePlayerDrawsTheMetafileBack) {
    const QString path = folder.file("mappa.emf");
    map.SaveMapPicture(0, path, 1);
    const EmfPlayer player = EmfPlayer::fromFile(path);
    QImage img(600, 200, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    player.play(p, QRectF(0, 0, 600, 200));
    p.end();
    EXPECT_EQ(img.pixelColor(20, 20), Rgb(0, 0, 255));
    EXPECT_EQ(img.pixelColor(300, 100), Rgb(255, 255, 255)); // hole
    int green = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 40; x < 160; ++x)
            green += img.pixelColor(x, y).green() > 90 && img.pixelColor(x, y).red() < 60 &&
                     img.pixelColor(x, y).blue() < 60;
    EXPECT_GT(green, 10); // the label "Alfa"
    EXPECT_THROW(EmfPlayer::fromData("not a metafile at all, not even close......"), pdv::AppError);
}

TEST_F(PictureTest, ThePlayerTrustsNoCountOfADamagedFile) {
    const QString path = folder.file("mappa.emf");
    map.SaveMapPicture(0, path, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    // The header, one polygon that claims two billion points but holds three, the end.
    QByteArray bad = good.left(int(u32(good, 4)));
    auto put = [&bad](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        bad.append(b, 4);
    };
    put(emf::EMR_POLYGON16);
    put(40);
    for (int i = 0; i < 4; ++i)
        put(0);
    put(0x7FFFFFFF);
    for (std::uint32_t v : {0x00000000u, 0x0000000Au, 0x000A000Au})
        put(v);
    bad.append(good.right(20));
    const EmfPlayer player = EmfPlayer::fromData(bad);
    // The records stand as the file holds them, the polygon with the size it really has.
    ASSERT_EQ(player.records().size(), 3u);
    EXPECT_EQ(player.records()[0].type, emf::EMR_HEADER);
    EXPECT_EQ(player.records()[1].type, emf::EMR_POLYGON16);
    EXPECT_EQ(player.records()[1].size, 40u);
    EXPECT_EQ(player.records()[1].offset, u32(good, 4));
    EXPECT_EQ(player.records()[2].type, emf::EMR_EOF);
    // Playing it draws the three points it holds and reads nothing beyond the record.
    QImage img(30, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    player.play(p, QRectF(0, 0, 30, 10));
    p.end();
    EXPECT_FALSE(img.isNull());
}

TEST_F(PictureTest, FoldersAndTheMetafileAreFoundInEitherCase) {
    ASSERT_TRUE(QDir(folder.path()).mkpath("Supporto"));
    map.SaveMapPicture(0, folder.path() + "\\supporto\\temp.emf", 1);
    EXPECT_TRUE(QFile::exists(folder.file("Supporto/temp.emf")));
    EXPECT_EQ(EmfPlayer::fromFile(folder.path() + "\\Supporto\\Temp.emf").records().back().type,
              emf::EMR_EOF);
}

// Another program reads the metafile as we mean it: LibreOffice turns it into a picture that
// shows the squares' fill, their hole and the label where our own player draws them.
TEST_F(PictureTest, LibreOfficeReadsTheMetafile) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the metafile is checked by our "
                        "own player only";
    const QString path = folder.file("mappa.emf");
    map.SaveMapPicture(0, path, 1);
    QProcess convert;
    convert.setWorkingDirectory(folder.path());
    convert.start(soffice, {"-env:UserInstallation=file://" + folder.path() + "/lo-profile",
                            "--headless", "--convert-to", "png", "--outdir", folder.path(), path});
    ASSERT_TRUE(convert.waitForFinished(120000)) << "LibreOffice did not finish";
    const QImage img(folder.file("mappa.png"));
    ASSERT_FALSE(img.isNull()) << convert.readAllStandardError().toStdString();
    // LibreOffice sets the picture on a page: find it by what is not paper.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 0 && (c.red() < 230 || c.green() < 230 || c.blue() < 230))
                box |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(box.isEmpty());
    // The picture keeps the map's proportions (300 x 100).
    EXPECT_NEAR(double(box.width()) / box.height(), 3.0, 0.15);
    auto at = [&box, &img](double fx, double fy) {
        return img.pixelColor(box.left() + int(fx * (box.width() - 1)),
                              box.top() + int(fy * (box.height() - 1)));
    };
    const QColor fill = at(20.0 / 600, 20.0 / 200);
    EXPECT_LT(fill.red(), 60);
    EXPECT_LT(fill.green(), 60);
    EXPECT_GT(fill.blue(), 200);
    const QColor hole = at(0.5, 0.5); // Beta's hole
    EXPECT_GT(hole.red(), 200);
    EXPECT_GT(hole.green(), 200);
    EXPECT_GT(hole.blue(), 200);
    int green = 0;
    for (int y = box.top() + box.height() * 3 / 10; y < box.top() + box.height() * 7 / 10; ++y)
        for (int x = box.left() + box.width() / 15; x < box.left() + box.width() * 4 / 15; ++x) {
            const QColor c = img.pixelColor(x, y);
            green += c.green() > 90 && c.red() < 60 && c.blue() < 60;
        }
    EXPECT_GT(green, 3); // the label "Alfa"
}
