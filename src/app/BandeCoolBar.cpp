#include "app/BandeCoolBar.h"

#include <algorithm>

namespace pdv::app {
namespace {

QRect inRiga(int left, int width, int height, int riga, int altezzaRiga) {
    const int h = std::min(height, altezzaRiga);
    return {left, riga * altezzaRiga + (altezzaRiga - h) / 2, std::max(0, width), h};
}

} // namespace

BandeCoolBar DisponiBande(int larghezza, QSize tolMain, QSize fraRegioni, QSize fraScala,
                          int scalaMinima, int bordoScala, int altezzaRiga, int spazio) {
    BandeCoolBar out;
    larghezza = std::max(0, larghezza);
    int riga = 0;
    out.tolMain = inRiga(0, std::min(tolMain.width(), larghezza), tolMain.height(), riga,
                         altezzaRiga);
    int libero = out.tolMain.right() + 1 + spazio; // first free pixel of the current row

    if (libero + fraRegioni.width() > larghezza) {
        ++riga;
        libero = 0;
    }
    out.fraRegioni = inRiga(libero, std::min(fraRegioni.width(), larghezza - libero),
                            fraRegioni.height(), riga, altezzaRiga);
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
    out.fraScala = inRiga(sinistra, destra - sinistra, fraScala.height(), riga, altezzaRiga);
    out.righe = riga + 1;
    return out;
}

} // namespace pdv::app
