#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace pdvtest {
namespace {

void reportFailure(const QString& message) {
    ADD_FAILURE() << message.toStdString();
}

} // namespace

ScriptedDialogs::ScriptedDialogs() : scope_(host_) {
    host_.setFailureHandler(reportFailure);
}

ScriptedDialogs::~ScriptedDialogs() {
    const QStringList pending = host_.pendingDescriptions();
    if (!pending.isEmpty())
        ADD_FAILURE() << "Queued dialog answers never used: "
                      << pending.join(QStringLiteral("; ")).toStdString();
}

void InstallStrictDialogHost() {
    static pdv::win::ScriptedDialogHost strict;
    strict.setFailureHandler(reportFailure);
    pdv::win::SetDialogHost(&strict);
}

} // namespace pdvtest
