// The map's and the legend's events.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

#include "app/frmMain.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/Pointer.h"
#include "services/Comandi.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestioneJoin.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Scala.h"
#include "services/Stack.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "tables/IdentificaMappa.h"

namespace pdv {
namespace {

// An unreadable support database counts as no link: the item stays off rather than the
// click failing.
bool collegamentoEsterno(const QString& tema) {
    try {
        return EsisteJoin(tema);
    } catch (const AppError&) {
        return false;
    }
}

// A legend event whose service fails (the support database or a settings file out of
// reach) says why and leaves the program running.
template <class Body> void segnalandoErrori(Body&& body) {
    win::EseguiEvento(std::forward<Body>(body));
}

} // namespace

// The mouse events of the window's own parts, in twips within the part.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The pointer that comes onto the tool bar or the region frame lands on one of their
    // buttons or lists, which take its moves: its coming in is their first move.
    if (type == QEvent::Enter) {
        if (watched == tolMain)
            tolMain_MouseMove();
        else if (watched == fraRegioni)
            fraRegioni_MouseMove();
        return QMainWindow::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QMainWindow::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPointF pos = me->position();
    const double X = win::PixelsToTwipsX(int(pos.x()), this);
    const double Y = win::PixelsToTwipsY(int(pos.y()), this);
    const int shift = win::ShiftCode(me->modifiers());
    if (watched == picSplitter) {
        if (type == QEvent::MouseButtonPress)
            picSplitter_MouseDown(win::MouseButtonCode(me->button()), shift, X, Y);
        else if (type == QEvent::MouseMove)
            picSplitter_MouseMove(win::MouseButtonCode(me->buttons()), shift, X, Y);
        else
            picSplitter_MouseUp(win::MouseButtonCode(me->button()), shift, X, Y);
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (watched == centralWidget())
            Form_MouseMove(win::MouseButtonCode(me->buttons()), shift, X, Y);
        else if (watched == fraRegioni)
            fraRegioni_MouseMove();
        else if (watched == fraScala)
            fraScala_MouseMove();
        else if (watched == sbrMain)
            sbrMain_MouseMove();
        else if (watched == tolMain)
            tolMain_MouseMove();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- map mouse ----------------------------------------------------------------------------

void frmMain::MapMain_MouseDown(int, int, double X, double Y) {
    Utility& util = Utility::get();
    util.bolProgettoModificato = true;
    const auto pressed = [this](const char* key) {
        return tolMain->Buttons(QLatin1String(key)).isChecked();
    };
    // With the identify tool the identify traps its own failures (a click on nothing beeps
    // and lists nothing); with the other tools a failure ends the event without a word.
    try {
        if (txtScala->text().isEmpty())
            txtScala->setText(FormattaMigliaia(ScalaSemplice(util.dblScalaCorrente)));
        if (pressed("zoomin"))
            zoomInMouse();
        else if (pressed("zoomout"))
            zoomOutMouse();
        else if (pressed("pan"))
            panMouse();
        else if (pressed("info"))
            IdentificaPunto(X, Y);
    } catch (const AppError&) {
        win::SetDefaultPointer();
    }
}

void frmMain::zoomInMouse() {
    if (sottoScalaMinima())
        return;
    SalvaExtent();
    const map::MapRectObj band = MapMain->DragRectangle();
    if (band.Width() <= 10) {
        // A click: a fixed step about the middle of the view.
        map::MapRectObj r = MapMain->Extent();
        r.ScaleBy(0.7);
        MapMain->setExtent(r);
        MapMain->Refresh();
        tmrScala->start();
        return;
    }
    MapMain->setExtent(band);
    const win::HourglassPointer hourglass;
    if (MapMain->Extent().Height() < dblEstensioneMinima)
        ExtentPrecedente();
    else
        tmrScala->start();
}

void frmMain::zoomOutMouse() {
    map::MapRectObj band = MapMain->DragRectangle();
    band.ScaleBy(3);
    const win::HourglassPointer hourglass;
    if (band.Height() < MapMain->Extent().Height()) {
        SalvaExtent();
        map::MapRectObj r = MapMain->Extent();
        r.ScaleBy(1.5);
        MapMain->setExtent(r);
        MapMain->Refresh();
    } else {
        SalvaExtent();
        MapMain->setExtent(band);
        const map::MapPointObj centre = band.Midpoint();
        MapMain->CenterOn(centre.X, centre.Y);
    }
    tmrScala->start();
}

void frmMain::panMouse() {
    setMouseIcon(tolMain->Buttons(QStringLiteral("tooltip")).isChecked() ? 102 : 103);
    SalvaExtent();
    MapMain->DragPan();
}

void frmMain::MapMain_MouseMove(int, int, double X, double Y) {
    if (bolTooltip) {
        setMousePointer(2);
        m_mapTip.MouseMove(X, Y);
        MouseMove(X, Y);
    } else {
        picToolTip->hide();
    }
    for (const char* key : {"info", "zoomin", "zoomout", "pan"}) {
        if (tolMain->Buttons(QLatin1String(key)).isChecked()) {
            setMousePointer(99);
            break;
        }
    }
    picToolTip->raise();
    const map::MapPointObj p = MapMain->ToMapPoint(X, Y);
    sbrMain->Panels(QStringLiteral("coord"))
        .setText(QStringLiteral("X:%1   Y:%2")
                     .arg(qint64(std::floor(p.X)))
                     .arg(qint64(std::floor(p.Y))));
}

bool frmMain::bolEsiste(const QString& valore) {
    return EsisteIdentificato(valore);
}

// --- legend -------------------------------------------------------------------------------

bool frmMain::temaAttivoEtichettato() const {
    const Utility& u = Utility::get();
    if (u.intChiaveEtichetta == 0)
        return false;
    const QString tema = Legenda::get().TemaAttivo;
    for (long i = 1; i <= u.colTemiLabel.Count(); ++i) {
        if (u.colTemiLabel.Item(i).NomeTemaLabel == tema)
            return true;
    }
    return false;
}

void frmMain::comandiEtichette(bool on) {
    const bool remove = on && temaAttivoEtichettato();
    tolMain->Buttons(QStringLiteral("label")).setEnabled(on);
    mnuInsEtichette->setEnabled(on);
    tolMain->Buttons(QStringLiteral("nolabel")).setEnabled(remove);
    mnuElimEtichette->setEnabled(remove);
}

void frmMain::MapLegend1_ItemClick(int index, int, int, double, double) {
    segnalandoErrori([&] {
        if (MapLegend1->ActiveEntry() == -1)
            MapLegend1->setEntryActive(intVoceAttiva, true);
        else
            intVoceAttiva = MapLegend1->ActiveEntry();
        strVoceAttiva = VoceSenzaNota(MapLegend1->EntryCaption(MapLegend1->ActiveEntry()));
        Utility& u = Utility::get();
        u.gCellaColore = u.gCampituraScelta = u.gCellaColoreClasse = u.gCellaBordoClasse = 0;
        u.gLineaScelta = u.gPuntoScelto = 0;

        // A click beside every entry keeps the entry selected again as the active layer.
        if (index < 0)
            index = MapLegend1->ActiveEntry();
        const QString tema =
            NomeTemaOriginale(MapLegend1->EntryCaption(index), DatabaseAppoggio::Percorso());
        Legenda::get().TemaAttivo = tema;
        if (tema.isEmpty())
            return;
        QString file = MapMain->Layers(tema).File();
        if (!file.contains(QLatin1String(".shp"), Qt::CaseInsensitive))
            file += QStringLiteral(".shp");
        ini::get().strPathDbf = CartellaDelFile(file);

        const bool active = MapLegend1->ActiveEntry() != -1;
        if (active && MapMain->Layers(tema).Visible()) {
            comandiEtichette(true);
        } else {
            tolMain->Buttons(QStringLiteral("info")).setChecked(false);
            comandiEtichette(false);
        }
        AbilitaToolbar(active ? 1 : 0);
        AbilitaMenu(active ? 1 : 0);
        mnuElimJoin->setEnabled(collegamentoEsterno(tema));
    });
}

void frmMain::MapLegend1_DblClick(int index) {
    setMousePointer(11);
    segnalandoErrori([&] {
        Legenda::get().TemaAttivo =
            NomeTemaOriginale(MapLegend1->EntryCaption(index), DatabaseAppoggio::Percorso());
        ModPendova::get().bolEditorLegenda = true;
        apriLegenda();
    });
    setMousePointer(0);
}

void frmMain::MapLegend1_VisibilityChanged(int index, bool shown) {
    segnalandoErrori([&] {
        const win::HourglassPointer hourglass;
        Utility& u = Utility::get();
        const bool wasModified = u.bolProgettoModificato;
        MapMain->Refresh();
        comandiEtichette(MapLegend1->ActiveEntry() != -1 && MapMain->Layers(index).Visible());
        u.bolProgettoModificato = true;
        try {
            ScriviVisibileIni(MapMain->Layers(index).Name(), shown);
        } catch (const AppError& e) {
            // A missing settings file has no state to show; the switch stands.
            if (e.number() == err::FileNotFound)
                throw;
            // The settings file still holds the old state: the map and the legend show it
            // again, so that what the user sees is what a reopened project would show.
            MapMain->Layers(index).setVisible(!shown);
            MapLegend1->setEntryVisible(index, !shown);
            u.bolProgettoModificato = wasModified;
            MapMain->Refresh();
            comandiEtichette(MapLegend1->ActiveEntry() != -1 && !shown);
            throw;
        }
    });
}

void frmMain::MapLegend1_LegendRebuilt() {
    for (int i = 0; i < MapMain->Layers().Count(); ++i) {
        if (VoceSenzaNota(MapLegend1->EntryCaption(i))
                .compare(strVoceAttiva, Qt::CaseInsensitive) == 0) {
            MapLegend1->setEntryActive(i, true);
            intVoceAttiva = MapLegend1->ActiveEntry();
            break;
        }
    }
    if (MapLegend1->ActiveEntry() == -1) {
        AbilitaToolbar(0);
        AbilitaMenu(0);
        comandiEtichette(false);
    }
}

void frmMain::AllineaAlProgetto() {
    const int active = MapLegend1->ActiveEntry();
    if (active >= 0) {
        intVoceAttiva = active;
        strVoceAttiva = VoceSenzaNota(MapLegend1->EntryCaption(active));
    }
    AbilitaToolbar(active >= 0 ? 1 : 0);
    AbilitaMenu(active >= 0 ? 1 : 0);
    const QString tema = Legenda::get().TemaAttivo;
    const int index = tema.isEmpty() ? -1 : MapMain->Layers().indexOf(tema);
    if (index < 0) {
        comandiEtichette(false);
        mnuElimJoin->setEnabled(false);
        return;
    }
    const map::LayerObj& layer = MapMain->Layers(index);
    comandiEtichette(active >= 0 && layer.Visible());
    // A layer that the project brought with labels can have them taken off.
    const QString field = layer.LabelField();
    if (active >= 0 && !field.isEmpty() &&
        field.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) != 0) {
        tolMain->Buttons(QStringLiteral("label")).setEnabled(true);
        mnuInsEtichette->setEnabled(true);
        tolMain->Buttons(QStringLiteral("nolabel")).setEnabled(true);
        mnuElimEtichette->setEnabled(true);
    }
    mnuElimJoin->setEnabled(collegamentoEsterno(tema));
}

void frmMain::MapLegend1_MouseMove(int, int, int, double, double) {
    setMousePointer(0);
    picToolTip->hide();
}

QString frmMain::VoceSenzaNota(const QString& caption) {
    const qsizetype p = caption.indexOf(QLatin1Char('(')) + 1; // position from 1
    if (p == 0)
        return caption;
    return caption.left(std::max<qsizetype>(0, p - 2));
}

} // namespace pdv
