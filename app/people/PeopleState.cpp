#include "app/people/PeopleState.h"

#include "core/lib.h"
#include "core/people.h"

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

QCoro::Task<bool> PeopleState::setOutOfOffice(std::optional<OutOfOfficeRecord> ooo) {
  auto pending =
      model().attempt([ooo = std::move(ooo)](const VuskClient& c, const std::string& ws) {
        return c.setOutOfOffice(ws, ooo);
      });
  const auto done = co_await pending;
  co_return done.has_value();
}

}  // namespace vusk::people
