#include "app/shell/AppStates.h"

namespace vusk::shell {

AppStates::AppStates(app::AppModel& model)
    : calendar(model), people(model), commands(model), settings(model), inbox(model) {}

}  // namespace vusk::shell
