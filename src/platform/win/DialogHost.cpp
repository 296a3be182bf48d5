#include "platform/win/DialogHost.h"

#include "platform/win/QtDialogHost.h"

namespace pdv::win {
namespace {

DialogHost*& installedHost() {
    static DialogHost* host = nullptr;
    return host;
}

} // namespace

QList<MsgBoxResult> ButtonResults(MsgBoxButtons buttons) {
    switch (buttons) {
    case MsgBoxButtons::Ok:
        return {MsgBoxResult::Ok};
    case MsgBoxButtons::OkCancel:
        return {MsgBoxResult::Ok, MsgBoxResult::Cancel};
    case MsgBoxButtons::YesNoCancel:
        return {MsgBoxResult::Yes, MsgBoxResult::No, MsgBoxResult::Cancel};
    case MsgBoxButtons::YesNo:
        return {MsgBoxResult::Yes, MsgBoxResult::No};
    }
    return {MsgBoxResult::Ok};
}

DialogHost& CurrentDialogHost() {
    if (DialogHost* h = installedHost())
        return *h;
    static QtDialogHost qtHost;
    return qtHost;
}

void SetDialogHost(DialogHost* host) {
    installedHost() = host;
}

ScopedDialogHost::ScopedDialogHost(DialogHost& host) : previous_(installedHost()) {
    installedHost() = &host;
}

ScopedDialogHost::~ScopedDialogHost() {
    installedHost() = previous_;
}

} // namespace pdv::win
