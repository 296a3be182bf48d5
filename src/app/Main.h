#pragma once

#include <functional>

namespace pdv {

// The start procedure: shows the splash without waiting and sets the hourglass; the event
// loop then runs, and the splash's timer loads the main window.
void Main();

namespace app {

// Ends the program: the event loop stops and main() returns `code` as the exit status (not 0
// for a start that was refused). Tests replace the ending so that they can watch it happen
// without losing their own event loop; EndProgramCode() gives the code asked for last.
void EndProgram(int code = 0);
void SetEndProgramHandler(std::function<void()> handler);
int EndProgramCode();

// Qt's own dialogs and buttons in Italian, when the translations are installed.
void LoadQtTranslations();

} // namespace app
} // namespace pdv
