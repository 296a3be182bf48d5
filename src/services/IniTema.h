#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/map/StringList.h"

namespace pdv {

namespace base {
class ProfileFile;
}
namespace map {
class LayerObj;
}

// A layer's settings file: <program folder>/Supporto/<layer>.ini, one section named after the
// layer, keys JOIN, STRUCTJOIN, WORKSPACE, BASE, SIMBOLO, LABEL, TIPOCLASSIFICAZIONE, CAMPO,
// CLASSIFICAZIONE, OUTLINE, VISIBILE.

// The path of a layer's settings file, in the spelling found on disk.
QString PercorsoIniTema(const QString& layer);

// The keys in the order the rewriters write them.
const QStringList& ChiaviIniTema();

// Value lists whose items each END with the separator: "a^b^c" holds a and b, "^^" two empty
// items, a text without separator none.
map::StringList DividiCaret(const QString& text);
map::StringList DividiPipe(const QString& text);
QStringList DividiLista(const QString& text, QChar separator);

// One key of a settings or project file, read whole; empty when the key is absent or empty.
QString LeggiChiaveIni(const QString& section, const QString& key, const QString& path);

// Writes the layer's whole file from the map layer of that name: its folder, its single
// symbol, outline and visibility, no labels and no classification. With keepLink the link
// keys of the old file are carried over, else they are reset to "no link".
void ScriviIniTema(const QString& layer, bool keepLink);
// The lines ScriviIniTema writes for `layerObj`, given the old file.
QStringList RigheIniTema(const QString& layer, const map::LayerObj& layerObj, bool keepLink,
                         const base::ProfileFile& old);

// The single-purpose rewriters: each copies the eleven keys of the old file, in their order,
// into a new file that replaces the old one in one step, with its own keys changed.
void SalvaJoinIni(const QString& layer, const map::StringList& rows);
// SalvaJoinIni followed by ScriviIniTema(layer, true), in one write of the file: the link
// with the layer as the map now draws it.
void SalvaJoinIniTema(const QString& layer, const map::StringList& rows);
void ScriviVisibileIni(const QString& layer, bool visible);
void ScriviLabelIni(const QString& layer, bool hasLabels, const QString& labelText);
void RipristinaSimboloIni(const QString& layer);

// How the key-copying rewrite treats one key.
struct RegolaChiave {
    enum class Tipo {
        Copia,         // KEY=old value, no line when the old file has none
        Riga,          // the given line
        RigaSeEsiste,  // the given line when the old file has a value, else none
        ValoreVecchio, // the given prefix + the old value, also when it is empty
    };
    Tipo tipo = Tipo::Copia;
    QString riga;
};
using RegoleRiscrittura = QHash<QString, RegolaChiave>; // by key name in capitals

// The lines of a key-copying rewrite of `layer`'s old file.
QStringList RigheRiscrittura(const QString& layer, const base::ProfileFile& old,
                             const RegoleRiscrittura& regole);

// The default single symbol of a region switch: "SIMBOLO=..." for mountain communities and
// municipalities, empty for any other layer.
QString SimboloPredefinito(const QString& layer);

// The first panel of the table window's status bar, where SalvaJoinIni shows its wait.
class PannelloAvanzamento {
public:
    virtual QString Testo() const = 0;
    virtual void ImpostaTesto(const QString& text) = 0;
    // Shows progress strip `step` (1 to 5: 100 to 500 pixels wide), 0 for none. The panel
    // repaints at once: the wait handles no event.
    virtual void ImpostaStriscia(int step) = 0;

protected:
    ~PannelloAvanzamento() = default;
};
void RegistraPannelloAvanzamento(PannelloAvanzamento* panel);
// The wait of SalvaJoinIni, 5000 ms; tests shorten it.
void ImpostaAttesaJoinMs(int ms);

} // namespace pdv
