#include "printing/modStampa.h"

namespace pdv {

modStampa& modStampa::get() {
    static modStampa state;
    return state;
}

modStampaGrafico& modStampaGrafico::get() {
    static modStampaGrafico state;
    return state;
}

} // namespace pdv
