#include <QImage>
#include <QPalette>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "shapecontrol/UserControl1.h"

using fennic::UserControl1;

namespace {

// At 96 dots per inch the shape lies at (6, 6), 58 x 22 pixels: columns 6..63, rows 6..27.
constexpr int L = 6, T = 6, R = 63, B = 27;

const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255),
    black(0, 0, 0);
constexpr quint32 Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

QImage paint(UserControl1& c) {
    return c.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor surface(const UserControl1& c) {
    return c.palette().color(QPalette::Active, QPalette::Button);
}

// A shape with a white opaque background, no fill and no border, changed by `setup`.
QImage paintWith(const std::function<void(UserControl1&)>& setup, UserControl1& c) {
    c.SetBackStyle(1);
    c.SetBackColor(White);
    c.SetFillStyle(1);
    c.SetBorderStyle(0);
    setup(c);
    return paint(c);
}

bool rowIsUniform(const QImage& img, int y) {
    for (int x = L + 1; x < R; ++x) {
        if (img.pixel(x, y) != img.pixel(L + 1, y))
            return false;
    }
    return true;
}

bool columnIsUniform(const QImage& img, int x) {
    for (int y = T + 1; y < B; ++y) {
        if (img.pixel(x, y) != img.pixel(x, T + 1))
            return false;
    }
    return true;
}

} // namespace

TEST(UserControl1Paint, ProbesOfFillAndBorderStyles) {
    struct Probe {
        QPoint at;
        QColor color; // invalid: the surface colour
    };
    struct Case {
        const char* name;
        std::function<void(UserControl1&)> setup;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"opaque background only",
         [](UserControl1&) {},
         {{{L, T}, white}, {{R, B}, white}, {{L - 1, T}, {}}, {{R + 1, B}, {}}}},
        {"solid fill covers the background",
         [](UserControl1& c) {
             c.SetFillColor(Red);
             c.SetFillStyle(0);
         },
         {{{L, T}, red}, {{30, 15}, red}, {{R, B}, red}, {{R + 1, 15}, {}}}},
        {"border is drawn over the fill",
         [](UserControl1& c) {
             c.SetFillColor(Red);
             c.SetFillStyle(0);
             c.SetBorderColor(Blue);
             c.SetBorderStyle(1);
         },
         {{{L, T}, blue}, {{R, B}, blue}, {{30, T}, blue}, {{L, 15}, blue}, {{L + 1, 15}, red}}},
        {"fill colour without a fill style shows nothing",
         [](UserControl1& c) { c.SetFillColor(Red); },
         {{{L, T}, white}, {{30, 15}, white}}},
        {"transparent background shows the surface",
         [](UserControl1& c) { c.SetBackStyle(0); },
         {{{30, 15}, {}}}},
        {"solid one-pixel border on the edge pixels",
         [](UserControl1& c) {
             c.SetBorderColor(Blue);
             c.SetBorderStyle(1);
         },
         {{{L, 15}, blue},
          {{R, 15}, blue},
          {{30, T}, blue},
          {{30, B}, blue},
          {{L + 1, 15}, white},
          {{L - 1, 15}, {}},
          {{R + 1, 15}, {}}}},
        {"wide solid border is centred on the edge",
         [](UserControl1& c) {
             c.SetBorderColor(Blue);
             c.SetBorderStyle(1);
             c.SetBorderWidth(3);
         },
         {{{L - 1, 15}, blue},
          {{L + 1, 15}, blue},
          {{L + 2, 15}, white},
          {{R + 1, 15}, blue},
          {{R - 2, 15}, white},
          {{30, T - 1}, blue},
          {{30, B + 1}, blue}}},
        {"inside solid border stays within the shape",
         [](UserControl1& c) {
             c.SetBorderColor(Blue);
             c.SetBorderStyle(6);
             c.SetBorderWidth(3);
         },
         {{{L - 1, 15}, {}},
          {{L, 15}, blue},
          {{L + 2, 15}, blue},
          {{L + 3, 15}, white},
          {{R - 2, 15}, blue},
          {{R + 1, 15}, {}}}},
        {"wide dashed border is drawn solid",
         [](UserControl1& c) {
             c.SetBorderColor(Blue);
             c.SetBorderStyle(2);
             c.SetBorderWidth(2);
         },
         {{{26, T}, blue}, {{27, T}, blue}, {{30, T}, blue}, {{35, T}, blue}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UserControl1 c;
        const QImage img = paintWith(k.setup, c);
        for (const Probe& p : k.probes) {
            const QColor expected = p.color.isValid() ? p.color : surface(c);
            EXPECT_EQ(QColor(img.pixel(p.at)), expected) << p.at.x() << "," << p.at.y();
        }
    }
}

TEST(UserControl1Paint, HatchesRunTheirWay) {
    UserControl1 c;
    const QImage hor = paintWith(
        [](UserControl1& k) {
            k.SetFillColor(0);
            k.SetFillStyle(2);
        },
        c);
    int lines = 0;
    for (int y = T + 1; y < B; ++y) {
        EXPECT_TRUE(rowIsUniform(hor, y)) << y;
        lines += QColor(hor.pixel(30, y)) == black;
    }
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 4); // one line in eight rows

    const QImage ver = paintWith([](UserControl1& k) { k.SetFillStyle(3); }, c);
    int columns = 0;
    for (int x = L + 1; x < R; ++x) {
        EXPECT_TRUE(columnIsUniform(ver, x)) << x;
        columns += QColor(ver.pixel(x, 15)) == black;
    }
    EXPECT_GE(columns, 6);
    EXPECT_LE(columns, 8);

    // Upward diagonal: a black pixel has its neighbour above-right black too.
    const QImage up = paintWith([](UserControl1& k) { k.SetFillStyle(4); }, c);
    const QImage down = paintWith([](UserControl1& k) { k.SetFillStyle(5); }, c);
    int rising = 0, falling = 0;
    for (int y = T + 2; y < B - 1; ++y) {
        for (int x = L + 2; x < R - 1; ++x) {
            if (QColor(up.pixel(x, y)) == black)
                rising += QColor(up.pixel(x + 1, y - 1)) == black ? 1 : -1;
            if (QColor(down.pixel(x, y)) == black)
                falling += QColor(down.pixel(x + 1, y + 1)) == black ? 1 : -1;
        }
    }
    EXPECT_GT(rising, 0);
    EXPECT_GT(falling, 0);
}

TEST(UserControl1Paint, DottedBorderAlternatesInRunsOfThree) {
    UserControl1 c;
    const QImage img = paintWith(
        [](UserControl1& k) {
            k.SetBorderColor(Blue);
            k.SetBorderStyle(3);
        },
        c);
    QString top;
    for (int x = L; x <= R; ++x)
        top += QColor(img.pixel(x, T)) == blue ? '#' : '.';
    EXPECT_TRUE(top.startsWith("###...###...")) << top.toStdString();
    EXPECT_EQ(QColor(img.pixel(L + 1, T + 1)), white);
}

TEST(UserControl1Paint, DesignValuesUseTheSystemColours) {
    UserControl1 c;
    QPalette p = c.palette();
    p.setColor(QPalette::Active, QPalette::Window, QColor(10, 20, 30));     // menu background
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(40, 50, 60)); // menu text
    p.setColor(QPalette::Active, QPalette::Button, QColor(70, 80, 90));     // button face
    c.setPalette(p);
    const QImage img = paint(c);
    EXPECT_EQ(QColor(img.pixel(30, 15)), QColor(10, 20, 30));
    EXPECT_EQ(QColor(img.pixel(L, 15)), QColor(40, 50, 60));
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(70, 80, 90));
}

TEST(UserControl1Paint, ResizingNeverMovesTheShape) {
    UserControl1 c;
    const QRect design = c.shapeRect();
    EXPECT_EQ(design, QRect(L, T, R - L + 1, B - T + 1));
    c.SetBorderColor(Blue);
    c.SetBackColor(White);

    c.resize(200, 100);
    EXPECT_EQ(c.shapeRect(), design);
    QImage img = paint(c);
    EXPECT_EQ(QColor(img.pixel(R, 15)), blue);
    EXPECT_EQ(QColor(img.pixel(R + 1, 15)), surface(c));
    EXPECT_EQ(QColor(img.pixel(150, 80)), surface(c));

    // Smaller than the shape: the shape is clipped, not shrunk.
    c.resize(40, 20);
    img = paint(c);
    EXPECT_EQ(img.size(), QSize(40, 20));
    EXPECT_EQ(QColor(img.pixel(L, 15)), blue);
    EXPECT_EQ(QColor(img.pixel(39, 15)), white);
    EXPECT_EQ(QColor(img.pixel(20, 19)), white);
}
