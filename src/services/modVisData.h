#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/data/Database.h"

namespace pdv {

// A named set of open databases; the link wizard and the joins keep theirs between events.
struct Workspace {
    QString name;
    std::vector<std::unique_ptr<data::Database>> databases;

    bool isOpen() const { return !name.isEmpty(); }
    void Close() {
        databases.clear();
        name.clear();
    }
};

// State of the link to an outside table.
struct modVisData {
    static modVisData& get();

    Workspace wsPrincipale; // "MainWS"
    Workspace wsEsterno;    // "ExtWS"
    QString strTipoFonte;
    QString strPercorsoFonte;
    bool bolSolaLettura = false;
};

} // namespace pdv
