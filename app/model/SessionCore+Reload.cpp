#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <utility>

#include "app/kit/Theme.h"
#include "app/model/FeatureState.h"
#include "app/model/SessionCore.h"
#include "app/services/Notifier.h"
#include "core/chat.h"
#include "core/lib.h"
#include "core/people.h"
#include "core/sidebar.h"
#include "core/slug.h"
#include "core/theme.h"
#include "protocol/entity_types.h"

namespace vusk::app {

namespace {

using K = EntityKind;

// The kinds of record each read of a refresh depends on; a change of none of them leaves the
// read's field as it is.
const ChangedKinds kSidebarKinds = [] {
  ChangedKinds k{K::workspace, K::member,        K::channel, K::project,    K::wiki_page,
                 K::favorite,  K::page_favorite, K::message, K::read_state, K::channel_settings};
  k |= ChangedKinds::presence();
  return k;
}();
const ChangedKinds kThemeKinds{K::workspace};
const ChangedKinds kMemberKinds = [] {
  ChangedKinds k{K::member};
  k |= ChangedKinds::presence();
  return k;
}();
const ChangedKinds kMeetingKinds{K::event, K::member};
const ChangedKinds kAdminKinds{K::workspace, K::member};

template <class T>
bool has(const std::vector<T>& list, const T& value) {
  return std::ranges::find(list, value) != list.end();
}

}  // namespace

void SessionCore::reload() { refresh(ChangedKinds::everything()); }

void SessionCore::refresh(const ChangedKinds& changed) {
  // The live connection reports its people online anew as it drops, also when nobody was online,
  // and so does each retry while the server cannot be reached: what moved no one's presence has
  // nothing to show, and the sidebar, the people and the open screens are not read again for it.
  if (changed == ChangedKinds::presence() && !presenceMoved()) return;
  // A step that moves the selection asks for a full refresh; it runs as the next pass of this
  // loop, after the current pass, never inside it.
  queuedKinds_ |= changed;
  if (refreshing_) return;
  refreshing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{refreshing_};
  while (!queuedKinds_.empty()) {
    const ChangedKinds kinds = std::exchange(queuedKinds_, ChangedKinds{});
    refreshPass(kinds);
  }
}

void SessionCore::refreshPass(const ChangedKinds& kinds) {
  if (!m_client || !m_workspaceId) return;
  // Held by value: a step below may replace the client or the workspace.
  const ClientPtr client = m_client;
  const std::string ws = *m_workspaceId;
  const auto reads = [&kinds](const ChangedKinds& area) { return kinds.meets(area); };

  setReloads(m_reloads + 1);
  if (reads(kSidebarKinds)) setSidebar(orNone(client->sidebar(ws)));

  if (!resetting_ && ((!m_selection && m_space == AppSpace::chat) ||
                      (m_selection && m_selection->is(Destination::Kind::myWork)))) {
    if (auto h = home()) {
      setSelection(std::move(h));
      return;  // the selection's own pass does the rest
    }
  }

  if (sidebar() && sidebar()->badge != 0)
    setDockBadge(QString::number(sidebar()->badge));
  else
    setDockBadge({});

  if (reads(kThemeKinds)) setWorkspaceTheme(kit::Theme(client->workspaceTheme(ws)));
  if (reads(kMemberKinds)) setMembers(orEmpty(client->members(ws)));
  // The reset's reload reads the workspace being left: what is read once per workspace waits for
  // the new one.
  if (!resetting_ && !notifyPrefs()) setNotifyPrefs(client->notifyPrefs(ws));
  if (reads(kMeetingKinds)) notifier()->scheduleMeetings(orEmpty(client->meetingReminders(ws)));
  if (!resetting_ && !m_timeZoneSynced && me()) {
    setTimeZoneSynced(true);
    syncTimeZone();
  }
  if (reads(kAdminKinds)) setIsAdmin(client->isAdmin(ws));

  // A copy: a state's refresh may make another, which reads the cache as it joins.
  for (FeatureState* state : std::vector(states_))
    if (reads(state->reads())) state->refresh(*client, ws, m_selection);
}

bool SessionCore::presenceMoved() const {
  if (!m_client) return false;
  return std::ranges::any_of(members(), [this](const MemberRecord& member) {
    return m_client->isOnline(member.userId) != member.online;
  });
}

std::size_t SessionCore::rankOf(const FeatureState& state) const {
  const auto found = std::ranges::find(recipes_, state.metaObject(), &StateRecipe::type);
  return static_cast<std::size_t>(found - recipes_.begin());
}

void SessionCore::addState(FeatureState& state) {
  const std::size_t rank = rankOf(state);
  const auto after =
      std::ranges::find_if(states_, [&](const FeatureState* s) { return rankOf(*s) > rank; });
  states_.insert(after, &state);
  Q_EMIT statesChanged();
  if (!joinQuietly_ && m_client && m_workspaceId)
    state.refresh(*m_client, *m_workspaceId, m_selection);
}

void SessionCore::setStateRecipes(std::vector<StateRecipe> recipes) {
  dropStates();
  made_.resize(recipes.size());
  making_.assign(recipes.size(), false);
  recipes_ = std::move(recipes);
}

void SessionCore::dropStates() {
  const std::size_t count = recipes_.size();
  recipes_.clear();
  making_.clear();
  for (std::size_t i = count; i-- > 0;) made_[i].reset();
  made_.clear();
}

FeatureState* SessionCore::makeAt(std::size_t index) const {
  if (made_[index]) return made_[index].get();
  // A state of the recipe's class made by someone else (a test) stands for it.
  for (FeatureState* s : states_)
    if (s->metaObject() == recipes_[index].type) return s;
  // A state whose making needs itself again gets none.
  if (making_[index]) return nullptr;
  making_[index] = true;
  auto made = recipes_[index].make(const_cast<SessionCore&>(*this));
  // The recipes went while it was made (the model is closing): it goes too.
  if (index >= recipes_.size()) return nullptr;
  making_[index] = false;
  made_[index] = std::move(made);
  return made_[index].get();
}

FeatureState* SessionCore::makeState(const QMetaObject& type) const {
  for (std::size_t i = 0; i < recipes_.size(); ++i)
    if (recipes_[i].type->inherits(&type)) return makeAt(i);
  return nullptr;
}

void SessionCore::makeWhere(const std::function<bool(const StateRecipe&)>& needed) const {
  for (std::size_t i = 0; i < recipes_.size(); ++i)
    if (needed(recipes_[i])) makeAt(i);
}

void SessionCore::makeFor(const Destination& d) const {
  makeWhere([&](const StateRecipe& r) { return has(r.places, d.kind); });
}

void SessionCore::makeFor(AppSpace space) const {
  makeWhere([&](const StateRecipe& r) { return has(r.spaces, space); });
}

void SessionCore::makeFor(Focus::Kind part) const {
  makeWhere([&](const StateRecipe& r) { return has(r.parts, part); });
}

void SessionCore::removeState(FeatureState& state) {
  if (std::erase(states_, &state) == 0) return;
  Q_EMIT statesChanged();
}

FeatureState* SessionCore::stateAt(StateKey key) const {
  for (FeatureState* s : states_)
    if (s->key() == key) return s;
  for (std::size_t i = 0; i < recipes_.size(); ++i)
    if (recipes_[i].key == key) return makeAt(i);
  return nullptr;
}

void SessionCore::focus(const Focus& part) {
  makeFor(part.kind);
  for (FeatureState* s : std::vector(states_))
    if (s->focus(part)) return;
}

bool SessionCore::showing(const Focus& part) const {
  return std::ranges::any_of(states_, [&](const FeatureState* s) { return s->showing(part); });
}

std::optional<NavItem> SessionCore::project(const std::string& id) const {
  if (!sidebar()) return std::nullopt;
  for (const auto& p : sidebar()->projects)
    if (p.id == id) return p;
  return std::nullopt;
}

std::string SessionCore::slug(std::string_view text) { return vusk::slug(text); }

void SessionCore::syncTimeZone() {
  const auto mine = me();
  if (!mine) return;
  const auto zone = [this] {
    return env_.zoneId ? env_.zoneId() : QTimeZone::systemTimeZoneId().toStdString();
  };
  if (mine->timeZone == zone()) return;
  // The zone is read again when the task runs.
  fireAndForget(
      [zone](const VuskClient& c, const std::string& ws) { return c.syncTimeZone(ws, zone()); });
}

}  // namespace vusk::app
