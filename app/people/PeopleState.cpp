#include "app/people/PeopleState.h"

namespace vusk::people {

PeopleState::PeopleState(app::AppModel& model) : FeatureState(model, app::StateKey::people) {
  join();
}

// The directory lists the model's members; nothing of its own is read yet.
ChangedKinds PeopleState::reads() const { return {}; }

void PeopleState::refresh(const VuskClient&, const std::string&,
                          const std::optional<app::Destination>&) {}

bool PeopleState::focus(const app::Focus& part) {
  if (part.kind != app::Focus::Kind::person) return false;
  setProfileOpen(part.id);
  return true;
}

bool PeopleState::showing(const app::Focus& part) const {
  return part.kind == app::Focus::Kind::person && part.id && m_profileOpen == part.id;
}

}  // namespace vusk::people
