/*
 * Keeps the one text scale that C++ and every QML engine share, and rounds lengths scaled by it.
 */
#include "app/kit/LayoutScale.h"

#include <QQmlEngine>

#include "app/kit/TextSize.h"

namespace vusk::kit {

LayoutScale& LayoutScale::shared() {
  static LayoutScale* const instance = new LayoutScale;  // outlives every engine
  return *instance;
}

LayoutScale* LayoutScale::create(QQmlEngine*, QJSEngine*) {
  LayoutScale* instance = &shared();
  // Without this an engine could delete the shared instance while others still use it.
  QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
  return instance;
}

void LayoutScale::setValue(double value) {
  if (value == value_) return;
  value_ = value;
  emit valueChanged();
}

double LayoutScale::scaled(double n) const { return TextSize::round(n * value_); }

}  // namespace vusk::kit
