#include "platform/win/EventGuard.h"

#include <QString>

#include "platform/base/AppError.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"

namespace pdv::win {
namespace {

// The error's number, two blanks and its text; what is no error of the program shows its
// text alone. The texts of this code base are UTF-8.
void mostra(const std::exception& e) {
    SetDefaultPointer();
    QString text;
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        text = QString::number(app->number()) + QStringLiteral("  ") + app->description();
    else
        text = QString::fromUtf8(e.what());
    MsgBox(text, mb::Critical, QStringLiteral("Pendova"));
}

} // namespace

void EseguiEvento(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        mostra(e);
    }
}

void EventiAnnidati::Rilancia() {
    if (!sospeso_)
        return;
    std::exception_ptr p = sospeso_;
    sospeso_ = nullptr;
    std::rethrow_exception(p);
}

void EseguiEvento(const std::function<void()>& handler, EventiAnnidati& annidati) {
    const EventiAnnidati::Dentro dentro(annidati);
    if (annidati.profondita_ > 1) {
        try {
            handler();
        } catch (...) {
            if (!annidati.sospeso_)
                annidati.sospeso_ = std::current_exception();
        }
        return;
    }
    try {
        handler();
        annidati.Rilancia();
    } catch (const std::exception& e) {
        annidati.sospeso_ = nullptr;
        mostra(e);
    }
}

} // namespace pdv::win
