#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <memory>

class QDialog;
class QWidget;

namespace pdv::win {

// What the user sees while the data engine works (data::EngineWatch): the wait pointer from
// the first report; the windows painted again at every report, without taking the user's
// clicks and keys, which wait for the work to end; and, after kRitardoAnnulla of work that
// may be stopped, a small box owned by the active window, "Attendere…" with an "Annulla"
// button (Escape = Annulla), that stops it. The box blocks every other window while it
// stands, so that nothing the user does in them can start other work meanwhile. The box
// goes, the pointer comes back and the owner gets the focus back as soon as the program
// takes events again after the work, or when the user stops it.
class AttesaMotore : public QObject {
public:
    static constexpr qint64 kRitardoAnnulla = 400; // ms

    AttesaMotore();
    ~AttesaMotore() override;
    AttesaMotore(const AttesaMotore&) = delete;
    AttesaMotore& operator=(const AttesaMotore&) = delete;

    // One report of the engine (data::EngineWatcher): true once the user asked to stop work
    // that may be stopped.
    bool operator()(qint64 elapsedMs, bool cancellable);

    // Makes this the engine's watcher until it goes.
    void Installa();

    // The box, while it stands; null otherwise.
    QDialog* Finestra() const;
    bool InAttesa() const { return inAttesa_; }

private:
    void mostraFinestra();
    void termina();

    bool inAttesa_ = false;
    bool annullata_ = false;
    bool puntatore_ = false;
    QTimer fine_;
    std::unique_ptr<QDialog> finestra_;
    QPointer<QWidget> proprietario_;
};

} // namespace pdv::win
