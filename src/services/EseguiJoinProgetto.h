#pragma once

#include <QList>
#include <QString>

#include "services/GestionePrj.h"

namespace pdv {

// Replays a link saved in a project from its six JOIN items, before the layer is on the map:
// copies the outside fields into the layer table again and records the link as the wizard's
// join would. The joined table is built and checked first; backup, link rows and the swap of
// the table then happen together or not at all. Every failure is reported as the link's
// failures are (or not at all) and ends the replay; it never reaches the caller. While a
// project opens (GestionePrj::colCollegamentiMancati set), each failure is added there instead,
// with the layer, the source and the reason, for one message at the end of the open.
void EseguiJoinProgetto(const QString& PATHDB, const QString& NOMEDB, QString NOMETABELLA,
                        const QString& CAMPOJOININT, const QString& CAMPOJOINEXT,
                        const QString& SHPCOLLEGATO);

// The one message that tells the links a project open could not make again.
QString MessaggioCollegamentiMancati(const QList<CollegamentoMancato>& mancati);

} // namespace pdv
