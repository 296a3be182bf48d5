#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "services/modVisData.h"

namespace pdv {
namespace {

template <typename T> T& instance() {
    static T value;
    return value;
}

// Assigns a fresh value member by member where a module keeps constants.
template <typename T> void resetTo(T& target) {
    target.~T();
    new (&target) T();
}

} // namespace

ModPendova& ModPendova::get() { return instance<ModPendova>(); }
ini& ini::get() { return instance<ini>(); }
Legenda& Legenda::get() { return instance<Legenda>(); }
Utility& Utility::get() { return instance<Utility>(); }
GestionePrj& GestionePrj::get() { return instance<GestionePrj>(); }
modVisData& modVisData::get() { return instance<modVisData>(); }

void ResetSharedState() {
    resetTo(ModPendova::get());
    resetTo(ini::get());
    resetTo(Legenda::get());
    resetTo(Utility::get());
    resetTo(GestionePrj::get());
    resetTo(modVisData::get());
}

} // namespace pdv
