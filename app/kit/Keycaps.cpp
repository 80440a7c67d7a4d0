/*
 * Scales the key caps' lengths to whole pixels and picks their opacities by theme; KeycapStyle
 * hands the same values to QML as a map.
 */
#include "app/kit/Keycaps.h"

#include "app/kit/TextSize.h"

namespace vusk::kit {

KeycapLook keycapLook(double layoutScale, bool dark) {
  const auto r = [layoutScale](double x) {
    return static_cast<int>(TextSize::round(x * layoutScale));
  };
  // The values are positional and follow KeycapLook's field order. At scale 1.25 the gap 3.75
  // becomes 4 and the minimum 25.
  return {r(3), r(5), r(20), r(5), dark ? 0.82 : 0.8, dark ? 0.08 : 0.035, dark ? 0.16 : 0.1};
}

QVariantMap KeycapStyle::look(double layoutScale, bool dark) {
  const KeycapLook l = keycapLook(layoutScale, dark);
  return {{QStringLiteral("gap"), l.gap},         {QStringLiteral("padding"), l.padding},
          {QStringLiteral("minimum"), l.minimum}, {QStringLiteral("radius"), l.radius},
          {QStringLiteral("text"), l.text},       {QStringLiteral("fill"), l.fill},
          {QStringLiteral("border"), l.border}};
}

}  // namespace vusk::kit
