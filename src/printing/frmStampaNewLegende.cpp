// The legends of the map page: each chosen layer's caption and its classes or its single
// symbol, in one column right of the map on a landscape page and in columns below the map
// on a portrait page.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/data/Database.h"
#include "platform/map/MapControl.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "platform/base/ProfileFile.h"
#include "printing/frmStampaNew.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/IniTema.h"
#include "services/NumeriLocali.h"
#include "services/ini.h"

namespace pdv {
namespace {

constexpr long kTypeMismatch = 13;
const QString kLegendaIncompleta = QStringLiteral("Legenda incompleta: voci omesse");
// The blank kept between the landscape legend's texts and the page frame, twips.
constexpr double kAriaCornice = 100;
// The room of a portrait legend column for a caption, twips: the column less a gap.
constexpr double kColonnaDidascalia = 1900;

// A value read as the profile reader of the system reads it: at most 9999 characters.
QString Chiave(const QString& section, const QString& key, const QString& path) {
    return base::GetProfileString(section, key, QString(), path).left(9999);
}

QString Punti(std::initializer_list<double> values) {
    QStringList parts;
    for (double v : values)
        parts.append(NumeroPolilinea(v));
    return parts.join(QLatin1Char(' '));
}

// The lines of a caption broken at blanks where the left part passes `entra`, each line
// ending with its blank; a word that does not fit alone keeps its own line whole.
QStringList RigheDidascalia(const QString& testo,
                            const std::function<bool(const QString&)>& entra) {
    QStringList righe;
    QString resto = testo;
    while (!entra(resto)) {
        const int p = PuntoDiRottura(resto, QStringLiteral(" "), entra);
        int taglio = p;
        if (p <= 0) {
            // No blank leaves a part that fits: the first word stands alone.
            taglio = int(resto.indexOf(QLatin1Char(' '))) + 1;
            if (taglio <= 0 || taglio >= resto.size())
                break;
        }
        righe.append(resto.left(taglio));
        resto = resto.mid(taglio);
    }
    righe.append(resto);
    return righe;
}

} // namespace

void frmStampaNew::ReadClassificazioneTema(QString& name) {
    // Every layer starts from nothing: a key missing here never brings in the classes or the
    // symbol of the layer printed before it.
    intTipoClassTema = 0;
    colSimbolo = map::StringList();
    colClassi = map::StringList();
    lngColoreSimbolo = 0;
    bolSingoloSimbolo = false;
    classificazioneValida_ = true;

    ini& settings = ini::get();
    settings.strFileIni = PercorsoIniTema(name);
    // Types and colours are read as the map reads them, so that a value the map refuses
    // (no number, beyond 32 bits) is refused here too rather than printed as some colour.
    try {
        const QString tipo =
            Chiave(name, QStringLiteral("TIPOCLASSIFICAZIONE"), settings.strFileIni);
        if (!tipo.isEmpty())
            intTipoClassTema = LeggiIntero16(tipo);
        if (intTipoClassTema != 0) {
            const QString classi =
                Chiave(name, QStringLiteral("CLASSIFICAZIONE"), settings.strFileIni);
            if (!classi.isEmpty()) {
                colClassi = DividiPipe(classi);
                bolSingoloSimbolo = false;
            }
        } else {
            const QString simbolo = Chiave(name, QStringLiteral("SIMBOLO"), settings.strFileIni);
            if (!simbolo.isEmpty()) {
                colSimbolo = DividiCaret(simbolo);
                bolSingoloSimbolo = true;
                lngColoreSimbolo = LeggiIntero32(colSimbolo.ItemAt(3));
            }
        }
    } catch (const AppError&) {
        // The layer's settings cannot be printed as they stand; the drawer leaves it out.
        classificazioneValida_ = false;
    }
}

frmStampaNew::LegendaTema frmStampaNew::PreparaLegenda(const QString& name, data::Database& db) {
    QString nome = name;
    ReadClassificazioneTema(nome);
    if (!classificazioneValida_)
        throw AppError(kTypeMismatch, QStringLiteral("Classificazione non valida: %1").arg(name));
    LegendaTema t;
    {
        data::Recordset rs = db.openRecordset(
            QStringLiteral("Select alias from aliastemi where nometemaoriginale = ?"), {name});
        if (!rs.eof())
            t.didascalia = rs.text(0);
    }
    if (t.didascalia.trimmed().isEmpty())
        t.didascalia = name;
    t.tipoSimbolo = Principale().MapMain().Layers(name).Symbol().SymbolType;
    t.singolo = bolSingoloSimbolo;
    t.coloreSimbolo = lngColoreSimbolo;
    if (!t.singolo) {
        for (long k = 0; k < colClassi.Count(); ++k) {
            const map::StringList riga = DividiCaret(colClassi.ItemAt(k) + QLatin1Char('^'));
            t.classi.append({riga.ItemAt(0), LeggiIntero32(riga.ItemAt(4))});
        }
    }
    return t;
}

void frmStampaNew::Campione(int tipoSimbolo, bool classe, qint64 colore, double x1, double y1,
                            double x2, double y2) {
    preview::VSPrinter& vs = *VSPrinter;
    switch (tipoSimbolo) {
    case 0:
        if (classe)
            vs.setLineColour(int(colore));
        vs.DrawDisc(x1 + 80, y1 + 60, 35);
        break;
    case 1:
        vs.setLineColour(int(colore));
        if (classe)
            vs.DrawPolyline(
                Punti({x1, y1 + 70, x1 + 50, y1 + 20, x1 + 100, y1 + 70, x1 + 150, y1 + 20}));
        else
            vs.DrawPolyline(
                Punti({x1, y1 + 100, x1 + 50, y1 + 50, x1 + 100, y1 + 100, x1 + 150, y1 + 50}));
        break;
    case 2:
        vs.DrawBox(x1, y1, x2, y2);
        break;
    default:
        break;
    }
}

void frmStampaNew::DoLegendLandscape(map::StringList& colTemiStampa, data::Database* appoggio) {
    preview::VSPrinter& vs = *VSPrinter;
    std::unique_ptr<data::Database> aperto;
    data::Database* db = appoggio ? appoggio : (aperto = DatabaseAppoggio::Apri()).get();
    vs.setTextColour(0);
    const double W = vs.PageWidthTwips();
    const double H = vs.PageHeightTwips();
    const double destra = varDestraMappa.value_or(0);
    // Every text of the column ends inside the page frame, a little before its edge: a
    // caption or a label too long for it is cut there and ends with "…".
    const double fineCornice = W - vs.LeftMarginTwips() + 800 - kAriaCornice;
    const auto scrivi = [&](const QString& testo) {
        vs.PrintText(TagliaConPuntini(testo, fineCornice - vs.CursorX(),
                                      [&](const QString& t) { return vs.MeasureText(t); }));
    };
    bool tagliata = false; // a layer or a class did not fit
    for (long i = 0; i < colTemiStampa.Count() && !tagliata; ++i) {
        LegendaTema t;
        try {
            t = PreparaLegenda(colTemiStampa.ItemAt(i), *db);
        } catch (const AppError& e) {
            if (e.number() == err::ClipboardBusy)
                throw;
            continue; // this layer cannot be printed; the others can
        }
        vs.setLineColour(0);
        vs.setTextFontName(QStringLiteral("Arial"));
        vs.setTextFontSize(8);
        intYLegenda += 300;
        vs.setCursorX(destra + 200);
        vs.setCursorY(intYLegenda);
        if (H - 1650 <= intYLegenda) {
            tagliata = true;
            break;
        }
        if (vs.MeasureText(t.didascalia) < W - 1600 - destra) {
            scrivi(t.didascalia);
        } else {
            const double room = W - vs.RightMarginTwips() - destra;
            const int p =
                PuntoDiRottura(t.didascalia, QStringLiteral(" -"),
                               [&](const QString& left) { return vs.MeasureText(left) < room; });
            if (p > 0) {
                scrivi(t.didascalia.left(p));
                intYLegenda += 200;
                vs.setCursorX(destra + 200);
                vs.setCursorY(intYLegenda);
                scrivi(t.didascalia.mid(p));
            } else {
                scrivi(t.didascalia); // on one line, cut inside the frame
            }
        }
        intYLegenda += 100;
        vs.setTextFontName(QStringLiteral("Small Fonts"));
        vs.setTextFontSize(6);
        const int y0 = intYLegenda;
        const double x1 = destra + 200, x2 = destra + 400;
        if (t.singolo) {
            if (H - 1650 <= intYLegenda)
                continue;
            const double y1 = y0 + 150, y2 = y1 + 100;
            vs.setFillColour(int(t.coloreSimbolo));
            Campione(t.tipoSimbolo, false, t.coloreSimbolo, x1, y1, x2, y2);
            intYLegenda = ArrotondaPari(y2 + 150);
            continue;
        }
        for (int k = 0; k < t.classi.size(); ++k) {
            colSimbolo = DividiCaret(colClassi.ItemAt(k) + QLatin1Char('^'));
            if (H - 1650 <= intYLegenda) {
                tagliata = true;
                break;
            }
            const double y1 = y0 + (k + 1) * 150.0, y2 = y1 + 100;
            vs.setFillColour(int(t.classi[k].colore));
            Campione(t.tipoSimbolo, true, t.classi[k].colore, x1, y1, x2, y2);
            vs.setCursorX(destra + 450);
            vs.setCursorY(y1 - 15);
            scrivi(t.classi[k].etichetta);
            intYLegenda = ArrotondaPari(y2 + 150);
        }
    }
    if (tagliata) {
        // What was left out is not lost without a word: the column ends with "…" and says
        // that the legend is incomplete.
        vs.setTextFontName(QStringLiteral("Small Fonts"));
        vs.setTextFontSize(6);
        vs.setCursorX(destra + 200);
        vs.setCursorY(std::min<double>(intYLegenda - 100, H - 1500));
        vs.PrintText(QStringLiteral("…"));
        vs.setCursorX(destra + 200);
        scrivi(kLegendaIncompleta);
    }
}

void frmStampaNew::DoLegendPortrait(map::StringList& colTemiStampa, data::Database* appoggio) {
    preview::VSPrinter& vs = *VSPrinter;
    const double W = vs.PageWidthTwips();
    const double H = vs.PageHeightTwips();
    const int inizioColonna = ArrotondaPari(varBassoMappa + 1000);
    intYLegenda = inizioColonna;
    double X = 1000;
    int c = 0;
    const int n = int(std::floor(W / 2500));
    vs.setTextColour(0);
    std::unique_ptr<data::Database> aperto;
    data::Database* db = appoggio ? appoggio : (aperto = DatabaseAppoggio::Apri()).get();
    for (long i = 0; i < colTemiStampa.Count(); ++i) {
        LegendaTema t;
        try {
            t = PreparaLegenda(colTemiStampa.ItemAt(i), *db);
        } catch (const AppError& e) {
            if (e.number() == err::ClipboardBusy)
                throw;
            continue;
        }
        vs.setLineColour(0);
        if (H - 1400 <= intYLegenda) {
            if (c >= n)
                break;
            ++c;
            X = c * 2000.0 + 1000;
            intYLegenda = inizioColonna;
        }
        vs.setTextFontName(QStringLiteral("Arial"));
        vs.setTextFontSize(8);
        vs.setCursorX(X);
        vs.setCursorY(intYLegenda + 50);
        if (H - 2500 <= intYLegenda) {
            intYLegenda = inizioColonna;
            X += 2000;
            vs.setCursorX(X);
            vs.setCursorY(intYLegenda);
            ++c;
        }
        intYLegenda += 200;
        if (c > n)
            break;
        // A caption wider than its column goes on over more lines, broken at blanks by its
        // measured width, so that it never runs over the next column's swatches.
        const QStringList righe = RigheDidascalia(t.didascalia, [&](const QString& parte) {
            return vs.MeasureText(parte) <= kColonnaDidascalia;
        });
        if (righe.size() > 1) {
            vs.PrintText(righe[0]);
            for (int r = 1; r < righe.size(); ++r) {
                if (r > 1)
                    intYLegenda += 150;
                vs.setCursorX(X);
                vs.setCursorY(intYLegenda);
                vs.PrintText(righe[r]);
            }
            intYLegenda += 150;
        } else {
            vs.PrintText(t.didascalia);
            vs.setCursorY(intYLegenda + 50);
        }
        vs.setTextFontName(QStringLiteral("Small Fonts"));
        vs.setTextFontSize(6);
        if (t.singolo) {
            if (H - 1500 <= intYLegenda)
                continue;
            const double y1 = intYLegenda + 50, y2 = y1 + 100;
            vs.setFillColour(int(t.coloreSimbolo));
            Campione(t.tipoSimbolo, false, t.coloreSimbolo, X, y1, X + 200, y2);
            intYLegenda = ArrotondaPari(y2 + 150);
            continue;
        }
        int k = 0;
        while (k < t.classi.size() && c <= n) {
            colSimbolo = DividiCaret(colClassi.ItemAt(k) + QLatin1Char('^'));
            if (H - 1500 <= intYLegenda) {
                if (c >= n) {
                    ++k; // no column left: this row and the layer's next ones stay out
                    continue;
                }
                ++c;
                X = c * 2000.0 + 1000;
                intYLegenda = inizioColonna;
                vs.setCursorX(X);
                vs.setCursorY(intYLegenda);
                continue; // the same row, at the top of the new column
            }
            const double y1 = vs.CursorY() + 30, y2 = y1 + 100;
            vs.setFillColour(int(t.classi[k].colore));
            Campione(t.tipoSimbolo, true, t.classi[k].colore, X, y1, X + 200, y2);
            vs.setCursorX(X + 300);
            vs.setCursorY(y1 - 15);
            const QString& etichetta = t.classi[k].etichetta;
            if (etichetta.size() >= 20) {
                const int p = PuntoDiRottura(etichetta, QStringLiteral(" -"),
                                             [](const QString& left) { return left.size() <= 20; });
                if (p > 0) {
                    vs.PrintText(etichetta.left(p));
                    vs.setCursorX(X + 300);
                    vs.setCursorY(y1 + 100);
                    vs.PrintText(etichetta.mid(p));
                } else {
                    vs.PrintText(etichetta);
                }
            } else {
                vs.PrintText(etichetta);
            }
            intYLegenda = ArrotondaPari(y2 + 150);
            ++k;
        }
    }
}

} // namespace pdv
