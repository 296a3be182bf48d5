#pragma once

class QWidget;

namespace pdv::app {

// Window layout is stated in twips, 1440 to the logical inch: px = twips x DPI / 1440.
// Every position and size of the main window passes through these two conversions.
int TwipsToPixelsX(double twips, const QWidget* widget);
int TwipsToPixelsY(double twips, const QWidget* widget);
double PixelsToTwipsX(int pixels, const QWidget* widget);
double PixelsToTwipsY(int pixels, const QWidget* widget);

} // namespace pdv::app
