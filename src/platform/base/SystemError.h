#pragma once

#include <QString>

class QFileDevice;

namespace pdv::base {

// What a failed system call means, in Italian for the user: "spazio su disco esaurito".
// The system's own text is English on most systems and is not shown.
QString SystemErrorText(int errnum);

// The same for a file Qt failed to open, read or write: Qt words the system's error in
// English, which is told apart and said in Italian.
QString FileErrorText(const QFileDevice& file);

} // namespace pdv::base
