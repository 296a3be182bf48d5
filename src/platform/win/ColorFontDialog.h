#pragma once

#include <QIcon>
#include <QString>

#include "platform/win/DialogHost.h"

namespace pdv::win {

struct ColorDialogResult {
    bool accepted = false;
    int color = 0; // the colour chosen; after a cancel the colour the dialog opened on
};

struct FontDialogResult {
    bool accepted = false;
    FontChoice font; // the font chosen; after a cancel the font the dialog opened on
};

// The common colour dialog, opening on `color` (system and palette-relative values open on
// the colour they stand for). A cancel gives `color` back.
ColorDialogResult ShowColorDialog(int color, const QString& title = QString());

// The common font dialog, opening on `font`. A cancel keeps `font`. The Qt dialog offers no
// colour: the font's colour comes back as it went in. Throws AppError 24574 when the system has no
// font.
FontDialogResult ShowFontDialog(const FontChoice& font, const QString& title = QString());

// The pictures of the buttons that open these dialogs: four coloured squares, a letter.
QIcon IconaSceltaColore();
QIcon IconaSceltaCarattere();

} // namespace pdv::win
