// The scale box: the map's scale a moment after every view change, and a typed scale applied
// on Enter.
#include <QTimer>
#include <cmath>
#include <optional>

#include "app/frmMain.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "services/Scala.h"
#include "services/Stack.h"
#include "services/Utility.h"

namespace pdv {
namespace {

// The box read as a number ("." groups thousands, "," is the decimal comma). A text that is
// no number leaves the caller's values as they were.
std::optional<double> valoreBox(const QLineEdit* box) {
    return LeggiTestoScala(box->text());
}

QString testoScala(double denominator) {
    return QString::number(static_cast<qint64>(std::floor(denominator)));
}

// The factor that sizes a view `extentWidth` map units wide, drawn `controlWidthTwips` wide,
// to the scale 1:`denominator` as CalcolaScala reads it (whole denominators: the view is
// made a quarter unit larger than the figure, so that no rounding reads it one less).
// 0 when the view has no width to size.
double FattoreScala(double denominator, double extentWidth, double controlWidthTwips) {
    const double metres = controlWidthTwips / 1440.0 * 0.0254;
    if (!(metres > 0) || !(extentWidth > 0) || !std::isfinite(extentWidth))
        return 0;
    const double current = extentWidth / metres;
    return (std::floor(denominator) + 0.25) / current;
}

} // namespace

QString frmMain::ScalaSemplice(double value) {
    if (value == std::floor(value) && std::abs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    QLocale plain = UserLocale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

void frmMain::tmrScala_Timer() {
    txtScala->setText(FormattaMigliaia(testoScala(CalcolaScala())));
    if (const auto v = valoreBox(txtScala))
        Utility::get().dblScalaCorrente = *v;
    tmrScala->stop();
}

void frmMain::tmrGrandezza_Timer() {
    Utility& util = Utility::get();
    if (util.dblScalaCorrente == 0) {
        if (const auto v = valoreBox(txtScala))
            util.dblScalaCorrente = *v;
    }
    tmrGrandezza->stop();
}

void frmMain::txtScala_Click() {
    Utility& util = Utility::get();
    if (util.dblScalaCorrente == 0) {
        if (const auto v = valoreBox(txtScala))
            util.dblScalaCorrente = *v;
    }
}

void frmMain::txtScala_MouseDown() {
    txtScala->setSelection(0, int(txtScala->text().size()));
}

void frmMain::txtScala_Change() {
    Utility& util = Utility::get();
    if (util.dblScalaCorrente == 0) {
        if (const auto v = valoreBox(txtScala))
            util.dblScalaCorrente = *v;
    }
    if (txtScala->text().isEmpty())
        return;
    if (txtScala->text().startsWith(QLatin1Char('.')))
        txtScala->setText(txtScala->text().mid(1)); // runs this procedure again
    if (const auto v = valoreBox(txtScala)) {
        if (*v > dblScalaDigitata)
            dblScalaDigitata = *v;
    }
}

void frmMain::txtScala_KeyPress(int& KeyAscii) {
    Utility& util = Utility::get();
    if (KeyAscii != 13 || txtScala->text().isEmpty()) {
        KeyAscii = FiltraTasto(KeyAscii, QStringLiteral("0123456789,"), true);
        return;
    }
    KeyAscii = 0; // Enter applies the scale; the box takes no character for it
    try {
        if (txtScala->text().startsWith(QLatin1Char('0')))
            txtScala->setText(ScalaSemplice(util.dblScalaCorrente));
        if (txtScala->text().contains(QLatin1Char('.')))
            txtScala->setText(TogliPunti(txtScala->text()));
        const auto typed = valoreBox(txtScala);
        if (!typed)
            return; // not a number: the key ends here, nothing changes
        const double v = *typed;
        if (v < util.dblScalaMinima) {
            txtScala->setText(FormattaMigliaia(testoScala(CalcolaScala())));
            return;
        }
        if (dblScalaDigitata <= 0)
            return; // no scale shown yet to measure the typed one against
        const double r = v * 100 / dblScalaDigitata;
        if (r < 100) {
            // The view as it stands is sized to the typed scale about its centre, so that the
            // scale shown is the scale drawn: a denominator measured against the largest one
            // ever shown, or against another layer's extent, would draw another scale (below
            // the minimum, even) under the typed figure.
            const double factor = FattoreScala(v, MapMain->Extent().Width(), MapMain->Width());
            if (!(factor > 0))
                return; // no view to size yet
            SalvaExtent();
            map::MapRectObj view = MapMain->Extent();
            view.ScaleBy(factor);
            MapMain->setExtent(view);
            MapMain->Refresh();
            txtScala->setText(FormattaMigliaia(testoScala(CalcolaScala())));
            if (const auto drawn = valoreBox(txtScala))
                util.dblScalaCorrente = *drawn;
            txtScala->selectAll();
            return;
        }
        txtScala->setText(FormattaMigliaia(testoScala(CalcolaScala())));
        tmrScala->start();
        if (const auto shown = valoreBox(txtScala))
            dblScalaDigitata = *shown;
        SalvaExtent();
        MapMain->setExtent(MapMain->WholeExtent());
        tmrScala->start();
    } catch (const AppError&) {
        // Any failure ends the handling of the key.
    } catch (const std::exception&) {
    }
}

} // namespace pdv
