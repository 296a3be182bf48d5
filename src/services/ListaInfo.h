#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "platform/map/StringList.h"

class QTreeWidget;

namespace pdv {

// What the identify list reaches of the identify window frmInfor.
class FinestraInfor {
public:
    // Selects row `row` (from 1) of the result list flexnome and paints it `colour`.
    virtual void EvidenziaRiga(int row, int colour) = 0;
    // The attribute list: column 0 the field's caption, column 1 its value.
    virtual QTreeWidget& ListView1() = 0;
    // Fits a column of the attribute list to its content; the window may share the width
    // out otherwise, so that captions and values both show.
    virtual void AdattaColonna(int column);

protected:
    ~FinestraInfor() = default;
};
void RegistraFinestraInfor(FinestraInfor* window);

// A field value as the identify list shows it: cut before the first ".00000", else before
// the first ",00000".
QString ValoreInfo(const QString& value);

// The (caption, value) pairs of one identified feature: fields from position 2 on, the hidden
// column DUMMY left out, captions looked up for the layer family `tema`.
std::vector<std::pair<QString, QString>>
RigheListaInfo(const map::StringList& fields, const map::StringList& values, const QString& tema);

// Shows the fields of the feature in row `row` (from 1) of the identify window's results,
// whose values are element row - 1 of the identify record, and highlights that row.
void RiempiListaInfo(const QString& tema, int row);
// Sizes a column of the attribute list to its widest entry.
void AdattaColonnaLista(int column);

} // namespace pdv
