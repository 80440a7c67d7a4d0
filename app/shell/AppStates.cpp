#include "app/shell/AppStates.h"

namespace vusk::shell {

AppStates::AppStates(app::AppModel& model)
    : docs(model), projects(model), tasks(model), calendar(model) {}

}  // namespace vusk::shell
