#include "classification/EditorSimboli.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/Colors.h"
#include "platform/base/Cp1252.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"

namespace pdv {
namespace {

constexpr long rgb(int r, int g, int b) {
    return long(r) + 256L * g + 65536L * b;
}

// One hue family a row, light to dark; both first cells are white, the first one meaning
// "no fill".
constexpr std::array<long, kCelleTavolozza> kTavolozza = {
    rgb(255, 255, 255), rgb(255, 255, 255), rgb(210, 210, 210), rgb(165, 165, 165),
    rgb(120, 120, 120), rgb(0, 0, 0),       rgb(255, 195, 195), rgb(255, 165, 165),
    rgb(255, 0, 0),     rgb(220, 0, 0),     rgb(130, 0, 0),     rgb(100, 0, 0),
    rgb(195, 255, 195), rgb(165, 255, 165), rgb(0, 255, 0),     rgb(0, 220, 0),
    rgb(0, 130, 0),     rgb(0, 100, 0),     rgb(201, 195, 255), rgb(174, 165, 255),
    rgb(0, 0, 255),     rgb(23, 0, 220),    rgb(13, 0, 130),    rgb(0, 37, 100),
    rgb(195, 252, 255), rgb(165, 250, 255), rgb(0, 255, 255),   rgb(0, 209, 220),
    rgb(20, 164, 172),  rgb(15, 124, 130),  rgb(250, 195, 255), rgb(247, 165, 255),
    rgb(255, 0, 255),   rgb(202, 0, 220),   rgb(119, 0, 130),   rgb(100, 0, 96),
    rgb(252, 252, 184), rgb(250, 250, 143), rgb(244, 244, 40),  rgb(207, 207, 10),
    rgb(156, 156, 7),   rgb(89, 89, 4)};

QLocale localeUtente() {
    QLocale l = UserLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

int posizioneVicina(const QStringList& entries, int value) {
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const int d = std::abs(ValoreDimensione(entries.at(i)) - value);
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

EstremiClasse DividiValoreClasse(const QString& valueText) {
    const qsizetype p = valueText.indexOf(QLatin1String(" - "));
    if (p < 0)
        return {valueText, valueText};
    return {valueText.left(p), valueText.mid(p + 3)};
}

std::optional<double> LeggiEstremo(const QString& text) {
    bool ok = false;
    const double v = localeUtente().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool EtichettaValida(const QString& label) {
    for (const QChar c : kSeparatoriLegenda)
        if (label.contains(c))
            return false;
    return true;
}

QString RifiutoEtichetta(const QString& label) {
    for (const QChar c : kSeparatoriLegenda)
        if (label.contains(c))
            return QStringLiteral("L'etichetta non può contenere i caratteri \"^\" e \"|\".");
    const QStringList persi = base::CharactersNotInCp1252(label);
    if (persi.isEmpty())
        return QString();
    return QStringLiteral("L'etichetta contiene caratteri che il file delle impostazioni del "
                          "tema non può registrare: %1.\r\nNella legenda, nell'anteprima e "
                          "nella stampa diventerebbero \"?\". Scrivere l'etichetta con "
                          "caratteri dell'alfabeto latino.")
        .arg(persi.join(QStringLiteral(" ")));
}

long ColoreTavolozza(int cell) {
    if (cell < 0 || cell >= kCelleTavolozza)
        throw AppError(9, QStringLiteral("Cella della tavolozza inesistente (%1).").arg(cell));
    return kTavolozza[size_t(cell)];
}

const QStringList& DimensioniPunti() {
    static const QStringList list = {"2",  "3",  "4",  "6",  "8",  "10", "12", "14",
                                     "16", "20", "24", "36", "48", "60", "72"};
    return list;
}

const QStringList& SpessoriLinea() {
    static const QStringList list = {"0.1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    return list;
}

int PosizioneDimensionePunti(int size) {
    return posizioneVicina(DimensioniPunti(), size);
}

int PosizioneSpessoreLinea(int width) {
    return posizioneVicina(SpessoriLinea(), width);
}

int ValoreDimensione(const QString& entry) {
    bool ok = false;
    const double v = QLocale::c().toDouble(entry, &ok);
    return ok ? int(std::trunc(v)) : 0;
}

int StileLineaCasella(int swatch) {
    static constexpr int codes[] = {0, 1, 3, 2, 4};
    return swatch >= 0 && swatch < 5 ? codes[swatch] : 0;
}

std::optional<int> LivelloColore(const QString& text) {
    const std::optional<double> v = LeggiEstremo(text);
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return int(std::nearbyint(*v)); // half to even, as the default rounding does
}

long ColoreRgb(long colour) {
    if (colour >= 0 && colour <= 0xFFFFFF)
        return colour;
    return long(win::ColorFromQColor(win::ColorToQColor(int(colour))));
}

long InteroLista(const QString& item) {
    const QString t = item.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == '-' || t.at(end) == '+'))
        ++end;
    while (end < t.size() && t.at(end).isDigit())
        ++end;
    bool ok = false;
    const long v = t.left(end).toLong(&ok);
    return ok ? v : 0;
}

void AccostaA(QWidget& window, QWidget& owner) {
    const QScreen* s = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect o = owner.frameGeometry();
    const int w = window.frameGeometry().width();
    const int left = o.left() - w - 4 >= area.left() ? o.left() - w - 4
                                                     : std::min(o.right() + 5, area.right() - w);
    window.move(std::max(left, area.left()), std::max(o.top(), area.top()));
}

} // namespace pdv
