#include "services/DisegnoTema.h"

#include <QSet>
#include <algorithm>
#include <memory>

#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/map/MapError.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/win/MsgBox.h"
#include "services/FinestraPrincipale.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/NumeriLocali.h"
#include "services/Utility.h"

namespace pdv {
namespace {

map::LayerObj& tema(const QString& name) {
    return Principale().MapMain().Layers(name);
}

// The items of a stored class; a row that lacks some of its eight is faulty.
QStringList itemsClasse(const QString& riga) {
    const QStringList items = DividiLista(riga, '^');
    if (items.size() < 8)
        throw map::SubscriptError(items.size());
    return items;
}

SimboloClasseRec& leggiComuni(const QStringList& items) {
    SimboloClasseRec& s = GestionePrj::get().SimboloClasse;
    s = SimboloClasseRec{};
    s.Dimensione = LeggiIntero16(items[1]);
    s.Stile = LeggiIntero16(items[2]);
    return s;
}

void simboloClasse(map::SymbolObj& symbol, int tipoSimbolo, const SimboloClasseRec& s) {
    if (tipoSimbolo != 2) {
        symbol.Size = s.Dimensione;
        return;
    }
    symbol.OutlineColor = s.ColoreContorno;
    symbol.Outline = s.Contorno != QLatin1String("0");
}

// The stored single symbol onto the layer's own symbol: a polygon keeps its size, and its
// outline goes only where the stored flag is 0.
void simboloTema(map::SymbolObj& symbol, int tipoSimbolo, int dimensione, int stile, long colore,
                 long coloreContorno, int contorno) {
    symbol.Style = stile;
    if (tipoSimbolo != 2)
        symbol.Size = dimensione;
    symbol.Color = colore;
    if (tipoSimbolo == 2) {
        symbol.OutlineColor = coloreContorno;
        if (contorno == 0)
            symbol.Outline = false;
    }
}

void classiARottura(const QString& nome, const QString& campo, int tipoSimbolo,
                    const map::StringList& classi, const map::StringList& etichette) {
    map::LayerObj& layer = tema(nome);
    auto renderer = std::make_shared<map::BreaksRenderer>();
    layer.setRenderer(renderer);
    renderer->setSymbolType(tipoSimbolo);
    renderer->setField(campo);
    renderer->setBreakCount(int(classi.Count()));
    for (int i = 0; i < renderer->BreakCount(); ++i) {
        LeggiRigaClasseNumerica(classi.ItemAt(i) + '^');
        const SimboloClasseRec& s = GestionePrj::get().SimboloClasse;
        renderer->setBreakValue(i, s.Valore);
        map::SymbolObj& symbol = renderer->ClassSymbol(i);
        symbol.Color = s.Colore;
        symbol.Style = s.Stile;
        simboloClasse(symbol, tipoSimbolo, s);
    }
    ApplicaEtichette(nome, etichette);
}

} // namespace

void LeggiSimbolo(const QString& simbolo, DisegnoTema& d) {
    const map::StringList s = DividiCaret(simbolo);
    d.tipoSimbolo = LeggiIntero16(s.ItemAt(0));
    d.dimensione = LeggiIntero16(s.ItemAt(1));
    d.stile = LeggiIntero16(s.ItemAt(2));
    d.colore = LeggiIntero32(s.ItemAt(3));
    d.coloreContorno = LeggiIntero32(s.ItemAt(4));
    d.simbolo = true;
}

map::StringList LeggiCampo(const QString& campo, DisegnoTema& d) {
    map::StringList c = DividiCaret(campo);
    d.campo = c.ItemAt(0);
    d.tipoCampo = LeggiIntero16(c.ItemAt(1));
    d.numeroClassi = int(LeggiIntero32(c.ItemAt(2)));
    return c;
}

int LimiteClassiLegenda(int tipoClassificazione) {
    switch (tipoClassificazione) {
    case 2:
    case 3:
        return 32;
    case 1:
    case 4:
    case 5:
        return 499;
    default:
        return 0;
    }
}

bool LimitaLegendaSalvata(DisegnoTema& d) {
    const int limite = LimiteClassiLegenda(d.tipoClassificazione);
    const qsizetype classi = std::max<qsizetype>(d.classi.Count(), d.numeroClassi);
    if (limite == 0 || classi <= limite)
        return false;
    // The same stored legend is met again by every restore of the layer: one word is enough.
    static QSet<QString> avvisate;
    const QString chiave = d.nomeTema.toUpper() + '|' + QString::number(classi) + '|' +
                           QString::number(qHash(d.classi.items()));
    if (!avvisate.contains(chiave)) {
        avvisate.insert(chiave);
        win::MsgBox(QStringLiteral("La legenda salvata del tema %1 ha %2 classi, più delle %3 che "
                                   "l'editor della legenda consente.\r\nIl tema è disegnato con "
                                   "il suo simbolo singolo.")
                        .arg(d.nomeTema)
                        .arg(classi)
                        .arg(limite),
                    win::mb::OkOnly | win::mb::Exclamation, win::ProductTitle());
    }
    d.tipoClassificazione = 0;
    d.numeroClassi = 0;
    d.classi = map::StringList();
    return true;
}

void LeggiRigaClasseNumerica(const QString& riga) {
    const QStringList items = itemsClasse(riga);
    SimboloClasseRec& s = leggiComuni(items);
    s.Contorno = items[3];
    s.Etichetta = items[0];
    s.Colore = LeggiIntero32(items[4]);
    s.Valore = LeggiNumero(items[5]);
    s.ColoreContorno = LeggiIntero32(items[6]);
    s.DescrizioneValore = items[7];
}

void LeggiRigaClasse(const QString& riga) {
    const QStringList items = itemsClasse(riga);
    SimboloClasseRec& s = leggiComuni(items);
    s.Etichetta = items[0];
    s.Contorno = items[3];
    s.Colore = LeggiIntero32(items[4]);
    s.ValoreTesto = items[5];
    s.ColoreContorno = LeggiIntero32(items[6]);
    s.DescrizioneValore = items[7];
}

void ApplicaClassificazione(const DisegnoTema& d) {
    const bool classi = d.tipoClassificazione >= 1 && d.tipoClassificazione <= 5;
    if (classi && d.simbolo)
        simboloTema(tema(d.nomeTema).Symbol(), d.tipoSimbolo, d.dimensione, d.stile, d.colore,
                    d.coloreContorno, d.contorno);
    switch (d.tipoClassificazione) {
    case 0:
        ApplicaSimboloSingolo(d.nomeTema, d.tipoSimbolo, d.dimensione, d.stile, d.colore,
                              d.coloreContorno, d.contorno, d.etichette);
        break;
    case 1:
    case 5:
        if (d.tipoCampo == 10)
            ApplicaValoriUniciTesto(d.nomeTema, d.campo, d.tipoSimbolo, d.classi, d.etichette);
        else
            ApplicaValoriUnici(d.nomeTema, d.campo, d.tipoSimbolo, d.classi, d.etichette);
        break;
    case 2:
    case 3:
    case 4:
        ApplicaClassi(d.nomeTema, d.campo, d.tipoSimbolo, d.classi, d.etichette);
        break;
    default:
        break;
    }
}

void ApplicaSimboloSingolo(const QString& nome, int tipoSimbolo, int dimensione, int stile,
                           long colore, long coloreContorno, int contorno,
                           const map::StringList& etichette) {
    map::LayerObj& layer = tema(nome);
    layer.setRenderer(nullptr);
    simboloTema(layer.Symbol(), tipoSimbolo, dimensione, stile, colore, coloreContorno, contorno);
    ApplicaEtichette(nome, etichette);
}

void ApplicaClassi(const QString& nome, const QString& campo, int tipoSimbolo,
                   const map::StringList& classi, const map::StringList& etichette) {
    classiARottura(nome, campo, tipoSimbolo, classi, etichette);
}

void ApplicaValoriUnici(const QString& nome, const QString& campo, int tipoSimbolo,
                        const map::StringList& classi, const map::StringList& etichette) {
    try {
        classiARottura(nome, campo, tipoSimbolo, classi, etichette);
    } catch (const AppError&) {
        // a faulty class ends the drawing quietly; the classes set so far stay
    }
}

void ApplicaValoriUniciTesto(const QString& nome, const QString& campo, int tipoSimbolo,
                             const map::StringList& classi, const map::StringList& etichette) {
    try {
        map::LayerObj& layer = tema(nome);
        auto renderer = std::make_shared<map::ValuesRenderer>();
        layer.setRenderer(renderer);
        renderer->setSymbolType(tipoSimbolo);
        renderer->setField(campo);
        renderer->setValueCount(int(classi.Count()));
        for (int i = 0; i < renderer->ValueCount(); ++i) {
            LeggiRigaClasse(classi.ItemAt(i) + '^');
            const SimboloClasseRec& s = GestionePrj::get().SimboloClasse;
            map::SymbolObj& symbol = renderer->ValueSymbol(i);
            symbol.Style = s.Stile;
            renderer->setValueItem(i, s.ValoreTesto);
            symbol.Color = s.Colore;
            simboloClasse(symbol, tipoSimbolo, s);
        }
        ApplicaEtichette(nome, etichette);
    } catch (const AppError&) {
        // as above
    }
}

void ApplicaEtichette(const QString& nome, const map::StringList& etichette) {
    if (etichette.Count() <= 1)
        return; // "*": the layer shows no labels
    if (etichette.Count() < 5)
        throw map::SubscriptError(etichette.Count());
    map::LayerObj& layer = tema(nome);
    layer.setLabelFont(etichette.ItemAt(0));
    layer.setLabelRotation(etichette.ItemAt(1));
    layer.setLabelHeight(etichette.ItemAt(2));
    layer.setLabelColor(LeggiIntero32(etichette.ItemAt(3)));
    layer.setLabelField(etichette.ItemAt(4));
    if (GestionePrj::get().bolCaricamentoProgetto) {
        Utility& u = Utility::get();
        ++u.intChiaveEtichetta;
        u.colTemiLabel.Add(TemaLabel{nome}, QString::number(u.intChiaveEtichetta));
    }
}

} // namespace pdv
