#pragma once

#include <QString>
#include <vector>

// Damaged Access files as a user meets them: a copy of one of the shared Access files with a
// few bytes changed. Each one makes libmdb, read in the test's own process, never end or
// crash.
namespace pdvtest {

enum class AccessDamage {
    Endless, // reading the table list never ends
    Crash,   // libmdb reads outside its memory
};

struct DamagedAccessCase {
    AccessDamage damage;
    const char* name;   // for test names and messages
    const char* reason; // what the error on the file says of it
};

// Every damage, with the text its error must hold.
const std::vector<DamagedAccessCase>& DamagedAccessCases();

// Writes the damaged copy at `path`; false when the shared Access files are absent.
bool WriteDamagedAccessFile(AccessDamage damage, const QString& path);

// The shared Access file `name`, or an empty text when the shared fixtures are absent.
QString SharedAccessFile(const QString& name);

// Shortens the reader's time limit while it lives, so that a file that never ends fails
// soon.
class ShortAccessTimeLimit {
public:
    ShortAccessTimeLimit();
    ~ShortAccessTimeLimit();
    ShortAccessTimeLimit(const ShortAccessTimeLimit&) = delete;
    ShortAccessTimeLimit& operator=(const ShortAccessTimeLimit&) = delete;
};

} // namespace pdvtest
