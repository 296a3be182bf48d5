#pragma once

#include <QList>

#include "platform/win/ScriptedDialogHost.h"

namespace pdvtest {

// Scripts the dialogs of one test. While it lives, every message box, input box and common
// dialog goes to a ScriptedDialogHost: queue the answers in the order the dialogs will come,
// then check calls(). A dialog that no queued answer fits fails the test at once (and throws
// pdv::win::UnexpectedDialog to stop the flow); answers still queued at scope end fail it too.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    pdv::win::ScriptedDialogHost& host() { return host_; }
    pdv::win::ScriptedDialogHost* operator->() { return &host_; }
    const QList<pdv::win::DialogCall>& calls() const { return host_.calls(); }

private:
    pdv::win::ScriptedDialogHost host_;
    pdv::win::ScopedDialogHost scope_;
};

// Installs, for the whole test program, a host with no answers: a test that shows a dialog
// without scripting it fails instead of waiting for a person. TestMain calls it.
void InstallStrictDialogHost();

} // namespace pdvtest
