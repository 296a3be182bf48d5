#include "services/RipristinoLegenda.h"

#include <QFileInfo>

#include "platform/grid/FlexGrid.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppError.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/DisegnoTema.h"
#include "services/EditorLegenda.h"
#include "services/FinestraPrincipale.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/NumeriLocali.h"
#include "services/ini.h"

namespace pdv {
namespace {

EditorLegenda* gEditor = nullptr;

map::LayerObj& tema(const QString& name) {
    return Principale().MapMain().Layers(name);
}

// A failure of a restore: its number and text, and the pointer back to normal.
void mostraErrore(const std::exception& e) {
    win::SetDefaultPointer();
    const auto* app = dynamic_cast<const AppError*>(&e);
    const QString text = app ? QString::number(app->number()) + QStringLiteral("  ") +
                                   app->description()
                             : QStringLiteral("5  ") + QString::fromLocal8Bit(e.what());
    win::MsgBox(text, win::mb::OkOnly);
}

// Visibility and outline as the file holds them (a file without VISIBILE hides the layer).
void applicaVisibilitaContorno(const DisegnoIni& d) {
    map::LayerObj& layer = tema(d.disegno.nomeTema);
    if (d.contorno >= 0 && layer.Symbol().SymbolType == 2)
        layer.Symbol().Outline = d.contorno == 1;
    layer.setVisible(d.disegno.visibile == 1);
}

int posizioneDidascalia(const QStringList& items, const QString& caption) {
    const QString wanted = caption.toUpper();
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).toUpper() == wanted)
            return i;
    return -1;
}

void selezionaCampo(EditorLegenda& ed, const DisegnoIni& stored, bool graduati) {
    const QString& layer = stored.disegno.nomeTema;
    if (TemaComunitaMontana(Legenda::get().TemaAttivo.isEmpty() ? layer
                                                                : Legenda::get().TemaAttivo)) {
        const int i = posizioneDidascalia(ed.VociAltriCampi(), stored.didascalia);
        if (i >= 0) {
            ed.ImpostaAltriCampi(1);
            ed.SelezionaAltriCampi(i);
            if (!graduati)
                ed.AbilitaAltriCampi(true);
            ed.AbilitaCategorie(false);
        } else {
            ed.ImpostaAltriCampi(0);
            ed.AbilitaAltriCampi(false);
        }
        return;
    }
    const int i = posizioneDidascalia(ed.VociCampo(), stored.didascalia);
    if (i < 0)
        return;
    ed.SelezionaCampo(i);
    if (graduati)
        ed.cboCampo_Click();
}

// The renderer the field choice attached takes the stored symbols, so that the map shows
// the stored drawing while the editor is open.
void simboliSalvati(const DisegnoIni& stored, const std::vector<SimboloClasseRec>& classes) {
    map::LayerObj& layer = tema(stored.disegno.nomeTema);
    const map::RendererRef r = layer.Renderer();
    if (!r || r->classCount() != int(classes.size()))
        return;
    const int type = layer.Symbol().SymbolType;
    auto apply = [type](map::SymbolObj& s, const SimboloClasseRec& c) {
        s.Color = c.Colore;
        s.Style = c.Stile;
        if (type == 2) {
            s.OutlineColor = c.ColoreContorno;
            s.Outline = c.Contorno != QLatin1String("0");
        } else {
            s.Size = c.Dimensione;
        }
    };
    if (auto* breaks = dynamic_cast<map::BreaksRenderer*>(r.get())) {
        for (int k = 0; k < breaks->BreakCount(); ++k) {
            apply(breaks->ClassSymbol(k), classes[size_t(k)]);
            breaks->setBreakValue(k, classes[size_t(k)].Valore);
        }
    } else if (auto* values = dynamic_cast<map::ValuesRenderer*>(r.get())) {
        for (int k = 0; k < values->ValueCount(); ++k)
            apply(values->ValueSymbol(k), classes[size_t(k)]);
    }
    Principale().MapMain().Refresh();
}

} // namespace

// --- the editor's registration ----------------------------------------------------------

EditorLegenda& EditorLegendaAperto() {
    if (!gEditor)
        throw AppError(err::ObjectMissing, QStringLiteral("L'editor della legenda non è aperto."));
    return *gEditor;
}

EditorLegenda* EditorLegendaSeAperto() {
    return gEditor;
}

void RegistraEditorLegenda(EditorLegenda* editor) {
    gEditor = editor;
}

// --- reading ------------------------------------------------------------------------------

DisegnoIni LeggiDisegnoIni(const QString& layer) {
    const QString path = PercorsoIniTema(layer);
    ini::get().strFileIni = path;
    if (!QFileInfo(path).isFile())
        throw AppError(err::FileNotFound,
                       QStringLiteral("Impossibile trovare il file \"%1\".").arg(path));
    const base::ProfileFile file = base::ProfileFile::load(path);
    auto read = [&](const char* key) { return file.value(layer, QLatin1String(key)); };
    GestionePrj& g = GestionePrj::get();
    DisegnoIni out;
    DisegnoTema& d = out.disegno;

    const QString structJoin = read("STRUCTJOIN");
    if (!structJoin.isEmpty())
        g.colStructJoin = DividiCaret(structJoin);
    d.nomeTema = DividiCaret(read("BASE")).ItemAt(1);
    const QString simbolo = read("SIMBOLO");
    if (!simbolo.isEmpty())
        LeggiSimbolo(simbolo, d);
    const QString label = read("LABEL");
    g.colLabel = label.size() == 1 ? map::StringList(QStringList{QStringLiteral("*")})
                                   : DividiCaret(label);
    d.etichette = g.colLabel;
    const QString tipo = read("TIPOCLASSIFICAZIONE");
    if (!tipo.isEmpty()) {
        d.tipoClassificazione = LeggiIntero16(tipo);
        ini::get().intTipoClassificazione = d.tipoClassificazione;
    }
    const QString campo = read("CAMPO");
    if (!campo.isEmpty())
        out.didascalia = LeggiCampo(campo, d).ItemAt(3);
    const QString classificazione = read("CLASSIFICAZIONE");
    if (!classificazione.isEmpty())
        d.classi = DividiPipe(classificazione);
    if (LimitaLegendaSalvata(d))
        ini::get().intTipoClassificazione = d.tipoClassificazione;
    if (!campo.isEmpty())
        ModPendova::get().NumClassi = d.numeroClassi;
    const QString outline = read("OUTLINE");
    if (!outline.isEmpty()) {
        out.contorno = LeggiIntero16(outline);
        d.contorno = out.contorno;
    }
    const QString visibile = read("VISIBILE");
    if (!visibile.isEmpty())
        d.visibile = LeggiIntero16(visibile);
    return out;
}

// --- the restores -------------------------------------------------------------------------

void RipristinaTemaIni(const QString& layer) {
    try {
        const DisegnoIni d = LeggiDisegnoIni(layer);
        applicaVisibilitaContorno(d);
        ApplicaSimboloTema(d);
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
}

void ApplicaTemaIniSenzaMessaggi(const QString& layer) {
    const DisegnoIni d = LeggiDisegnoIni(layer);
    applicaVisibilitaContorno(d);
    ApplicaClassificazione(d.disegno);
}

void ApplicaTemaIni(const QString& layer) {
    try {
        ApplicaTemaIniSenzaMessaggi(layer);
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
}

void ApplicaSimboloTema(const DisegnoIni& stored) {
    EditorLegenda& ed = EditorLegendaAperto();
    const DisegnoTema& d = stored.disegno;
    Legenda& leg = Legenda::get();
    switch (d.tipoClassificazione) {
    case 0: {
        tema(d.nomeTema).setRenderer(nullptr);
        ed.SelezionaTipoLegenda(0);
        ed.ImpostaColoreAnteprima(d.colore);
        tema(d.nomeTema).Symbol().Color = d.colore;
        leg.UsaRendererClassi = false;
        leg.UsaRendererValori = false;
        break;
    }
    case 1:
    case 5:
        ed.SelezionaTipoLegenda(1);
        leg.UsaRendererValori = d.tipoCampo == 10;
        leg.UsaRendererClassi = !leg.UsaRendererValori;
        selezionaCampo(ed, stored, false);
        break;
    default:
        ed.SelezionaTipoLegenda(2);
        leg.UsaRendererClassi = true;
        leg.UsaRendererValori = false;
        selezionaCampo(ed, stored, true);
        ModPendova::get().NumClassi = d.numeroClassi;
        ed.ImpostaNumeroClassi(d.numeroClassi - 1);
        ed.Abilita();
        break;
    }

    grid::FlexGrid& g = ed.flxSimboli();
    const int count = d.numeroClassi;
    if (count * 2 > g.Rows() - 2)
        AggiungiRigheSimboli(count - (g.Rows() - 2) / 2);
    ed.lstStili().Clear();
    ed.lstDimensione().Clear();
    ed.lstOutcolor().Clear();
    ed.lstOutline().Clear();
    std::vector<SimboloClasseRec> classes;
    for (int i = 1; i <= count; ++i) {
        const QString row = d.classi.ItemAt(i - 1) + QLatin1Char('^');
        if (d.tipoCampo == 10 && (d.tipoClassificazione == 1 || d.tipoClassificazione == 5))
            LeggiRigaClasse(row);
        else
            LeggiRigaClasseNumerica(row);
        const SimboloClasseRec& s = GestionePrj::get().SimboloClasse;
        classes.push_back(s);
        ed.lstStili().AddItem(QString::number(s.Stile));
        ed.lstDimensione().AddItem(QString::number(s.Dimensione));
        ed.lstOutcolor().AddItem(QString::number(s.ColoreContorno));
        ed.lstOutline().AddItem(s.Contorno);
        const int r = 2 * i;
        g.setCellBackColorAt(r, 1, d.tipoSimbolo == 2 && s.Stile == 1 ? g.BackColor() : s.Colore);
        g.setTextMatrix(r, 3, s.DescrizioneValore);
        g.setTextMatrix(r, 4, s.Etichetta);
        g.setRowHeight(g.Rows() - 1, 70);
    }
    if (count > 0 && d.tipoClassificazione != 0)
        simboliSalvati(stored, classes);
}

void AggiungiRigheSimboli(int count) {
    grid::FlexGrid& g = EditorLegendaAperto().flxSimboli();
    const QString empty = QStringLiteral("\t\t\t\t");
    for (int i = 0; i < count; ++i) {
        g.AddItem(empty);
        g.setRow(g.Rows() - 1);
        g.setCol(1);
        g.AddItem(empty);
        g.setRowHeight(g.Rows() - 1, 70);
    }
}

void InvertiColoriGriglia(int count) {
    grid::FlexGrid& g = EditorLegendaAperto().flxSimboli();
    std::vector<long> colours;
    for (int i = 1; i <= count; ++i)
        colours.push_back(g.CellBackColorAt(2 * i, 1));
    for (int i = 1; i <= count; ++i)
        g.setCellBackColorAt(2 * (count - i + 1), 1, colours[size_t(i - 1)]);
}

} // namespace pdv
