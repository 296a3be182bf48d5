#include "services/FinestraPrincipale.h"

#include "platform/base/AppError.h"

namespace pdv {
namespace {
FinestraPrincipale* gPrincipale = nullptr;
}

FinestraPrincipale& Principale() {
    if (!gPrincipale)
        throw AppError(err::ObjectMissing, QStringLiteral("La finestra principale non è aperta."));
    return *gPrincipale;
}

FinestraPrincipale* PrincipaleSeEsiste() {
    return gPrincipale;
}

void RegistraPrincipale(FinestraPrincipale* window) {
    gPrincipale = window;
}

} // namespace pdv
