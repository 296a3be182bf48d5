#pragma once

#include <QPointer>

namespace pdv::win {

// The one instance of a window class: created on first reference, forgotten when it is
// unloaded or destroyed, so that the next reference makes a fresh window.
template <class W> class SingleWindow {
public:
    // The window, created when there is none.
    W& get() {
        if (!window_)
            window_ = new W();
        return *window_;
    }

    // The window, created when there is none and then loaded by `load`. A load that fails
    // unloads the new window again before the error passes on, so that no half-loaded
    // window is left for the next reference.
    template <class Load> W& get(Load&& load) {
        if (!window_) {
            W* window = new W();
            window_ = window;
            try {
                load(*window);
            } catch (...) {
                unload();
                throw;
            }
        }
        return *window_;
    }

    W* loaded() const { return window_.data(); }

    // Unloads the window through its own Unload when it has one (which may keep the
    // window for reuse or re-enable its opener), else deletes it.
    void unload() {
        if (!window_)
            return;
        if constexpr (requires(W & w) { w.Unload(); })
            window_->Unload();
        else
            destroy();
    }

    void destroy() {
        W* window = window_.data();
        window_ = nullptr;
        delete window;
    }

    // Called by a window that unloads or dies, so that no reference reaches it meanwhile.
    void forget(const W* window) {
        if (window_ == window)
            window_ = nullptr;
    }

private:
    QPointer<W> window_;
};

} // namespace pdv::win
