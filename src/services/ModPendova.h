#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/map/StringList.h"

class QTreeWidgetItem;

namespace pdv {

// One row of the field-description table: the field's name in the layer tables, its caption,
// the layer family, whether it may be classified, whether it may serve as a link field.
struct RigaStrutture {
    QString Label;
    QString Alias;
    QString Tabella;
    QString Tematizza;
    QString Fieldjoin;
};
using TabellaStrutture = std::vector<RigaStrutture>;

// State shared by the main window, the identify window and the legend editor.
struct ModPendova {
    static ModPendova& get();

    int gColoreSfondo = 0;
    bool bolInforAperto = false;
    bool bolEditorLegenda = false;
    int intIndiceCategoria = 0;

    // The identify record: element i-1 holds the field values of the i-th identify click.
    std::vector<map::StringList> arrRsIdentificati;
    long lngNumIdentificati = 0;
    QTreeWidgetItem* varItemInfo = nullptr; // not owned: the row last added to the identify list
    QStringList colTemiIdentificati;

    int NumClassi = 0;
    TabellaStrutture arrStrutture;
    bool bolStruttureCaricate = false;
    QString strCodiceCategoria;
    QString CodiceIndicatore;
};

} // namespace pdv
