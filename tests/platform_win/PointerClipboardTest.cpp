#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/win/Clipboard.h"
#include "platform/win/Pointer.h"
#include "support/CoreApplication.h"

using namespace pdv::win;

namespace {
bool overrideIsWait() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}
} // namespace

TEST(Pointer, HourglassIsOneStateAndTheGuardRestoresWhatItFound) {
    ASSERT_FALSE(IsHourglass());
    SetHourglass();
    SetHourglass();
    EXPECT_TRUE(IsHourglass());
    EXPECT_TRUE(overrideIsWait());
    SetDefaultPointer(); // one call undoes any number of sets
    EXPECT_FALSE(IsHourglass());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    try {
        HourglassPointer busy;
        EXPECT_TRUE(overrideIsWait());
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(IsHourglass());

    SetHourglass();
    {
        HourglassPointer nested; // found the hourglass: leaves it on
    }
    EXPECT_TRUE(IsHourglass());
    SetDefaultPointer();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Pointer, AProcessWithoutWindowsKeepsTheStateAndTouchesNoCursor) {
    if (!pdvtest::WithoutGui()) {
        EXPECT_TRUE(pdvtest::RunWithoutGui());
        return;
    }
    // Here the application is a plain QCoreApplication, as in benchmarks and tools.
    ASSERT_FALSE(IsHourglass());
    for (int i = 0; i < 100; ++i) {
        SetHourglass();
        EXPECT_TRUE(IsHourglass());
        {
            HourglassPointer nested;
        }
        SetDefaultPointer();
        EXPECT_FALSE(IsHourglass());
        HourglassPointer busy;
    }
    EXPECT_FALSE(IsHourglass());
}

TEST(Clipboard, CarriesTextAndPictures) {
    SetClipboardText("Comunità montana");
    EXPECT_EQ(ClipboardText(), "Comunità montana");

    QImage chart(40, 30, QImage::Format_RGB32);
    chart.fill(QColor(0, 220, 0));
    SetClipboardImage(chart);
    const QImage back = ClipboardImage();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), chart.size());
    EXPECT_EQ(back.pixelColor(5, 5), QColor(0, 220, 0));

    ClearClipboard();
    EXPECT_TRUE(ClipboardImage().isNull());
    EXPECT_TRUE(ClipboardText().isEmpty());
}
