#include "platform/win/EventGuard.h"

#include <QString>
#include <exception>

#include "platform/win/AppError.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"

namespace pdv::win {

void EseguiEvento(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        SetDefaultPointer();
        const auto* app = dynamic_cast<const AppError*>(&e);
        MsgBox(app ? app->description() : QString::fromLocal8Bit(e.what()), mb::Critical,
               QStringLiteral("Pendova"));
    }
}

} // namespace pdv::win
