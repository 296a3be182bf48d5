#pragma once

#include <QFont>

namespace pdv::win {

// What the program sets of Qt at start, once, after the application object and before any
// window; the benchmarks set it too, as the program does.
// - The font every window starts from is the application's own, with Latin texts drawn
//   straight from the font's character map: the windows show short texts by the hundred
//   (cells, captions, legend entries), each measured and drawn anew, and need none of the
//   shaping a script such as Arabic cannot do without, which they still get. Pictures, maps
//   and pages drawn off the screen keep the application's font as it is, kerning and all.
// - The windows' style draws headers, group frames and scroll bars without handing their
//   fills to Qt's pool of threads (StileFinestre).
void ImpostaQt();

// The font a window starts from.
QFont TestoFinestre();

} // namespace pdv::win
