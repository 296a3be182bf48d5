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

} // namespace
