#pragma once

#include <QString>

namespace pdv::win {

// What a failed system call means, in Italian for the user, with the system's own text after
// it only as detail: "spazio su disco esaurito (No space left on device)".
QString SystemErrorText(int errnum);

} // namespace pdv::win
