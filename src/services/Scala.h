#pragma once

#include <QString>
#include <optional>

namespace pdv {

// The scale denominator of a view `extentWidth` map metres wide shown on a control
// `controlWidthTwips` wide (1440 twips to the inch, 0.0254 metres to the inch), rounded down.
// 0 when the control or the view has no width, when either is no finite number, or when the
// scale is too large to be shown as a whole number.
double CalcolaScala(double extentWidth, double controlWidthTwips);
// The present scale of the main window's map.
double CalcolaScala();

// "1234567" -> "1.234.567": a point before every third character from the right.
QString FormattaMigliaia(const QString& text);
// The text without its points.
QString TogliPunti(const QString& text);

// A scale typed or shown in the scale box: points group thousands, a comma is the decimal
// comma, blanks around it do not count. Nothing when the text is no number.
std::optional<double> LeggiTestoScala(const QString& text);

} // namespace pdv
