/*
 * Plain lookups from a project's numbers to what is drawn for them; they keep no state, and an
 * unknown number gets a fallback instead of an error.
 */
#include "app/kit/ProjectMarks.h"

namespace vusk::kit {

QString projectStatusSymbol(int status) {
  switch (status) {
    case 1:
      return QStringLiteral("circle.dashed");
    case 2:
      return QStringLiteral("circle");
    case 3:
      return QStringLiteral("circle.lefthalf.filled");
    case 4:
      return QStringLiteral("pause.circle");
    case 5:
      return QStringLiteral("checkmark.circle.fill");
    case 6:
      return QStringLiteral("xmark.circle");
  }
  // Any other number, 0 included, gives a null string.
  return {};
}

bool projectStatusAccent(int status) { return status == 3 || status == 5; }

QString healthTitle(int health) {
  switch (health) {
    case 2:
      return QStringLiteral("At risk");
    case 3:
      return QStringLiteral("Off track");
  }
  return QStringLiteral("On track");
}

int milestoneFill(double fraction) {
  // NaN fails both comparisons and ends at 0; 0.5 gives 1.
  if (fraction >= 1) return 2;
  if (fraction > 0) return 1;
  return 0;
}

}  // namespace vusk::kit
