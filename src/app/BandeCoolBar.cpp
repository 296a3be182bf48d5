#include "app/BandeCoolBar.h"

#include <algorithm>

namespace pdv::app {
namespace {

struct Righe {
    int prima, altre;
    int top(int riga) const { return riga == 0 ? 0 : prima + (riga - 1) * altre; }
    int height(int riga) const { return riga == 0 ? prima : altre; }
};

QRect inRiga(int left, int width, int height, int riga, const Righe& righe) {
    const int h = std::min(height, righe.height(riga));
    return {left, righe.top(riga) + (righe.height(riga) - h) / 2, std::max(0, width), h};
}

} // namespace

BandeCoolBar DisponiBande(int larghezza, QSize tolMain, QSize fraRegioni, QSize fraScala,
                          int scalaMinima, int bordoScala, int altezzaRiga, int altezzaAltre,
                          int spazio) {
    const Righe altezzaRighe{altezzaRiga, altezzaAltre};
    BandeCoolBar out;
    larghezza = std::max(0, larghezza);
    int riga = 0;
    out.tolMain = inRiga(0, std::min(tolMain.width(), larghezza), tolMain.height(), riga,
                         altezzaRighe);
    int libero = out.tolMain.right() + 1 + spazio; // first free pixel of the current row

    if (libero + fraRegioni.width() > larghezza) {
        ++riga;
        libero = 0;
    }
    out.fraRegioni = inRiga(libero, std::min(fraRegioni.width(), larghezza - libero),
                            fraRegioni.height(), riga, altezzaRighe);
    libero = out.fraRegioni.right() + 1 + spazio;

    const int destra = std::clamp(bordoScala, 0, larghezza);
    int sinistra = destra - fraScala.width();
    if (sinistra < libero) {
        if (destra - libero >= scalaMinima) {
            sinistra = libero; // narrower, on the same row
        } else {
            ++riga;
            sinistra = std::max(0, destra - fraScala.width());
        }
    }
    out.fraScala = inRiga(sinistra, destra - sinistra, fraScala.height(), riga, altezzaRighe);
    out.righe = riga + 1;
    out.altezza = altezzaRighe.top(out.righe);
    return out;
}

} // namespace pdv::app
