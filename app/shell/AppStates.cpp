#include "app/shell/AppStates.h"

namespace vusk::shell {

AppStates::AppStates(app::AppModel& model)
    : richtext(model),
      chat(model),
      docs(model),
      projects(model),
      tasks(model),
      calendar(model),
      calls(model),
      sharing(model),
      people(model),
      commands(model),
      settings(model),
      inbox(model),
      signin(model),
      setup(model) {}

}  // namespace vusk::shell
