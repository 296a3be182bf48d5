#pragma once

#include <QCoreApplication>
#include <future>
#include <utility>

namespace pdv::base {

// Starts `work` once, on a thread of its own, so that what a first click needs is ready
// before the click; `Slot` gives the future that holds it until it is taken. Such work uses
// what the application object owns (fonts, the printing support): it is waited for before
// that object goes.
template <auto Slot, class Work> void AvviaInAnticipo(Work&& work) {
    if (Slot().valid())
        return;
    Slot() = std::async(std::launch::async, std::forward<Work>(work));
    qAddPostRoutine([] {
        if (Slot().valid())
            Slot().wait();
    });
}

// As AvviaInAnticipo, for a slot that is given more than one piece of work: a piece given
// while the one before is still there starts once that one has finished.
template <auto Slot, class Work> void AccodaInAnticipo(Work&& work) {
    if (!Slot().valid()) {
        AvviaInAnticipo<Slot>(std::forward<Work>(work));
        return;
    }
    std::shared_future<void> before = Slot().share();
    Slot() = std::async(std::launch::async, [before, work = std::forward<Work>(work)]() mutable {
        before.wait();
        work();
    });
}

} // namespace pdv::base
