#include "platform/win/AttesaMotore.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/data/EngineWait.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"

namespace pdv::win {
namespace {

// Only a graphical application has windows and a pointer.
bool conFinestre() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

AttesaMotore* installata = nullptr;

} // namespace

AttesaMotore::AttesaMotore() {
    // Timers do not run inside the reports (see operator()): this one runs when the program
    // takes events again, which it does only once the work is over.
    fine_.setSingleShot(true);
    fine_.setInterval(0);
    connect(&fine_, &QTimer::timeout, this, [this] { termina(); });
}

AttesaMotore::~AttesaMotore() {
    if (installata == this) {
        data::SetEngineWatcher({});
        installata = nullptr;
    }
    termina();
}

void AttesaMotore::Installa() {
    installata = this;
    data::SetEngineWatcher([](qint64 elapsedMs, bool cancellable) {
        return installata && (*installata)(elapsedMs, cancellable);
    });
}

QDialog* AttesaMotore::Finestra() const {
    return finestra_ && finestra_->isVisible() ? finestra_.get() : nullptr;
}

bool AttesaMotore::operator()(qint64 elapsedMs, bool cancellable) {
    if (!conFinestre())
        return false;
    if (!inAttesa_) {
        inAttesa_ = true;
        annullata_ = false;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        puntatore_ = true;
    }
    fine_.start();
    if (cancellable && elapsedMs >= kRitardoAnnulla && !Finestra())
        mostraFinestra();
    else if (!cancellable && Finestra())
        finestra_->hide(); // this step cannot be stopped: no button that would do nothing
    // Timers stay out: a window's timer could start other work in the middle of this one.
    // Without the box, the user's clicks and keys wait for the work to end; with it, the box
    // alone takes them.
    QCoreApplication::processEvents(
        Finestra() ? QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers
                   : QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    if (annullata_ && cancellable) {
        termina();
        return true;
    }
    return false;
}

void AttesaMotore::mostraFinestra() {
    if (!finestra_) {
        finestra_ = std::make_unique<QDialog>();
        finestra_->setWindowTitle(ProductTitle());
        finestra_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto* layout = new QVBoxLayout(finestra_.get());
        auto* testo = new QLabel(QStringLiteral("Attendere…"), finestra_.get());
        auto* annulla = new QPushButton(QStringLiteral("Annulla"), finestra_.get());
        annulla->setObjectName(QStringLiteral("Annulla"));
        annulla->setDefault(true);
        layout->addWidget(testo);
        layout->addWidget(annulla, 0, Qt::AlignHCenter);
        // Wide enough for its title to read on the frame.
        finestra_->setMinimumWidth(finestra_->fontMetrics().horizontalAdvance(ProductTitle()) * 4);
        // Escape rejects the box, as the button does.
        connect(annulla, &QPushButton::clicked, finestra_.get(), &QDialog::reject);
        connect(finestra_.get(), &QDialog::rejected, this, [this] { annullata_ = true; });
    }
    proprietario_ = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                      : QApplication::activeWindow();
    // Every other window waits while the box stands: none may start work of its own.
    finestra_->setWindowModality(Qt::ApplicationModal);
    SetOwner(*finestra_, proprietario_);
    finestra_->adjustSize();
    if (proprietario_) {
        const QRect owner = proprietario_->frameGeometry();
        finestra_->move(owner.center() - finestra_->rect().center());
    }
    finestra_->show();
    finestra_->raise();
    finestra_->activateWindow();
}

void AttesaMotore::termina() {
    fine_.stop();
    if (finestra_ && finestra_->isVisible()) {
        finestra_->hide();
        if (proprietario_ && proprietario_->isVisible()) {
            proprietario_->raise();
            proprietario_->activateWindow();
        }
    }
    proprietario_ = nullptr;
    if (puntatore_) {
        puntatore_ = false;
        QGuiApplication::restoreOverrideCursor();
    }
    inAttesa_ = false;
}

} // namespace pdv::win
