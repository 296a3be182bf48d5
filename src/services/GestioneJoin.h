#pragma once

#include <QStringList>
#include <functional>

namespace pdv {

// Empties the link tables CAMPIJOIN, LISTAJOIN and STRUCTJOIN of the support database.
// Nothing is reported: a statement that fails is skipped, and an unreadable database leaves
// everything as it was.
void SvuotaTabelleJoin();

// Replays a link saved in a project from its six JOIN items (PathDb, NomeDb, NomeTabella,
// CampoJoinInt, CampoJoinExt, ShpCollegato), before the layer is on the map. Project loading
// calls it through this hook, which the link services install; without it a saved link
// cannot be replayed and the section fails.
using EsecutoreJoinProgetto = std::function<void(const QStringList& joinItems)>;
void ImpostaEsecutoreJoinProgetto(EsecutoreJoinProgetto esecutore);
void EseguiJoinProgetto(const QStringList& joinItems);

} // namespace pdv
