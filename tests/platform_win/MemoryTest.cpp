#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/Memory.h"

namespace {

// The flags the system keeps for the mapping that holds `address`, as /proc shows them.
QByteArray FlagsOfMappingAt(const void* address) {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.split(' ').value(0).split('-');
        bool fromOk = false;
        bool toOk = false;
        const std::uintptr_t from = range.value(0).toULongLong(&fromOk, 16);
        const std::uintptr_t to = range.value(1).toULongLong(&toOk, 16);
        if (range.size() == 2 && fromOk && toOk)
            inside = from <= at && at < to;
        else if (inside && line.startsWith("VmFlags:"))
            return line;
    }
    return {};
}

// The heap the program lives in asks for huge pages: a block of a few megabytes taken after
// start lies where the system was told so.
TEST(Memory, TheHeapTheProgramLivesInAsksForHugePages) {
    pdv::win::KeepFreedMemory();
    constexpr std::size_t kBlock = std::size_t(8) << 20;
    char* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    const QByteArray flags = FlagsOfMappingAt(block + kBlock / 2);
    std::free(block);
    ASSERT_FALSE(flags.isEmpty());
    EXPECT_TRUE(flags.split(' ').contains("hg")) << flags.constData();
}

} // namespace
