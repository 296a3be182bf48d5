#include "platform/win/ControlUnits.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace pdv::win {
namespace {

// A widget that is not yet on a screen takes the primary screen's resolution.
double dpiX(const QWidget* widget) {
    if (widget)
        return widget->logicalDpiX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY(const QWidget* widget) {
    if (widget)
        return widget->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int TwipsToPixelsX(double twips, const QWidget* widget) {
    return int(std::lround(twips * dpiX(widget) / 1440.0));
}

int TwipsToPixelsY(double twips, const QWidget* widget) {
    return int(std::lround(twips * dpiY(widget) / 1440.0));
}

double PixelsToTwipsX(int pixels, const QWidget* widget) {
    return pixels * 1440.0 / dpiX(widget);
}

double PixelsToTwipsY(int pixels, const QWidget* widget) {
    return pixels * 1440.0 / dpiY(widget);
}

} // namespace pdv::win
