#include "printing/modStampa.h"

namespace pdv {

modStampa& modStampa::get() {
    static modStampa state;
    return state;
}

} // namespace pdv
