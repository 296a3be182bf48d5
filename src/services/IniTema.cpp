#include "services/IniTema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "platform/data/Database.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/NomiPercorsi.h"
#include "services/Utility.h"

namespace pdv {
namespace {

PannelloAvanzamento* gPannello = nullptr;
int gAttesaJoinMs = 5000;

using Tipo = RegolaChiave::Tipo;

QString rigaVisibile(bool visible) {
    return visible ? QStringLiteral("VISIBILE=1") : QStringLiteral("VISIBILE=0");
}

QString visibileDallaMappa(const QString& layer) {
    return rigaVisibile(Principale().MapMain().Layers(layer).Visible());
}

void riscriviRighe(const QString& path, const QStringList& lines,
                   const std::function<void()>& beforeReplace) {
    base::RewriteViaNewFile(
        path, [&lines](base::LineWriter& w) { w.writeLines(lines); }, beforeReplace);
}

void riscrivi(const QString& layer, const RegoleRiscrittura& regole,
              const std::function<void()>& beforeReplace = {}) {
    const QString path = PercorsoIniTema(layer);
    riscriviRighe(path, RigheRiscrittura(layer, base::ProfileFile::load(path), regole),
                  beforeReplace);
}

// The link's row of LISTAJOIN as the JOIN value; "-1" six times without one.
QString valoreJoin(const QString& layer) {
    QStringList items(6, QStringLiteral("-1"));
    auto db = DatabaseAppoggio::Apri();
    data::Recordset rs = db->openRecordset(
        QStringLiteral("Select * from ListaJoin where shpCollegato = ?"), {layer});
    if (rs.recordCount() > 0) {
        const char* fields[] = {"PathDb",       "NomeDb",       "NomeTabella",
                                "CampoJoinInt", "CampoJoinExt", "ShpCollegato"};
        for (int i = 0; i < 6; ++i)
            items[i] = rs.text(QLatin1String(fields[i]));
        // A source inside the program folder is kept relative to it.
        if (!items[0].isEmpty() && items[0] != QLatin1String("-1"))
            items[0] = PercorsoDaSalvare(items[0]);
    }
    db->close();
    return items.join('^') + '^';
}

// The table window shows a growing strip while a link's settings file is put in place. The
// old file stays whole all the while; the new one replaces it when the wait is over.
void attesaConStriscia() {
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    QString saved;
    if (gPannello) {
        saved = gPannello->Testo();
        gPannello->ImpostaTesto({});
    }
    const int total = gAttesaJoinMs;
    const int tick = std::max(1, total / 5);
    int shown = 0;
    while (clock.elapsed() < total) {
        const int step = int(clock.elapsed() / tick);
        if (step > shown && step <= 5) {
            shown = step;
            if (gPannello)
                gPannello->ImpostaStriscia(step);
        }
        QThread::msleep(std::min<qint64>(20, std::max<qint64>(1, total - clock.elapsed())));
    }
    if (gPannello) {
        gPannello->ImpostaStriscia(0);
        gPannello->ImpostaTesto(saved);
    }
}

} // namespace

QString PercorsoIniTema(const QString& layer) {
    return ResolveAppPath(QStringLiteral("Supporto/") + layer + QStringLiteral(".ini"));
}

const QStringList& ChiaviIniTema() {
    static const QStringList keys = {QStringLiteral("JOIN"),
                                     QStringLiteral("STRUCTJOIN"),
                                     QStringLiteral("WORKSPACE"),
                                     QStringLiteral("BASE"),
                                     QStringLiteral("SIMBOLO"),
                                     QStringLiteral("LABEL"),
                                     QStringLiteral("TIPOCLASSIFICAZIONE"),
                                     QStringLiteral("CAMPO"),
                                     QStringLiteral("CLASSIFICAZIONE"),
                                     QStringLiteral("OUTLINE"),
                                     QStringLiteral("VISIBILE")};
    return keys;
}

QStringList DividiLista(const QString& text, QChar separator) {
    QStringList items;
    qsizetype previous = 0;
    qsizetype position = text.indexOf(separator);
    while (position >= 0) {
        items.append(text.mid(previous, position - previous));
        previous = position + 1;
        position = text.indexOf(separator, previous);
    }
    return items;
}

map::StringList DividiCaret(const QString& text) {
    return map::StringList(DividiLista(text, '^'));
}

map::StringList DividiPipe(const QString& text) {
    return map::StringList(DividiLista(text, '|'));
}

QString LeggiChiaveIni(const QString& section, const QString& key, const QString& path) {
    return base::GetProfileString(section, key, QString(), path);
}

QStringList RigheRiscrittura(const QString& layer, const base::ProfileFile& old,
                             const RegoleRiscrittura& regole) {
    const QString section = layer.toUpper();
    QStringList lines{'[' + section + ']'};
    for (const QString& key : ChiaviIniTema()) {
        const QString value = old.value(section, key);
        const RegolaChiave regola = regole.value(key);
        switch (regola.tipo) {
        case Tipo::Copia:
            if (!value.isEmpty())
                lines.append(key + '=' + value);
            break;
        case Tipo::Riga:
            if (!regola.riga.isEmpty())
                lines.append(regola.riga);
            break;
        case Tipo::RigaSeEsiste:
            if (!value.isEmpty())
                lines.append(regola.riga);
            break;
        case Tipo::ValoreVecchio:
            lines.append(regola.riga + value);
            break;
        }
    }
    return lines;
}

QString SimboloPredefinito(const QString& layer) {
    const QString head = layer.left(4).toUpper();
    if (head == QLatin1String("CMON") || head == QLatin1String("COMM"))
        return QStringLiteral("SIMBOLO=2^0^0^56320^33554432^");
    if (head == QLatin1String("COMU"))
        return QStringLiteral("SIMBOLO=2^0^0^16776960^33554432^");
    return {};
}

namespace {

RegoleRiscrittura regoleJoin(const QString& layer, const map::StringList& rows) {
    QString structJoin;
    for (const QString& row : rows.items())
        structJoin += row + '^';
    RegoleRiscrittura regole;
    regole.insert(QStringLiteral("JOIN"),
                  {Tipo::Riga, QStringLiteral("JOIN=") + valoreJoin(layer)});
    regole.insert(QStringLiteral("STRUCTJOIN"),
                  {Tipo::Riga, QStringLiteral("STRUCTJOIN =") + structJoin});
    regole.insert(QStringLiteral("LABEL"), {Tipo::Riga, QStringLiteral("LABEL=*")});
    regole.insert(QStringLiteral("TIPOCLASSIFICAZIONE"),
                  {Tipo::RigaSeEsiste, QStringLiteral("TIPOCLASSIFICAZIONE=0")});
    regole.insert(QStringLiteral("CLASSIFICAZIONE"),
                  {Tipo::RigaSeEsiste, QStringLiteral("CLASSIFICAZIONE=0")});
    regole.insert(QStringLiteral("VISIBILE"), {Tipo::Riga, visibileDallaMappa(layer)});
    return regole;
}

} // namespace

void SalvaJoinIni(const QString& layer, const map::StringList& rows) {
    riscrivi(layer, regoleJoin(layer, rows), attesaConStriscia);
}

void SalvaJoinIniTema(const QString& layer, const map::StringList& rows) {
    // The file as SalvaJoinIni would leave it is only the old file of the layer's lines: it
    // is made in memory, and the disk sees one write.
    const QString path = PercorsoIniTema(layer);
    const QStringList linked =
        RigheRiscrittura(layer, base::ProfileFile::load(path), regoleJoin(layer, rows));
    const QStringList lines =
        RigheIniTema(layer, Principale().MapMain().Layers(layer), true,
                     base::ProfileFile::parse(linked.join(QStringLiteral("\r\n"))));
    riscriviRighe(path, lines, attesaConStriscia);
}

void ScriviVisibileIni(const QString& layer, bool visible) {
    RegoleRiscrittura regole;
    regole.insert(QStringLiteral("STRUCTJOIN"),
                  {Tipo::ValoreVecchio, QStringLiteral("STRUCTJOIN=")});
    regole.insert(QStringLiteral("VISIBILE"), {Tipo::Riga, rigaVisibile(visible)});
    riscrivi(layer, regole);
}

void ScriviLabelIni(const QString& layer, bool hasLabels, const QString& labelText) {
    RegoleRiscrittura regole;
    regole.insert(QStringLiteral("STRUCTJOIN"),
                  {Tipo::ValoreVecchio, QStringLiteral("STRUCTJOIN=")});
    regole.insert(
        QStringLiteral("LABEL"),
        {Tipo::Riga, hasLabels ? QStringLiteral("LABEL=") + labelText : QStringLiteral("LABEL=*")});
    regole.insert(QStringLiteral("VISIBILE"), {Tipo::Riga, visibileDallaMappa(layer)});
    riscrivi(layer, regole);
}

void RipristinaSimboloIni(const QString& layer) {
    RegoleRiscrittura regole;
    regole.insert(QStringLiteral("STRUCTJOIN"),
                  {Tipo::ValoreVecchio, QStringLiteral("STRUCTJOIN=")});
    regole.insert(QStringLiteral("SIMBOLO"), {Tipo::Riga, SimboloPredefinito(layer)});
    regole.insert(QStringLiteral("LABEL"), {Tipo::Riga, QStringLiteral("LABEL=*")});
    regole.insert(QStringLiteral("TIPOCLASSIFICAZIONE"),
                  {Tipo::Riga, QStringLiteral("TIPOCLASSIFICAZIONE=0")});
    regole.insert(QStringLiteral("CAMPO"), {Tipo::Riga, QStringLiteral("CAMPO=0^0^0^0^")});
    regole.insert(QStringLiteral("CLASSIFICAZIONE"),
                  {Tipo::Riga, QStringLiteral("CLASSIFICAZIONE=0")});
    regole.insert(QStringLiteral("OUTLINE"), {Tipo::Riga, QStringLiteral("OUTLINE=1")});
    regole.insert(QStringLiteral("VISIBILE"), {Tipo::Riga, visibileDallaMappa(layer)});
    riscrivi(layer, regole);
}

QStringList RigheIniTema(const QString& layer, const map::LayerObj& layerObj, bool keepLink,
                         const base::ProfileFile& old) {
    QStringList lines{'[' + layer + ']'};
    if (keepLink) {
        lines.append(QStringLiteral("JOIN=") + old.value(layer, QStringLiteral("JOIN")));
        lines.append(QStringLiteral("STRUCTJOIN =") +
                     old.value(layer, QStringLiteral("STRUCTJOIN")));
    } else {
        lines.append(QStringLiteral("JOIN=-1^-1^-1^-1^-1^-1^"));
        lines.append(QStringLiteral("STRUCTJOIN =*^"));
    }
    lines.append(QStringLiteral("WORKSPACE=") +
                 PercorsoDaSalvare(CartellaDelFile(layerObj.File())));
    lines.append(QStringLiteral("BASE=") + layer + QStringLiteral(".shp^") + layer + '^');
    lines.append(QStringLiteral("LABEL=*"));
    const map::SymbolObj& s = layerObj.Symbol();
    const QString outlineColor = s.SymbolType == 2 ? QString::number(s.OutlineColor) : "0";
    lines.append(QStringLiteral("SIMBOLO=%1^%2^%3^%4^%5^")
                     .arg(s.SymbolType)
                     .arg(s.Size)
                     .arg(s.Style)
                     .arg(s.Color)
                     .arg(outlineColor));
    lines.append(QStringLiteral("TIPOCLASSIFICAZIONE=0"));
    lines.append(QStringLiteral("CAMPO=0^0^0^0^"));
    lines.append(QStringLiteral("CLASSIFICAZIONE=0"));
    lines.append(s.Outline ? QStringLiteral("OUTLINE=1") : QStringLiteral("OUTLINE=0"));
    lines.append(rigaVisibile(layerObj.Visible()));
    return lines;
}

void ScriviIniTema(const QString& layer, bool keepLink) {
    const map::LayerObj& layerObj = Principale().MapMain().Layers(layer);
    const QString path = PercorsoIniTema(layer);
    const base::ProfileFile old = base::ProfileFile::load(path);
    base::WriteTextLines(path, RigheIniTema(layer, layerObj, keepLink, old));
}

void RegistraPannelloAvanzamento(PannelloAvanzamento* panel) {
    gPannello = panel;
}

void ImpostaAttesaJoinMs(int ms) {
    gAttesaJoinMs = std::max(0, ms);
}

} // namespace pdv
