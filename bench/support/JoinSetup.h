#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "platform/data/Database.h"

namespace pdv::map {
class MapControl;
}

namespace benchdata {

// The outside tables the link wizard joins to the municipalities of the program folder
// `programFolder`: in `folder`, fonte.txt (text) and fonte.dbf (dBase) with every
// municipality's code (CODICE) and a name, a population and a ratio. Aborts on any failure.
void WriteOutsideSources(const QString& programFolder, const QString& folder);

// How many rows of `rs` have their outside row joined (DENOM not Null).
long JoinedRows(const pdv::data::Recordset& rs);

// Which of the windows the user waits for after "Fine" received a paint since reset(): the
// table window's rows, the map and the legend. The table window is made during the click, so
// its rows are recognised by their grid.
class Painted : public QObject {
public:
    bool rows = false, map = false, legend = false;
    pdv::map::MapControl* mapWidget = nullptr;
    QWidget* legendWidget = nullptr; // the legend's viewport, where its entries are drawn
    void reset() { rows = map = legend = false; }
    bool all() const { return rows && map && legend; }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace benchdata
