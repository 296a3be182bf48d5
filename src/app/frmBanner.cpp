#include "app/frmBanner.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include "app/ItaliaOutline.h"
#include "app/Main.h"
#include "platform/win/ControlUnits.h"
#include "app/frmMain.h"
#include "platform/base/AppError.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "platform/win/SvgIcon.h"
#include "tables/frmDbf.h"

namespace pdv {
namespace {

// After the main window is shown: long enough for the map to be drawn first, short enough
// to be done before a user's first click.
constexpr std::chrono::milliseconds kAttesaPreparazione(300);

win::SingleWindow<class frmBanner>& instance() {
    static win::SingleWindow<class frmBanner> window;
    return window;
}

int& splashDelay() {
    static int ms = 5000;
    return ms;
}

// The splash picture: a mountain valley at dawn, the title, the subtitle, Italy's outline in
// light green and the sources of the data. Drawn once into a pixmap.
class BannerPicture : public QWidget {
public:
    explicit BannerPicture(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.size() != size() * devicePixelRatioF())
            draw();
        QPainter p(this);
        p.drawPixmap(0, 0, picture_);
    }

private:
    void draw() {
        const double dpr = devicePixelRatioF();
        picture_ = QPixmap(size() * dpr);
        picture_.setDevicePixelRatio(dpr);
        const double w = width(), h = height();
        QPainter p(&picture_);
        p.setRenderHint(QPainter::Antialiasing);

        QLinearGradient sky(0, 0, 0, h * 0.6);
        sky.setColorAt(0, QColor(70, 120, 185));
        sky.setColorAt(1, QColor(200, 222, 240));
        p.fillRect(QRectF(0, 0, w, h), sky);

        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        for (const QRectF& c : {QRectF(w * 0.08, h * 0.10, w * 0.20, h * 0.07),
                                QRectF(w * 0.18, h * 0.07, w * 0.14, h * 0.08),
                                QRectF(w * 0.55, h * 0.14, w * 0.18, h * 0.06)})
            p.drawEllipse(c);

        // Far range with snow, then a nearer, darker one.
        drawRange(p, w, h, 0.52,
                  {0.00, 0.40, 0.12, 0.22, 0.27, 0.33, 0.42, 0.18, 0.58, 0.30, 0.70, 0.20, 0.86,
                   0.34, 1.00, 0.26},
                  QColor(120, 135, 160), true);
        drawRange(
            p, w, h, 0.66,
            {0.00, 0.48, 0.15, 0.36, 0.33, 0.46, 0.50, 0.38, 0.68, 0.50, 0.85, 0.40, 1.00, 0.47},
            QColor(75, 100, 90), false);

        QLinearGradient meadow(0, h * 0.62, 0, h);
        meadow.setColorAt(0, QColor(120, 165, 70));
        meadow.setColorAt(1, QColor(70, 120, 40));
        QPainterPath field;
        field.moveTo(0, h * 0.68);
        field.cubicTo(w * 0.3, h * 0.60, w * 0.6, h * 0.72, w, h * 0.64);
        field.lineTo(w, h);
        field.lineTo(0, h);
        field.closeSubpath();
        p.fillPath(field, meadow);

        QRandomGenerator rng(1440); // the same trees and rocks every time
        for (int i = 0; i < 28; ++i) {
            const double x = rng.bounded(w * 0.55), y = h * 0.62 + rng.bounded(h * 0.10);
            const double s = 8 + rng.bounded(12.0);
            QPolygonF tree;
            tree << QPointF(x, y - s * 2.2) << QPointF(x - s * 0.6, y) << QPointF(x + s * 0.6, y);
            p.setBrush(QColor(25, 70, 40));
            p.drawPolygon(tree);
        }
        p.setBrush(QColor(150, 150, 140));
        for (int i = 0; i < 10; ++i) {
            const double x = w * 0.05 + rng.bounded(w * 0.55), y = h * 0.74 + rng.bounded(h * 0.12);
            p.drawEllipse(QRectF(x, y, 6 + rng.bounded(10.0), 4 + rng.bounded(5.0)));
        }

        // Italy, light green, on the right.
        const QRectF italyBox(w * 0.64, h * 0.05, w * 0.34, h * 0.86);
        const QPainterPath italy = app::ItaliaOutline(italyBox);
        if (!italy.isEmpty()) {
            p.setBrush(QColor(190, 240, 170, 200));
            p.setPen(QPen(QColor(60, 120, 50), 0.8));
            p.drawPath(italy);
        }

        QFont title(QStringLiteral("DejaVu Serif"));
        title.setPixelSize(int(h * 0.20));
        title.setBold(true);
        p.setFont(title);
        const QRectF titleBox(w * 0.05, h * 0.16, w * 0.60, h * 0.24);
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(titleBox.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Pendova"));
        p.setPen(Qt::white);
        p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pendova"));

        QFont subtitle(QStringLiteral("DejaVu Sans"));
        subtitle.setPixelSize(int(h * 0.06));
        subtitle.setBold(true);
        p.setFont(subtitle);
        p.drawText(QRectF(w * 0.05, h * 0.40, w * 0.62, h * 0.09), Qt::AlignLeft,
                   QStringLiteral("Comuni e Comunità montane"));

        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(int(h * 0.038));
        p.setFont(small);
        p.setPen(QColor(255, 255, 255, 230));
        p.drawText(QRectF(w * 0.03, h * 0.90, w * 0.94, h * 0.08), Qt::AlignLeft,
                   QStringLiteral("Dati: ISTAT · GeoNames · Natural Earth · GSHHG"));
    }

    static void drawRange(QPainter& p, double w, double h, double base,
                          std::initializer_list<double> peaks, const QColor& colour, bool snow) {
        QPolygonF range;
        range << QPointF(0, h * base + h * 0.2);
        std::vector<QPointF> tops;
        for (auto it = peaks.begin(); it != peaks.end(); it += 2) {
            tops.emplace_back(w * it[0], h * it[1]);
            range << tops.back();
        }
        range << QPointF(w, h * base + h * 0.2);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(range);
        if (!snow)
            return;
        p.setBrush(QColor(245, 248, 252));
        for (size_t i = 1; i + 1 < tops.size(); ++i) {
            const QPointF& t = tops[i];
            if (t.y() > tops[i - 1].y() || t.y() > tops[i + 1].y())
                continue; // only the peaks carry snow
            const double d = h * 0.06;
            const QPointF l = t + (tops[i - 1] - t) * (d / (tops[i - 1].y() - t.y()));
            const QPointF r = t + (tops[i + 1] - t) * (d / (tops[i + 1].y() - t.y()));
            QPolygonF cap;
            cap << t << r << QPointF((t.x() + r.x()) / 2, t.y() + d * 0.7)
                << QPointF((t.x() + l.x()) / 2, t.y() + d) << l;
            p.drawPolygon(cap);
        }
    }

    QPixmap picture_;
};

} // namespace

class frmBanner& frmBanner() {
    return instance().get();
}

bool frmBannerLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmBanner() {
    instance().unload();
}

void frmBanner::setDelayForTests(int milliseconds) {
    splashDelay() = milliseconds;
}

int frmBanner::delay() {
    return splashDelay();
}

frmBanner::frmBanner() {
    setObjectName(QStringLiteral("frmBanner"));
    setWindowTitle(QStringLiteral("Informazioni su Pendova"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    const QSize client(win::TwipsToPixelsX(9180, this), win::TwipsToPixelsY(4755, this));
    setFixedSize(client);
    Picture1 = new BannerPicture(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, win::TwipsToPixelsX(9195, this), client.height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), client);
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(delay());
    // A coarse timer may fire up to 5 % early or late: the splash stays its whole time.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &frmBanner::Timer1_Timer);
    Timer1->start();
}

frmBanner::~frmBanner() {
    instance().forget(this);
}

void frmBanner::Timer1_Timer() {
    Timer1->stop();
    // The first reference loads the main window; the splash stays up meanwhile.
    class frmMain* main = nullptr;
    try {
        main = &frmMain();
    } catch (const std::exception& e) {
        // A program folder without its data: say what is missing rather than vanish.
        win::SetDefaultPointer();
        const auto* appError = dynamic_cast<const AppError*>(&e);
        win::MsgBox(QStringLiteral("Impossibile avviare Pendova: ") +
                        (appError ? appError->description() : QString::fromUtf8(e.what())),
                    win::mb::Critical, QStringLiteral("Pendova"));
        Unload_frmMain();
        app::EndProgram(1);
        deleteLater();
        return;
    }
    main->setEnabled(true);
    win::SetDefaultPointer();
    if (main->loadRefused()) {
        deleteLater();
        return;
    }
    main->show();
    hide();
    deleteLater();
    // Once the map is up, what the first window opened over it needs of the main thread:
    // the main window's greyed tool bar, the table window's looks.
    QTimer::singleShot(kAttesaPreparazione, main, [main] {
        win::PreparaAspettoDisabilitato(*main);
        PreparaAspettoTabella();
    });
}

} // namespace pdv
