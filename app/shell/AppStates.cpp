#include "app/shell/AppStates.h"

namespace vusk::shell {

AppStates::AppStates(app::AppModel& model) : calendar(model) {}

}  // namespace vusk::shell
