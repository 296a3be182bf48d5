#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/win/WindowPixels.h"

namespace {

class Painted : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::red);
        painter.fillRect(QRect(width() - 10, height() - 10, 10, 10), Qt::blue);
    }
};

// A window whose pixels were asked for ahead shows what it paints, to its last corner, and
// a child widget is left alone.
TEST(WindowPixels, AWindowPreparedAheadShowsWhatItPaints) {
    Painted window;
    window.resize(900, 700);
    window.winId();
    pdv::win::PrepareWindowPixels(window);
    auto* child = new QWidget(&window);
    pdv::win::PrepareWindowPixels(*child);
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    QBackingStore* store = window.backingStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->size(), QSize(900, 700));
    // What the display is given.
    const QPaintDevice* device = store->paintDevice();
    ASSERT_TRUE(device && device->devType() == QInternal::Image);
    const auto* pixels = static_cast<const QImage*>(device);
    ASSERT_EQ(pixels->size(), QSize(900, 700));
    EXPECT_EQ(pixels->pixel(450, 350), qRgb(255, 0, 0));
    EXPECT_EQ(pixels->pixel(895, 695), qRgb(0, 0, 255));
    const QImage shown = window.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(900, 700));
    EXPECT_EQ(shown.pixel(450, 350), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(895, 695), qRgb(0, 0, 255));
}

} // namespace
