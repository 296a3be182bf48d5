#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace pdv {

namespace map {
class FoundShape;
class LayerObj;
} // namespace map

// What the table window, the query builders and the search dialog share.

// The main window as a widget (the owner of the windows it opens), nullptr without one.
QWidget* FinestraPrincipaleWidget();

// Enables or disables the main window, when there is one.
void AbilitaFinestraPrincipale(bool enabled);
// Brings the main window forward and gives it the focus.
void AttivaFinestraPrincipale();

// The folder of a layer's tables, with a closing '/': the layer folder under the program
// folder, and for a regional layer ("cmon..." or "comu_..." followed by the region code)
// the region's sub-folder.
QString CartellaTabelleTema(const QString& tema);
// The region code of a regional layer, empty for a national one.
QString RegioneTema(const QString& tema);

// The folder of the shapefile of map layer `tema` (its File with ".shp" when missing).
QString CartellaLayer(const QString& tema);

// Shows a found feature on the map: for a point (an extent without size) first the whole
// map, then the feature's extent scaled by `fattore` about its centre; the map repaints and
// the feature blinks five times.
void MostraElementoTrovato(const map::FoundShape& shape, double fattore, bool testPunto);

// Moves `window` where it does not cover the feature `shape` as the map now shows it: beside
// the feature, on the side with the most room on the window's screen. A window that does not
// cover the feature stays where it is.
void ScostaDaElemento(QWidget& window, const map::FoundShape& shape);

// Serves pending events so that the map repaints.
void LasciaRidisegnare();

} // namespace pdv
