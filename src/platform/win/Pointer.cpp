#include "platform/win/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace pdv::win {
namespace {

bool& hourglassShown() {
    static bool shown = false;
    return shown;
}

// Only a graphical application has a pointer to change. qGuiApp merely casts whatever
// application there is, so it cannot tell: a process with a plain QCoreApplication (a
// benchmark, a tool) keeps the state without touching a cursor.
bool hasPointer() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void SetHourglass() {
    if (hourglassShown())
        return;
    hourglassShown() = true;
    if (hasPointer())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void SetDefaultPointer() {
    if (!hourglassShown())
        return;
    hourglassShown() = false;
    if (hasPointer())
        QGuiApplication::restoreOverrideCursor();
}

bool IsHourglass() {
    return hourglassShown();
}

HourglassPointer::HourglassPointer() : wasHourglass_(IsHourglass()) {
    SetHourglass();
}

HourglassPointer::~HourglassPointer() {
    if (!wasHourglass_)
        SetDefaultPointer();
}

} // namespace pdv::win
