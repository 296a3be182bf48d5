#pragma once

namespace pdv::win {

// The screen pointer of long steps. It is one screen-wide state, not a stack: any number of
// SetHourglass() calls are undone by one SetDefaultPointer().
void SetHourglass();
void SetDefaultPointer();
bool IsHourglass();

// Shows the hourglass for its lifetime, then puts back the pointer it found, so that an
// error leaving the step early cannot leave the hourglass behind.
class HourglassPointer {
public:
    HourglassPointer();
    ~HourglassPointer();
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;

private:
    bool wasHourglass_;
};

} // namespace pdv::win
