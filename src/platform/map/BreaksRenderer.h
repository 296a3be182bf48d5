#pragma once

#include <vector>

#include "platform/map/Renderer.h"

namespace pdv::map {

// `count` colours graded linearly per channel from `start` (the first) to `end` (the last),
// each channel rounded to the nearest whole; one colour is `start`, none for a count below 1.
// Palette-relative and system colours are graded from the colour they stand for.
std::vector<long> GradedColors(long start, long end, int count);

// Class breaks: class i holds the values below BreakValue(i) and at or above the break
// before it. A feature takes the first class whose break is greater than its value, the
// last class when none is, and the layer's own symbol when its value is Null.
class BreaksRenderer : public Renderer {
public:
    Kind kind() const override { return Kind::Breaks; }

    int BreakCount() const { return classCount(); }
    // New classes get colours of their own (DefaultClassColor); breaks start at 0.
    void setBreakCount(int count);

    double BreakValue(int index) const;
    void setBreakValue(int index, double value);

    SymbolObj& ClassSymbol(int index) { return symbolAt(index); }
    const SymbolObj& ClassSymbol(int index) const { return symbolAt(index); }

    // Grades the class colours linearly per channel from `startColor` (first class) to
    // `endColor` (last class). One class takes the start colour.
    void InterpolateColors(long startColor, long endColor);

    // The class of a value, or -1 for Null (NaN) and for a renderer without classes.
    int classOf(double value) const;

    size_t fingerprint() const override;

private:
    std::vector<double> breaks_;
};

} // namespace pdv::map
