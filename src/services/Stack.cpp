#include "services/Stack.h"

#include "platform/map/MapControl.h"
#include "platform/map/MapError.h"
#include "services/FinestraPrincipale.h"
#include "services/Utility.h"

namespace pdv {

Stack::Oggetto Stack::Pop() {
    if (items_.empty())
        throw map::SubscriptError(-1);
    Oggetto obj = std::move(items_.back());
    items_.pop_back();
    MenuChoiceStatus();
    return obj;
}

void Stack::Push(Oggetto obj) {
    items_.push_back(std::move(obj));
    MenuChoiceStatus();
}

void Stack::MenuChoiceStatus() const {
    FinestraPrincipale* w = PrincipaleSeEsiste();
    if (!w)
        return;
    const bool enabled = !items_.empty();
    w->AbilitaPulsante(QStringLiteral("zoomprec"), enabled);
    w->AbilitaComando(QStringLiteral("mnuZoomPrec"), enabled);
}

void SalvaExtent() {
    Utility::get().stkExtent.Push(
        std::make_shared<map::MapRectObj>(Principale().MapMain().Extent()));
}

void ExtentPrecedente() {
    map::MapControl& map = Principale().MapMain();
    const Stack::Oggetto view = Utility::get().stkExtent.Pop();
    map.setExtent(*view);
    map.Refresh();
}

} // namespace pdv
