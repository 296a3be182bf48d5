#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace pdv::win {

// An icon drawn from an SVG file (a resource path such as ":/icons/apri.svg"). Qt's own SVG
// icons read and draw the file again for every size and every look they are asked for: the
// tool bar of the main window, greyed out when a window opens over it, read twenty files
// again on the click. These read each file once in the program, keep each size drawn, and
// make the greyed and the other looks from the drawn picture, as the style does.
QIcon SvgIcon(const QString& path);

// Draws the SVG files of `folder` at `size` on a thread of their own, for the first window
// whose tool bar shows them; once in the program.
void DisegnaIconeInAnticipo(const QString& folder, QSize size);
// The same for the SVG files `files` (resource paths), which may lie in several folders.
void DisegnaIconeInAnticipo(const QStringList& files, QSize size);

// Makes the greyed look of the tool buttons of `window`, and of the SVG files of `folder` at
// `size`, on the calling thread (the style's own), for when a window opens over them. Each
// look is made once in the program; made ahead, it waits for no click.
void PreparaAspettoDisabilitato(const QWidget& window);
void PreparaAspettoDisabilitato(const QString& folder, QSize size);

} // namespace pdv::win
