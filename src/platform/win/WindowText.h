#pragma once

#include <QFont>

namespace pdv::win {

// Makes the font every window starts from the application's own, with Latin texts drawn
// straight from the font's character map: the windows show short texts by the hundred (cells,
// captions, legend entries), each measured and drawn anew, and need none of the shaping a
// script such as Arabic cannot do without, which they still get. Pictures, maps and pages
// drawn off the screen keep the application's font as it is, kerning and all. Once, at
// start, before any window.
void ImpostaTestoFinestre();

// The font a window starts from.
QFont TestoFinestre();

// Gives Qt's own pool of threads one thread. Qt splits every fill taller than a hundred rows
// or so (a scroll bar, a gradient, a line down a window) and every conversion of a large
// image among the threads of that pool, and waking them all costs more than the fill: a
// window opened that way spent a tenth of its time on it. The program's own heavy work, the
// map, runs on threads of its own. Once, at start.
void LimitaThreadQt();

} // namespace pdv::win
