#include "printing/PaginaMappa.h"

#include <QThread>
#include <QTime>
#include <cmath>

#include "platform/base/AppError.h"
#include "services/Scala.h"

namespace pdv {

GeometriaPaginaMappa CalcolaPaginaMappa(bool orizzontale, double W, double H, double LM, double RM,
                                        double BM, double Wm, double Hm) {
    if (!(Wm > 0) || !(Hm > 0))
        throw AppError(err::InvalidProcedureCall,
                       QStringLiteral("La mappa della finestra principale non ha dimensioni: "
                                      "impossibile comporre la pagina."));
    GeometriaPaginaMappa g;
    g.cornice = QRectF(QPointF(700, 700), QPointF(W - LM + 800, H - BM + 800));
    g.limite = H - BM + 700;
    // Both fits of the page keep bottom = Hm x right / Wm + 1000.
    auto bottomFor = [&](double right) { return Hm * right / Wm + 1000; };
    double right = W - 1000;
    double bottom = bottomFor(right);
    if (orizzontale) {
        g.titolo = QPointF(1100, 1300);
        if (bottom > g.limite) {
            right = (H - 2000) * Wm / Hm;
            bottom = H - 1000;
            g.adattataAltezza = true;
        }
        const double maxRight = W - 1000 - 200 - kColonnaLegenda;
        if (right > maxRight) {
            right = maxRight;
            bottom = bottomFor(right);
            g.ristrettaPerLegenda = true;
        }
        g.riquadroMappa = QRectF(QPointF(1000, 2000), QPointF(right, bottom));
        g.corniceMappa = QRectF(QPointF(990, 1990), QPointF(right + 10, bottom + 10));
        // The arrow stands near the bottom-right corner of the box drawn.
        const double left = right - 2000;
        const double top = bottom - BM - 300;
        g.nord = QRectF(QPointF(left, top), QPointF(left + 1500, top + 1500));
        g.yLegenda = 1900;
    } else {
        g.titolo = QPointF(1000, 1000);
        if (bottom > g.limite) {
            right = (H / 2) * Wm / Hm;
            bottom = H / 2 + 1000;
            g.adattataAltezza = true;
        }
        g.riquadroMappa = QRectF(QPointF(1000, 2000), QPointF(right, bottom));
        g.corniceMappa = QRectF(QPointF(990, 1950), QPointF(right + 10, bottom + 10));
        g.nord = QRectF(QPointF(W - RM - 1500, bottom - 1600), QPointF(W - RM, bottom - 100));
        g.yLegenda = ArrotondaPari(bottom);
    }
    g.scala = QPointF(1300, bottom - 800);
    return g;
}

int ArrotondaPari(double value) {
    return int(std::nearbyint(value)); // the default rounding mode goes to the even neighbour
}

QString TestoScalaStampata(double larghezzaTerreno, double larghezzaStampa) {
    const double scala = CalcolaScala(larghezzaTerreno, larghezzaStampa);
    if (!(scala > 0) || !std::isfinite(scala))
        return {};
    return FormattaMigliaia(QString::number(qint64(scala)));
}

int PuntoDiRottura(const QString& text, const QString& caratteri,
                   const std::function<bool(const QString&)>& entra) {
    for (int p = int(text.size()); p >= 1; --p) {
        if (caratteri.contains(text.at(p - 1)) && entra(text.left(p)))
            return p;
    }
    return 0;
}

QString TagliaConPuntini(const QString& text, double spazio,
                         const std::function<double(const QString&)>& misura) {
    if (misura(text) <= spazio)
        return text;
    const QString puntini = QStringLiteral("…");
    const auto taglio = [&](qsizetype n) {
        QString t = text.left(n);
        // A cut never splits a pair of UTF-16 halves, and the dots follow the last word
        // without a blank between.
        if (n > 0 && t.back().isHighSurrogate())
            t.chop(1);
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        return t + puntini;
    };
    // The longer the beginning, the wider: the longest that fits, by halving.
    qsizetype lo = 0, hi = text.size();
    if (misura(taglio(0)) > spazio)
        return {};
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (misura(taglio(mid)) <= spazio)
            lo = mid;
        else
            hi = mid - 1;
    }
    return taglio(lo);
}

QString NumeroPolilinea(double value) {
    return QString::number(value, 'g', 15);
}

double SecondiTrascorsi(double inizio, double ora) {
    double d = ora - inizio;
    if (d < 0)
        d += 86400;
    return d;
}

double SecondiDelGiorno() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void AttendiUnSecondo(const std::function<double()>& orologio) {
    const double inizio = orologio();
    // No event is handled meanwhile; the thread only sleeps between looks at the clock.
    while (SecondiTrascorsi(inizio, orologio()) < 1)
        QThread::msleep(5);
}

} // namespace pdv
