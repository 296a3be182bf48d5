#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/win/SvgIcon.h"

static void initIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace {

// The tool bars' icons draw as Qt draws an SVG icon, and grey out when their button is
// disabled; asked again, they give the same picture.
TEST(SvgIcon, DrawsAsQtAndGreysOutWhenDisabled) {
    initIcons();
    const QString path = QStringLiteral(":/icons/apri.svg");
    const QIcon ours = pdv::win::SvgIcon(path);
    const QIcon qt(path);
    for (const int side : {16, 24, 32}) {
        SCOPED_TRACE(side);
        const QImage normal = ours.pixmap(QSize(side, side)).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(normal, qt.pixmap(QSize(side, side))
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const QImage disabled = ours.pixmap(QSize(side, side), QIcon::Disabled).toImage();
        EXPECT_EQ(disabled.size(), normal.size());
        EXPECT_NE(disabled.convertToFormat(QImage::Format_ARGB32_Premultiplied), normal);
        EXPECT_EQ(ours.pixmap(QSize(side, side), QIcon::Disabled).toImage(), disabled);
    }
    EXPECT_TRUE(pdv::win::SvgIcon(QStringLiteral(":/icons/nessuna.svg")).pixmap(16, 16).isNull());
}

// The pictures drawn ahead on their own thread are the ones the icon would draw itself, at the
// size asked for, and the icon takes them once they are there.
TEST(SvgIcon, PicturesDrawnAheadAreTheIconsOwn) {
    initIcons();
    const QString path = QStringLiteral(":/icons/salva.svg");
    const QImage own = QIcon(path).pixmap(QSize(20, 20)).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    pdv::win::DisegnaIconeInAnticipo(QStringLiteral(":/icons"), QSize(20, 20));
    pdv::win::DisegnaIconeInAnticipo(QStringLiteral(":/icons"), QSize(20, 20)); // once only
    for (int tries = 0; tries < 2; ++tries) {
        const QImage ahead = pdv::win::SvgIcon(path).pixmap(QSize(20, 20)).toImage();
        EXPECT_EQ(ahead.convertToFormat(QImage::Format_ARGB32_Premultiplied), own);
    }
}

// Pictures asked ahead later, for files of other folders and at another size, are drawn too
// and are the icons' own: the picture and the size it fits in.
TEST(SvgIcon, PicturesAskedAheadInTurnAreTheIconsOwn) {
    initIcons();
    pdv::win::DisegnaIconeInAnticipo(QStringLiteral(":/icons"), QSize(20, 20));
    const QStringList files = {QStringLiteral(":/icons/stampa.svg"),
                               QStringLiteral(":/icons/uscita.svg")};
    pdv::win::DisegnaIconeInAnticipo(files, QSize(24, 24));
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QIcon qt(path);
        const QIcon ours = pdv::win::SvgIcon(path);
        EXPECT_EQ(ours.actualSize(QSize(24, 24)), qt.actualSize(QSize(24, 24)));
        EXPECT_EQ(ours.pixmap(QSize(24, 24))
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  qt.pixmap(QSize(24, 24))
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

} // namespace
