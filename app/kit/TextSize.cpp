/*
 * Turns a text scale into pixel sizes, percentage text and the neighbouring step; bigger and
 * smaller search the same ascending kSteps from opposite ends.
 */
#include "app/kit/TextSize.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace vusk::kit {

double TextSize::round(double value) { return std::round(value); }

int TextSize::fontSize(double size, double scale) { return static_cast<int>(round(size * scale)); }

QFont TextSize::windowFont(double scale) {
  QFont font = QGuiApplication::font();
  if (font.pointSizeF() > 0) {
    // QFont gives -1 for the unit a font was not set in, so the size is scaled in whichever unit
    // it has.
    font.setPointSizeF(font.pointSizeF() * scale);
  } else {
    font.setPixelSize(std::max(1, fontSize(font.pixelSize(), scale)));
  }
  return font;
}

QString TextSize::percent(double scale) {
  return QString::number(round(scale * 100), 'f', 0) + u'%';
}

double TextSize::bigger(double scale) {
  // The margin keeps a slightly inexact scale from being offered its own step: 1.1499 gives 1.3,
  // not 1.15.
  const double floor = scale + 0.001;
  for (double step : kSteps) {
    if (step > floor) return step;
  }
  return kSteps.back();
}

double TextSize::smaller(double scale) {
  const double ceiling = scale - 0.001;
  for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it) {
    if (*it < ceiling) return *it;
  }
  return kSteps.front();
}

}  // namespace vusk::kit
