#pragma once

#include <QString>

namespace pdv {

// The main window's command states, by mode: 0 no active layer, 1 an active layer (the
// commands that work on the active layer); 2 the identify window opened, 3 it closed (the
// project, table, legend-editor, query, export and print commands). Other modes change
// nothing. Always called together, tool bar first.
void AbilitaMenu(int mode);
void AbilitaToolbar(int mode);

// Removes a layer's labels: forgets the first labelled-layer entry of that name (any case),
// gives the map layer the hidden label field "dummy", disables the remove-labels commands
// and, unless a link is being made or removed, writes "LABEL=*" into its settings file.
void EliminaEtichette(const QString& tema);

} // namespace pdv
