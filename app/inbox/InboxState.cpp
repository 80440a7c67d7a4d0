#include "app/inbox/InboxState.h"

#include "app/model/AppModel.h"
#include "protocol/entity_types.h"

namespace vusk::inbox {

InboxState::InboxState(app::AppModel& model) : FeatureState(model, app::StateKey::inbox) { join(); }

ChangedKinds InboxState::reads() const {
  using K = EntityKind;
  return {K::inbox_state, K::issue,  K::issue_comment, K::message,   K::page_comment, K::event,
          K::call,        K::member, K::project,       K::wiki_page, K::channel,      K::activity};
}

void InboxState::refresh(const VuskClient&, const std::string&,
                         const std::optional<app::Destination>&) {
  reloadInbox();
}

void InboxState::selectionMoved(const std::optional<app::Destination>&) { setInboxHeld({}); }

bool InboxState::focus(const app::Focus& part) {
  if (part.kind != app::Focus::Kind::inboxItem) return false;
  setInboxSelected(part.id);
  return true;
}

bool InboxState::showing(const app::Focus& part) const {
  const auto& sel = model().selection();
  return part.kind == app::Focus::Kind::inboxItem && part.id && sel &&
         sel->is(app::Destination::Kind::inbox) && m_inboxSelected == part.id;
}

void InboxState::inboxSelectedSet(bool changed, const OptText&) {
  if (changed) openedInboxItem();
}

}  // namespace vusk::inbox
