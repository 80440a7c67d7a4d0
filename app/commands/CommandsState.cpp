#include "app/commands/CommandsState.h"

namespace vusk::commands {

CommandsState::CommandsState(app::AppModel& model) : FeatureState(model, app::StateKey::commands) {
  join();
}

// The menu and the sheet read nothing from the cache.
ChangedKinds CommandsState::reads() const { return {}; }

void CommandsState::refresh(const VuskClient&, const std::string&,
                            const std::optional<app::Destination>&) {}

}  // namespace vusk::commands
