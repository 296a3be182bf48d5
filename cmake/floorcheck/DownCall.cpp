// The same call shape into the floor below, which must link: the up-call's failure is then
// the floors' doing, not the probe's.
#include <QByteArrayView>
#include <QString>

namespace pdv::base {
QString DecodeCp1252(QByteArrayView bytes);
}

int main() {
    return pdv::base::DecodeCp1252("x").size() == 1 ? 0 : 1;
}
