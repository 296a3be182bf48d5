#pragma once

#include <exception>
#include <functional>

namespace pdv::win {

// Runs an event handler of a window. Qt gives a slot no way to pass an error on, so a
// failure is shown (the error's number and text, critical icon, "Pendova" as caption), the
// pointer goes back to the arrow, and the window stays usable. A handler that traps some
// errors itself rethrows the others for this guard to show.
void EseguiEvento(const std::function<void()>& handler);

// The handlers of a window that run inside one another: a choice the code makes on one of
// its controls fires that control's handler at once. The error of a handler run inside
// another is kept rather than shown; the code that made the choice raises it again
// (`Rilancia`) and stops there, and the outermost handler shows it.
class EventiAnnidati {
public:
    // Marks code of the window that fires handlers itself (opening, closing, a choice made
    // in code): the errors of the handlers it fires are kept.
    class Dentro {
    public:
        explicit Dentro(EventiAnnidati& eventi) : eventi_(eventi) { ++eventi_.profondita_; }
        ~Dentro() { --eventi_.profondita_; }
        Dentro(const Dentro&) = delete;
        Dentro& operator=(const Dentro&) = delete;

    private:
        EventiAnnidati& eventi_;
    };

    // Raises the error kept from a handler run inside, if there is one.
    void Rilancia();

private:
    friend void EseguiEvento(const std::function<void()>& handler, EventiAnnidati& annidati);
    int profondita_ = 0;
    std::exception_ptr sospeso_;
};

// As above, for a window whose handlers run inside one another: inside another handler (or
// code marked `Dentro`) the first error is kept for the code that made the choice; at the
// outermost level it is shown.
void EseguiEvento(const std::function<void()>& handler, EventiAnnidati& annidati);

} // namespace pdv::win
