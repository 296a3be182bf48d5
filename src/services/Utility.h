#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "services/Collection.h"
#include "services/ModPendova.h"
#include "services/Stack.h"
#include "services/TemaLabel.h"

namespace pdv::data {
class Database;
}

namespace pdv {

// State shared by the symbol editors, the scale box, labels, the identify window and the
// report export.
struct Utility {
    static Utility& get();

    int gCellaColore = 0;
    int gCampituraScelta = 0;
    int gCellaColoreClasse = 0;
    int gCellaBordoClasse = 0;
    int gLineaScelta = 0;
    int gPuntoScelto = 0;
    double dblScalaCorrente = 0;
    double dblScalaMinima = 0;
    Collection<TemaLabel> colTemiLabel;
    int intChiaveEtichetta = 0;
    QString strProgMont;
    int intRigaInfor = 0;
    const qintptr lngHwnd = 0; // never assigned
    QString strNumCampi;
    QStringList strNomiCampi; // one element more than the fields; the last stays empty
    QStringList strTipiCampi;
    bool bolProgettoModificato = false;
    bool bolJoinInCorso = false;
    Stack stkExtent; // the zoom history
};

// Puts every shared variable of every module back to its value at program start.
void ResetSharedState();

// --- field captions and indicator codes -------------------------------------------------

// The caption of a field: the first row of `table` whose field and family match, else the
// name of the indicator the field stands for, else the field unchanged. An empty category
// means the current one.
QString DescrizioneCampo(const QString& field, const QString& family, const TabellaStrutture& table,
                         const QString& category = {});

// The caption a field is listed under: DescrizioneCampo, except that a field whose stored
// caption is "NOMATCH" is listed under its own name.
QString DidascaliaCampo(const QString& field, const QString& family, const TabellaStrutture& table,
                        const QString& category = {});

// The field of a caption: the reverse look-up, else the indicator column of an indicator
// of the category, else the caption unchanged.
QString CodiceCampo(const QString& caption, const QString& family, const TabellaStrutture& table,
                    const QString& category = {});

// The layer name of a legend caption, through the layer aliases of the database at `dbPath`;
// empty when the alias is unknown.
QString NomeTemaOriginale(const QString& caption, const QString& dbPath);
// The same through a database already open, for a list of captions read in one opening.
QString NomeTemaOriginale(const QString& caption, data::Database& db);

// The column of an indicator's values: "_" and the last five characters of its code, in capitals.
QString CampoIndicatore(const QString& codiceIndicatore);

// --- text helpers -----------------------------------------------------------------------

QString RaddoppiaApici(const QString& text);
QString TogliParentesi(const QString& caption);
QString TestoTraParentesi(const QString& caption);
int FiltraTasto(int keyCode, const QString& allowed, bool allowBackspace);
QString CartellaDelFile(const QString& path);
QString EstraiCartella(const QString& path);
QString EstraiNomeFile(const QString& path);
int ComponenteColore(qint64 colour, int component);
QString TogliDecimali(const QString& text);

} // namespace pdv
