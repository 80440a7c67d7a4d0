#include <QStringList>

#include "app/model/SessionCore.h"

namespace vusk::app {

bool SessionCore::go(const QVariant& destination) {
  Destination d;
  if (!fromQml(destination, d)) return false;
  setSelection(std::move(d));
  return true;
}

void SessionCore::openSpace(int space) {
  if (space < 0 || static_cast<std::size_t>(space) >= allCases<AppSpace>().size()) return;
  open(static_cast<AppSpace>(space));
}

}  // namespace vusk::app
