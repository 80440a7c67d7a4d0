#include "app/shell/AppStates.h"

namespace vusk::shell {

AppStates::AppStates(app::AppModel& model) : calendar(model), richtext(model) {}

}  // namespace vusk::shell
