#pragma once

#include <QString>

namespace pdv {

// State of the table window that its query builder, statistics, charts, link wizard and
// report read and change.
struct modTabelle {
    static modTabelle& get();

    // The table chosen in the category list: "FF" for none (the layer's own table),
    // "combase" for the base information, else the category table (with the region code
    // of a regional layer).
    QString strTabellaCategoria = QStringLiteral("FF");
    // The filter of the shown rows: " WHERE " and the condition, or empty.
    QString strWhere;
    // The grid column chosen by a header click, -1 for none.
    int intColonnaSel = -1;
    // Rows of the table as opened, before any filter. 32 bits: a table may hold more rows
    // than a 16-bit count reaches.
    long intTotRecord = 0;
    bool bolStatOk = false;
};

} // namespace pdv
