#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "shapecontrol/UserControl1.h"

using fennic::PropertyBag;
using fennic::UserControl1;

namespace {

// Records every event the control raises, with its arguments, in order.
struct EventLog {
    explicit EventLog(UserControl1& c) {
        QObject::connect(&c, &UserControl1::Click, &context, [this] { events << "Click"; });
        QObject::connect(&c, &UserControl1::DblClick, &context, [this] { events << "DblClick"; });
        QObject::connect(&c, &UserControl1::KeyDown, &context, [this](qint16& k, qint16& s) {
            events << QString("KeyDown %1 %2").arg(k).arg(s);
        });
        QObject::connect(&c, &UserControl1::KeyPress, &context,
                         [this](qint16& k) { events << QString("KeyPress %1").arg(k); });
        QObject::connect(&c, &UserControl1::KeyUp, &context, [this](qint16& k, qint16& s) {
            events << QString("KeyUp %1 %2").arg(k).arg(s);
        });
        auto mouse = [this](const char* name) {
            return [this, name](qint16& b, qint16& s, float& x, float& y) {
                events << QString("%1 %2 %3 %4 %5").arg(name).arg(b).arg(s).arg(x).arg(y);
            };
        };
        QObject::connect(&c, &UserControl1::MouseDown, &context, mouse("MouseDown"));
        QObject::connect(&c, &UserControl1::MouseMove, &context, mouse("MouseMove"));
        QObject::connect(&c, &UserControl1::MouseUp, &context, mouse("MouseUp"));
    }
    QStringList events;
    // Ends the connections with the log, so that a control that outlives it logs nowhere.
    QObject context;
};

// A container that sees the keys the control passes on.
class KeyContainer : public QWidget {
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys << e->text(); }
};

// A move with no button held, as the pointer passing over the control gives.
void moveOver(QWidget* w, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

TEST(UserControl1Events, MouseEventsCarryButtonShiftAndTwips) {
    UserControl1 c;
    EventLog log(c);
    // 15 and 30 pixels at 96 dots per inch are 225 and 450 twips.
    QTest::mouseClick(&c, Qt::LeftButton, Qt::ShiftModifier, QPoint(15, 30));
    QTest::mouseClick(&c, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(3, 4));
    QTest::mouseClick(&c, Qt::MiddleButton, Qt::NoModifier, QPoint(3, 4));
    moveOver(&c, QPoint(30, 15));
    QTest::mousePress(&c, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseMove(&c, QPoint(2, 2)); // with the button held
    QTest::mouseRelease(&c, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(log.events, QStringList({
                              "MouseDown 1 1 225 450",
                              "MouseUp 1 1 225 450",
                              "Click",
                              "MouseDown 2 6 45 60",
                              "MouseUp 2 6 45 60",
                              "Click",
                              "MouseDown 4 0 45 60",
                              "MouseUp 4 0 45 60",
                              "MouseMove 0 0 450 225",
                              "MouseDown 1 0 15 15",
                              "MouseMove 1 0 30 30",
                              "MouseUp 1 0 30 30",
                              "Click",
                          }));
}

TEST(UserControl1Events, DoubleClickReplacesTheSecondPressAndMakesNoSecondClick) {
    UserControl1 c;
    EventLog log(c);
    QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseDClick(&c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(log.events, QStringList({"MouseDown 1 0 150 150", "MouseUp 1 0 150 150", "Click",
                                       "DblClick", "MouseUp 1 0 150 150"}));
}

TEST(UserControl1Events, KeysCarryVirtualKeyCodesShiftAndAnsiCodes) {
    UserControl1 c;
    EventLog log(c);
    QTest::keyClick(&c, 'A', Qt::ShiftModifier);
    QTest::keyClick(&c, Qt::Key_F5);
    QTest::keyClick(&c, Qt::Key_Return);
    QTest::keyClick(&c, Qt::Key_5, Qt::KeypadModifier);
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier, QString(QChar(0x20AC)));
    QApplication::sendEvent(&c, &euro);
    EXPECT_EQ(log.events, QStringList({
                              "KeyDown 16 1", "KeyDown 65 1", "KeyPress 65", "KeyUp 65 1",
                              "KeyUp 16 0",                   // the Shift key itself
                              "KeyDown 116 0", "KeyUp 116 0", // F5 types no character
                              "KeyDown 13 0", "KeyPress 13", "KeyUp 13 0", "KeyDown 101 0",
                              "KeyPress 53", "KeyUp 101 0",   // keypad 5
                              "KeyDown 69 4", "KeyPress 128", // € in Windows-1252
                          }));
}

TEST(UserControl1Events, HandlerChangesToArgumentsReachTheSurface) {
    UserControl1 c;
    QObject::connect(&c, &UserControl1::KeyPress, [](qint16& k) { k = 0; });
    QObject::connect(&c, &UserControl1::KeyDown, [](qint16& k, qint16& s) {
        k = 40;
        s = 2;
    });
    QObject::connect(&c, &UserControl1::MouseDown, [](qint16& b, qint16& s, float& x, float& y) {
        b = 2;
        s = 4;
        x = 1.5f;
        y = -2;
    });
    qint16 ascii = 65;
    c.UserControl_KeyPress(ascii);
    EXPECT_EQ(ascii, 0);
    qint16 code = 65, shift = 0;
    c.UserControl_KeyDown(code, shift);
    EXPECT_EQ(code, 40);
    EXPECT_EQ(shift, 2);
    qint16 button = 1;
    float x = 10, y = 20;
    c.UserControl_MouseDown(button, shift, x, y);
    EXPECT_EQ(button, 2);
    EXPECT_EQ(shift, 4);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
}

TEST(UserControl1Events, AKeyCancelledByTheHandlerIsNotPassedToTheContainer) {
    KeyContainer box;
    auto* c = new UserControl1(&box);
    QTest::keyClick(c, 'x');
    EXPECT_EQ(box.keys, QStringList({"x"}));
    QObject::connect(c, &UserControl1::KeyPress, [](qint16& k) {
        if (k == 'y')
            k = 0;
    });
    QTest::keyClick(c, 'y');
    QTest::keyClick(c, 'z');
    EXPECT_EQ(box.keys, QStringList({"x", "z"}));
}

TEST(UserControl1Events, NoEventWhileDisabled) {
    QWidget box;
    UserControl1 set(&box);
    set.SetEnabled(false);
    UserControl1 loaded(&box);
    loaded.ReadProperties(PropertyBag()); // Enabled defaults to False
    for (UserControl1* c : {&set, &loaded}) {
        EventLog log(*c);
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        moveOver(c, QPoint(20, 20));
        QTest::keyClick(c, 'a');
        EXPECT_TRUE(log.events.isEmpty()) << log.events.join(", ").toStdString();
    }
    set.SetEnabled(true);
    EventLog log(set);
    QTest::mouseClick(&set, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(log.events.contains("Click"));
}
