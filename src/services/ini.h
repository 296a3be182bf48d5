#pragma once

#include <QString>

namespace pdv {

// State shared by the settings-file readers, the table window and the link wizard.
struct ini {
    static ini& get();

    QString strTabella;
    QString strFileIni;
    QString strPathDbf;
    bool bolModoRegionale = false;
    QString strFileFonte;
    const QString strTabellaTema; // never assigned: always empty
    int intIndiceTema = 0;
    bool bolJoinSenzaTabella = false;
    int intTipoClassificazione = 0;
    QString strShpCommont;
    QString strShpComuni;
};

} // namespace pdv
