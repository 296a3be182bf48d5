#pragma once

#include <QString>

class QFileDevice;

namespace pdv::base {

// What a failed system call means, in Italian for the user, with the system's own text after
// it only as detail: "spazio su disco esaurito (No space left on device)".
QString SystemErrorText(int errnum);

// The same for a file Qt failed to open, read or write: Qt words the system's error in
// English, which is told apart and said in Italian with Qt's text as detail.
QString FileErrorText(const QFileDevice& file);

} // namespace pdv::base
