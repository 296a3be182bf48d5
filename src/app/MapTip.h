#pragma once

namespace pdv::app {

// The hover-tip helper the main window keeps beside its own hover-tip members. Nothing ever
// gives it a map, timer or picture, so neither member has an effect.
class MapTip {
public:
    void NoLayer() {}
    void MouseMove(double X, double Y) {
        (void)X;
        (void)Y;
    }
};

} // namespace pdv::app
