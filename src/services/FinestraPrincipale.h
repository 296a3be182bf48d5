#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

namespace win {
struct FileDialogOptions;
}

namespace map {
class MapControl;
}
namespace legend {
class LegendControl;
}

// What the services reach of the main window: its map and legend, the enabled state of its
// commands, its region lists, the scale timer and its caption. The main window registers an
// implementation for as long as it lives; tests register a window of their own.
class FinestraPrincipale {
public:
    virtual map::MapControl& MapMain() = 0;
    virtual legend::LegendControl& MapLegend1() = 0;

    // A button of the tool bar tolMain by its key ("zoomprec", "label", ...).
    virtual bool PulsanteAbilitato(const QString& key) const = 0;
    virtual void AbilitaPulsante(const QString& key, bool enabled) = 0;

    // A menu item by its name ("mnuZoomPrec", "mnuInsEtichette", ...) or the region list
    // "cboRegioni".
    virtual bool ComandoAbilitato(const QString& name) const = 0;
    virtual void AbilitaComando(const QString& name, bool enabled) = 0;

    // The codes of lstCodiciRegione, in list order (position 0 is "00").
    virtual QStringList CodiciRegione() const = 0;
    // Selects a position of cboRegioni; its click procedure runs as for the user's choice.
    virtual void SelezionaRegione(int position) = 0;

    // Enables tmrScala, which writes the scale of the new view a moment later.
    virtual void AvviaTimerScala() = 0;

    virtual void ImpostaTitolo(const QString& caption) = 0;

    // A project has been loaded and its top legend entry made active: the window's commands
    // and its memory of the active entry follow it, as after a click on that entry.
    virtual void ProgettoCaricato() {}

    // The project dialog dlgMainPrj, whose settings last between uses (the open and save
    // commands set it up and leave the chosen name in it). nullptr: a dialog of their own.
    virtual win::FileDialogOptions* DialogoProgetto() { return nullptr; }

protected:
    ~FinestraPrincipale() = default;
};

// The main window registered. Throws AppError 91 while there is none.
FinestraPrincipale& Principale();
// The same, or nullptr while there is none.
FinestraPrincipale* PrincipaleSeEsiste();
// Registers the main window; nullptr when it goes.
void RegistraPrincipale(FinestraPrincipale* window);

} // namespace pdv
