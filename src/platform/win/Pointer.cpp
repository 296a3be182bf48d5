#include "platform/win/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace pdv::win {
namespace {

bool& hourglassShown() {
    static bool shown = false;
    return shown;
}

} // namespace

void SetHourglass() {
    if (hourglassShown())
        return;
    hourglassShown() = true;
    if (qGuiApp)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void SetDefaultPointer() {
    if (!hourglassShown())
        return;
    hourglassShown() = false;
    if (qGuiApp)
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
