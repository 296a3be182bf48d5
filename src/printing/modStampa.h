#pragma once

#include <QString>

#include "platform/win/DialogHost.h"

namespace pdv {

// The page settings of the map page, shared by the map page and its options dialog. The
// map page puts the defaults back every time it opens.
struct modStampa {
    QString strTitoloMappa = QStringLiteral("Pendova");
    QString strTitoloLegenda = QStringLiteral("Legenda");
    // Face, size, bold, italic, underline of both titles.
    win::FontChoice fntTitoloMappa{QStringLiteral("Arial"), 14, false, false, false, false, 0};
    int lngColoreTitoloMappa = 0;
    bool blnNord = false;
    bool blnScala = false;

    static modStampa& get();
    // The settings of a freshly opened map page.
    void Predefiniti() { *this = modStampa(); }
};

// The chart page's title and caption, shared by the chart page and its title dialog. The
// chart page puts the defaults back every time it opens.
struct modStampaGrafico {
    QString strTitoloGrafico = QStringLiteral("Pendova");
    QString strDidascaliaGrafico;
    // Face, size, bold, italic, underline of the title; the caption takes its face, 4 points
    // smaller.
    win::FontChoice fntTitoloGrafico{QStringLiteral("Arial"), 20, false, false, false, false, 0};
    int lngColoreTitoloGrafico = 0;

    static modStampaGrafico& get();
    void Predefiniti() { *this = modStampaGrafico(); }
};

} // namespace pdv
