/*
 * Hands the views the version text compiled in through VUSK_VERSION.
 */
#include "app/shell/BuildInfo.h"

namespace vusk::shell {

QString BuildInfo::version() const { return QStringLiteral(VUSK_VERSION); }

}  // namespace vusk::shell
