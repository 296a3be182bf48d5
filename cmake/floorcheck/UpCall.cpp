// A call from the engine's floor into the services' floor, made through a plain declaration
// as a careless change would make it: it must not link.
#include <QString>

namespace pdv {
void ResetSharedState();
}

int main() {
    pdv::ResetSharedState();
    return 0;
}
