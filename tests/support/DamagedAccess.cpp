#include "support/DamagedAccess.h"

#include <QFile>
#include <utility>

#include "platform/data/AccessFile.h"

namespace pdvtest {
namespace {

struct Damage {
    AccessDamage damage;
    const char* file; // the shared Access file it is a copy of
    std::vector<std::pair<qint64, quint8>> bytes; // offset, new value
};

// Found by changing bytes of the shared files at random and reading every copy with libmdb.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> all = {
        // One byte of a data page changed: libmdb never ends reading the table list.
        {AccessDamage::Endless, "testV1997.mdb", {{101428, 163}}},
        // The catalogue table's pointer to its usage map changed: libmdb reads outside its
        // memory as it walks the catalogue.
        {AccessDamage::Crash, "testV1997.mdb", {{4131, 95}}},
    };
    return all;
}

} // namespace

const std::vector<DamagedAccessCase>& DamagedAccessCases() {
    // The reader sees the damage before libmdb loops or reads outside its memory.
    static const std::vector<DamagedAccessCase> cases = {
        {AccessDamage::Endless, "Endless", "incompleto o danneggiato"},
        {AccessDamage::Crash, "Crash", "incompleto o danneggiato"},
    };
    return cases;
}

QString SharedAccessFile(const QString& name) {
    const QString path =
        QStringLiteral(PENDOVA_SHARED_FIXTURES_DIR) + QStringLiteral("/access/") + name;
    return QFile::exists(path) ? path : QString();
}

bool WriteDamagedAccessFile(AccessDamage damage, const QString& path) {
    for (const Damage& d : damages()) {
        if (d.damage != damage)
            continue;
        QFile good(SharedAccessFile(QString::fromLatin1(d.file)));
        if (good.fileName().isEmpty() || !good.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = good.readAll();
        for (const auto& [offset, value] : d.bytes) {
            if (offset >= bytes.size())
                return false;
            bytes[offset] = char(value);
        }
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               out.write(bytes) == bytes.size() && out.flush();
    }
    return false;
}

ShortAccessTimeLimit::ShortAccessTimeLimit() {
    pdv::data::SetAccessTimeLimitForTests(3);
}

ShortAccessTimeLimit::~ShortAccessTimeLimit() {
    pdv::data::SetAccessTimeLimitForTests(0);
}

} // namespace pdvtest
