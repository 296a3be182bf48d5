#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QStyleFactory>
#include <QStyleOption>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/win/StileFinestre.h"

namespace {

using pdv::win::StileFinestre;

QImage Disegna(QSize size, const std::function<void(QPainter&)>& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 90));
    QPainter painter(&image);
    draw(painter);
    return image;
}

// The first pixel where two pictures of one size differ, for the message of a failure.
QString PrimaDifferenza(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1,%2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
    return {};
}

struct Stili {
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    StileFinestre nostro{QStyleFactory::create(QStringLiteral("Fusion"))};
};

QStyleOptionHeaderV2 Sezione(const Stili& stili, QRect rect, Qt::Orientation orientation,
                             QStyleOptionHeader::SectionPosition position) {
    QStyleOptionHeaderV2 o;
    o.rect = rect;
    o.orientation = orientation;
    o.position = position;
    o.state = QStyle::State_Enabled | QStyle::State_Raised;
    o.palette = stili.fusion->standardPalette();
    return o;
}

// A column or row header is the Fusion style's to the pixel, in each place a section can
// have, as the target of a section dragged, and under a palette of a gradient.
TEST(StileFinestre, AHeaderSectionLooksAsTheFusionStyleDrawsIt) {
    struct Caso {
        const char* nome;
        QSize size;
        Qt::Orientation orientation;
        QStyleOptionHeader::SectionPosition position;
        bool bersaglio;
        bool gradiente;
    };
    const Caso casi[] = {
        {"first", {180, 24}, Qt::Horizontal, QStyleOptionHeader::Beginning, false, false},
        {"middle", {97, 24}, Qt::Horizontal, QStyleOptionHeader::Middle, false, false},
        {"last", {240, 24}, Qt::Horizontal, QStyleOptionHeader::End, false, false},
        {"only", {300, 30}, Qt::Horizontal, QStyleOptionHeader::OnlyOneSection, false, false},
        {"row", {25, 20}, Qt::Vertical, QStyleOptionHeader::Middle, false, false},
        {"drag target", {130, 24}, Qt::Horizontal, QStyleOptionHeader::Middle, true, false},
        {"gradient", {150, 26}, Qt::Horizontal, QStyleOptionHeader::Middle, false, true},
    };
    Stili stili;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QStyleOptionHeaderV2 o =
            Sezione(stili, QRect(QPoint(5, 3), c.size), c.orientation, c.position);
        o.isSectionDragTarget = c.bersaglio;
        if (c.gradiente) {
            QLinearGradient g(0, 0, 0, 1);
            g.setColorAt(0, Qt::yellow);
            g.setColorAt(1, Qt::darkGreen);
            o.palette.setBrush(QPalette::Window, g);
        }
        const auto disegna = [&](const QStyle& style) {
            return Disegna(c.size + QSize(10, 6), [&](QPainter& p) {
                // As a header view sets it for each section.
                p.setBrushOrigin(o.rect.topLeft());
                style.drawControl(QStyle::CE_HeaderSection, &o, &p);
            });
        };
        const QImage atteso = disegna(*stili.fusion);
        const QImage nostro = disegna(stili.nostro);
        EXPECT_TRUE(nostro == atteso) << PrimaDifferenza(nostro, atteso).toStdString();
    }
}

struct CasoBarra {
    const char* nome;
    QSize size;
    Qt::Orientation orientation;
    QStyle::State state;
    QStyle::SubControls active;
    Qt::LayoutDirection direction;
    int massimo = 300;
};

QStyleOptionSlider OpzioniBarra(const CasoBarra& c, const QPalette& palette) {
    QStyleOptionSlider o;
    o.rect = QRect(QPoint(0, 0), c.size);
    o.orientation = c.orientation;
    o.state = c.state;
    if (c.orientation == Qt::Horizontal)
        o.state |= QStyle::State_Horizontal;
    o.activeSubControls = c.active;
    o.subControls = QStyle::SC_All;
    o.direction = c.direction;
    o.minimum = 0;
    o.maximum = c.massimo;
    o.sliderPosition = o.sliderValue = std::min(120, c.massimo);
    o.pageStep = 90;
    o.singleStep = 1;
    o.palette = palette;
    return o;
}

// A scroll bar is the Fusion style's to the pixel: long and short, across and down, pressed,
// hovered, disabled and right to left.
TEST(StileFinestre, AScrollBarLooksAsTheFusionStyleDrawsIt) {
    const QStyle::State on = QStyle::State_Enabled;
    const CasoBarra casi[] = {
        {"down, long", {16, 700}, Qt::Vertical, on, QStyle::SC_None, Qt::LeftToRight},
        {"across, long", {530, 16}, Qt::Horizontal, on, QStyle::SC_None, Qt::LeftToRight},
        {"down, short", {16, 60}, Qt::Vertical, on, QStyle::SC_None, Qt::LeftToRight},
        {"nothing to scroll", {16, 500}, Qt::Vertical, on, QStyle::SC_None, Qt::LeftToRight, 0},
        {"shorter than its arrows", {16, 24}, Qt::Vertical, on, QStyle::SC_None, Qt::LeftToRight},
        {"slider hovered",
         {16, 400},
         Qt::Vertical,
         on | QStyle::State_MouseOver,
         QStyle::SC_ScrollBarSlider,
         Qt::LeftToRight},
        {"slider pressed",
         {400, 16},
         Qt::Horizontal,
         on | QStyle::State_Sunken,
         QStyle::SC_ScrollBarSlider,
         Qt::LeftToRight},
        {"arrow pressed",
         {16, 400},
         Qt::Vertical,
         on | QStyle::State_Sunken,
         QStyle::SC_ScrollBarAddLine,
         Qt::LeftToRight},
        {"arrow hovered",
         {400, 16},
         Qt::Horizontal,
         on | QStyle::State_MouseOver,
         QStyle::SC_ScrollBarSubLine,
         Qt::LeftToRight},
        {"disabled",
         {300, 16},
         Qt::Horizontal,
         QStyle::State_None,
         QStyle::SC_None,
         Qt::LeftToRight},
        {"right to left",
         {300, 16},
         Qt::Horizontal,
         on,
         QStyle::SC_ScrollBarAddLine,
         Qt::RightToLeft},
    };
    Stili stili;
    for (const CasoBarra& c : casi) {
        SCOPED_TRACE(c.nome);
        const QStyleOptionSlider o = OpzioniBarra(c, stili.fusion->standardPalette());
        const auto disegna = [&](const QStyle& style) {
            return Disegna(c.size + QSize(20, 30), [&](QPainter& p) {
                // At an offset and clipped to the bar, as a widget paints in its window.
                p.translate(7, 11);
                p.setClipRect(o.rect);
                style.drawComplexControl(QStyle::CC_ScrollBar, &o, &p);
            });
        };
        const QImage atteso = disegna(*stili.fusion);
        const QImage nostro = disegna(stili.nostro);
        EXPECT_TRUE(nostro == atteso) << PrimaDifferenza(nostro, atteso).toStdString();
    }
}

// On a screen of two pixels to the point the lines are as thin and where the Fusion style
// puts them; only the faint edge's two corners may differ, by a shade.
TEST(StileFinestre, AScrollBarOnADenseScreenLooksAsTheFusionStyleDrawsIt) {
    Stili stili;
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        SCOPED_TRACE(orientation == Qt::Vertical ? "down" : "across");
        const QSize size = orientation == Qt::Vertical ? QSize(16, 400) : QSize(400, 16);
        const QStyleOptionSlider o = OpzioniBarra(
            {"", size, orientation, QStyle::State_Enabled, QStyle::SC_None, Qt::LeftToRight},
            stili.fusion->standardPalette());
        const auto disegna = [&](const QStyle& style) {
            QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setClipRect(o.rect);
            style.drawComplexControl(QStyle::CC_ScrollBar, &o, &p);
            return image;
        };
        const QImage atteso = disegna(*stili.fusion);
        const QImage nostro = disegna(stili.nostro);
        int diversi = 0;
        int scarto = 0;
        for (int y = 0; y < atteso.height(); ++y)
            for (int x = 0; x < atteso.width(); ++x)
                if (atteso.pixel(x, y) != nostro.pixel(x, y)) {
                    ++diversi;
                    scarto = std::max(scarto,
                                      qAbs(qGray(atteso.pixel(x, y)) - qGray(nostro.pixel(x, y))));
                }
        EXPECT_LE(diversi, 4);
        EXPECT_LE(scarto, 4);
    }
}

// A group box of `altezza` pixels with a title, in `style`, as a window shows it.
QImage Gruppo(QStyle& style, int altezza) {
    QGroupBox box(QStringLiteral("Classi"));
    box.setStyle(&style);
    box.resize(220, altezza);
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 90));
    box.render(&image);
    return image;
}

// A group's frame, drawn a band at a time, is the Fusion style's to the pixel, however tall.
TEST(StileFinestre, AGroupFrameLooksAsTheFusionStyleDrawsIt) {
    Stili stili;
    for (const int altezza : {40, 90, 91, 333}) {
        SCOPED_TRACE(altezza);
        const QImage atteso = Gruppo(*stili.fusion, altezza);
        const QImage nostro = Gruppo(stili.nostro, altezza);
        EXPECT_TRUE(nostro == atteso) << PrimaDifferenza(nostro, atteso).toStdString();
    }
}

// Qt's pool, its one thread kept busy until told or until `attesaMs` has passed: a fill
// handed to the pool meanwhile waits for that.
class PoolOccupato {
public:
    explicit PoolOccupato(int attesaMs) {
        QThreadPool* pool = QThreadPool::globalInstance();
        threads_ = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        pool->start([this, attesaMs] {
            partito_.release();
            if (!via_.tryAcquire(1, attesaMs))
                scaduto_ = true;
        });
        partito_.acquire();
    }
    ~PoolOccupato() {
        via_.release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(threads_);
    }
    // True when the pool's thread waited until its time ran out.
    bool Scaduto() {
        via_.release();
        QThreadPool::globalInstance()->waitForDone();
        return scaduto_;
    }

private:
    int threads_ = 1;
    QSemaphore partito_;
    QSemaphore via_;
    std::atomic<bool> scaduto_{false};
};

// A wide section, a tall group and a long scroll bar of the Fusion style wait for Qt's pool,
// which the test can see; the program's are painted without it.
TEST(StileFinestre, HeadersGroupsAndScrollBarsArePaintedWithoutWaitingForQtsPool) {
    Stili stili;
    // A size no other test draws, which the Fusion style has not kept a picture of.
    const QStyleOptionHeaderV2 sezione =
        Sezione(stili, QRect(0, 0, 641, 23), Qt::Horizontal, QStyleOptionHeader::Beginning);
    const QStyleOptionSlider giu = OpzioniBarra(
        {"", {16, 700}, Qt::Vertical, QStyle::State_Enabled, QStyle::SC_None, Qt::LeftToRight},
        stili.fusion->standardPalette());
    const QStyleOptionSlider across = OpzioniBarra(
        {"", {700, 16}, Qt::Horizontal, QStyle::State_Enabled, QStyle::SC_None, Qt::LeftToRight},
        stili.fusion->standardPalette());
    enum Cosa { kSezione, kGruppo, kBarraGiu, kBarraAcross };
    const auto disegna = [&](QStyle& style, Cosa cosa) {
        if (cosa == kGruppo) {
            Gruppo(style, 400);
            return;
        }
        Disegna({720, 720}, [&](QPainter& p) {
            if (cosa == kSezione)
                style.drawControl(QStyle::CE_HeaderSection, &sezione, &p);
            else
                style.drawComplexControl(QStyle::CC_ScrollBar, cosa == kBarraGiu ? &giu : &across,
                                         &p);
        });
    };
    for (const Cosa cosa : {kSezione, kGruppo, kBarraGiu, kBarraAcross}) {
        SCOPED_TRACE(cosa);
        {
            PoolOccupato pool(200);
            disegna(*stili.fusion, cosa);
            ASSERT_TRUE(pool.Scaduto()) << "the Fusion style did not wait for the pool";
        }
        PoolOccupato pool(20000);
        disegna(stili.nostro, cosa);
        EXPECT_FALSE(pool.Scaduto());
    }
}

} // namespace
