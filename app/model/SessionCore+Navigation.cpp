#include <QScopedValueRollback>
#include <algorithm>

#include "app/model/FeatureState.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"
#include "core/lib.h"
#include "core/sidebar.h"

namespace vusk::app {

namespace {
constexpr std::size_t kBackLimit = 100;
constexpr std::size_t kRecentLimit = 20;
}  // namespace

void SessionCore::selectionSet(bool changed, const std::optional<Destination>& old) {
  if (changed) {
    if (m_settingsPage) setSettingsPage(std::nullopt);
    remember(old);
    for (FeatureState* s : std::vector(states_)) s->selectionMoved(old);
  }
  // The states the place and its space show are made here and read once, by the reload below.
  const auto space = [this] {
    const QScopedValueRollback quiet(joinQuietly_, true);
    const auto found = spaceOf(m_selection);
    if (found) makeFor(*found);
    return found;
  }();
  if (space) {
    if (*space != m_space) setSpace(*space);
    auto lastIn = m_lastIn;
    lastIn[*space] = *m_selection;
    m_lastIn = std::move(lastIn);
    Q_EMIT lastInChanged();
  }
  reload();
}

void SessionCore::remember(const std::optional<Destination>& previous) {
  if (!m_walkingHistory && previous && previous != m_selection) {
    auto back = m_backStack;
    back.push_back(*previous);
    if (back.size() > kBackLimit) back.erase(back.begin());
    setBackStack(std::move(back));
    setForwardStack({});
  }
  if (!m_selection || !m_workspaceId) return;
  const auto key = m_selection->key();
  if (!key) return;
  auto keys = recentKeys();
  std::erase(keys, *key);
  keys.insert(keys.begin(), *key);
  if (keys.size() > kRecentLimit) keys.resize(kRecentLimit);
  env_.prefs->setTexts("recent." + *m_workspaceId, keys);
}

std::vector<std::string> SessionCore::recentKeys() const {
  if (!m_workspaceId) return {};
  return env_.prefs->texts("recent." + *m_workspaceId).value_or(std::vector<std::string>{});
}

std::vector<Destination> SessionCore::recent() const {
  std::vector<Destination> out;
  for (const auto& k : recentKeys())
    if (auto d = Destination::fromKey(k); d && exists(*d)) out.push_back(std::move(*d));
  return out;
}

bool SessionCore::canGoBack() const {
  return std::ranges::any_of(m_backStack, [this](const Destination& d) { return exists(d); });
}

bool SessionCore::canGoForward() const {
  return std::ranges::any_of(m_forwardStack, [this](const Destination& d) { return exists(d); });
}

namespace {

// One routine for both directions: `from` gives, `to` receives the place left.
template <class Model, class Get, class Set>
void walk(Model& m, Get from, Set setFrom, Get to, Set setTo) {
  auto source = (m.*from)();
  std::optional<Destination> found;
  while (!source.empty()) {
    Destination entry = source.back();
    source.pop_back();
    if (!m.exists(entry) || entry == m.selection()) continue;
    found = std::move(entry);
    break;
  }
  (m.*setFrom)(std::move(source));
  if (!found) return;
  if (m.selection()) {
    auto other = (m.*to)();
    other.push_back(*m.selection());
    (m.*setTo)(std::move(other));
  }
  m.setWalkingHistory(true);
  m.setSelection(std::move(found));
  m.setWalkingHistory(false);
}

}  // namespace

void SessionCore::goBack() {
  walk(*this, &SessionCore::backStack, &SessionCore::setBackStack, &SessionCore::forwardStack,
       &SessionCore::setForwardStack);
}

void SessionCore::goForward() {
  walk(*this, &SessionCore::forwardStack, &SessionCore::setForwardStack, &SessionCore::backStack,
       &SessionCore::setBackStack);
}

std::vector<Destination> SessionCore::sidebarOrder() const {
  makeFor(m_space);
  for (const FeatureState* s : states_)
    if (auto order = s->sidebarOrder(m_space)) return *order;
  std::vector<Destination> out;
  if (!sidebar()) return out;
  switch (m_space) {
    case AppSpace::chat:
      for (const auto* list : {&sidebar()->channels, &sidebar()->direct})
        for (const auto& item : *list) out.push_back(Destination::channel(item.id));
      break;
    case AppSpace::projects: {
      out.push_back(Destination::projects());
      std::set<std::string> seen;
      for (const auto* list : {&sidebar()->favorites, &sidebar()->projects})
        for (const auto& item : *list)
          if (seen.insert(item.id).second) out.push_back(Destination::project(item.id));
      break;
    }
    case AppSpace::docs:
    case AppSpace::inbox:
    case AppSpace::calendar:
    case AppSpace::people:
      break;
  }
  return out;
}

void SessionCore::stepSidebar(int delta) {
  const auto order = sidebarOrder();
  if (order.empty()) return;
  auto reference = m_selection;
  if (reference) makeFor(*reference);
  if (reference)
    for (const FeatureState* s : states_)
      if (auto entry = s->standIn(*reference)) {
        reference = std::move(entry);
        break;
      }
  const auto found = reference ? std::ranges::find(order, *reference) : order.end();
  if (found == order.end()) {
    setSelection(delta < 1 ? order.back() : order.front());
    return;
  }
  const auto target = (found - order.begin()) + static_cast<std::ptrdiff_t>(delta);
  if (target < 0 || target >= std::ssize(order)) return;
  setSelection(order[static_cast<std::size_t>(target)]);
}

void SessionCore::open(AppSpace space) {
  if (m_settingsPage) setSettingsPage(std::nullopt);
  {
    // Read once, by the reload of the selection below.
    const QScopedValueRollback quiet(joinQuietly_, true);
    makeFor(space);
  }
  std::optional<Destination> chosen;
  if (space == AppSpace::projects) {
    const auto last = lastProject();
    chosen = last ? Destination::project(*last) : Destination::projects();
    setSelection(std::move(chosen));
    return;
  }
  if (auto it = m_lastIn.find(space);
      it != m_lastIn.end() && exists(it->second) && spaceOf(it->second) == space) {
    setSelection(it->second);
    return;
  }
  for (const FeatureState* s : states_)
    if (auto first = s->start(space)) {
      if (!*first && m_space != space) setSpace(space);
      setSelection(std::move(*first));
      return;
    }
  switch (space) {
    case AppSpace::inbox:
      chosen = Destination::inbox();
      break;
    case AppSpace::chat:
      chosen = home();
      break;
    case AppSpace::docs:
      break;
    case AppSpace::calendar:
      chosen = Destination::calendar();
      break;
    case AppSpace::people:
      chosen = Destination::people();
      break;
    case AppSpace::projects:
      break;
  }
  if (!chosen && m_space != space) setSpace(space);
  setSelection(std::move(chosen));
}

std::optional<AppSpace> SessionCore::spaceOf(const std::optional<Destination>& d) const {
  if (!d) return std::nullopt;
  makeFor(*d);
  for (const FeatureState* s : states_)
    if (auto space = s->spaceOf(*d)) return space;
  switch (d->kind) {
    case Destination::Kind::channel:
      return AppSpace::chat;
    case Destination::Kind::project:
    case Destination::Kind::issue:
    case Destination::Kind::projects:
      return AppSpace::projects;
    case Destination::Kind::inbox:
      return AppSpace::inbox;
    case Destination::Kind::calendar:
      return AppSpace::calendar;
    case Destination::Kind::people:
      return AppSpace::people;
    case Destination::Kind::page:
    case Destination::Kind::trash:
      return AppSpace::docs;
    case Destination::Kind::myWork:
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<AppSpace> SessionCore::spaces() const {
  const auto all = allCases<AppSpace>();
  if (!sidebar() || !sidebar()->isGuest) return {all.begin(), all.end()};
  std::vector<AppSpace> out{AppSpace::chat};
  if (!sidebar()->projects.empty()) out.push_back(AppSpace::projects);
  makeFor(AppSpace::docs);
  const auto docs = std::ranges::any_of(
      states_, [](const FeatureState* s) { return s->guestSees(AppSpace::docs).value_or(false); });
  if (docs) out.push_back(AppSpace::docs);
  return out;
}

bool SessionCore::exists(const Destination& d) const {
  makeFor(d);
  for (const FeatureState* s : states_)
    if (auto known = s->exists(d)) return *known;
  switch (d.kind) {
    case Destination::Kind::channel:
      return channel(d.id).has_value();
    case Destination::Kind::project:
      return project(d.id).has_value();
    case Destination::Kind::myWork:
      return false;
    default:
      return true;
  }
}

std::optional<Destination> SessionCore::home() const {
  if (!sidebar()) return std::nullopt;
  if (!sidebar()->channels.empty()) return Destination::channel(sidebar()->channels.front().id);
  if (!sidebar()->direct.empty()) return Destination::channel(sidebar()->direct.front().id);
  return std::nullopt;
}

SessionCore::OptText SessionCore::lastProject() const {
  if (!m_workspaceId) return std::nullopt;
  const auto stored = env_.prefs->text("projects.last." + *m_workspaceId);
  if (stored && project(*stored)) return stored;
  return std::nullopt;
}

SessionCore::OptText SessionCore::projectForNewTask() const {
  if (m_selection) {
    if (m_selection->is(Destination::Kind::project)) return m_selection->id;
    makeFor(*m_selection);
    for (const FeatureState* s : states_) {
      if (auto entry = s->standIn(*m_selection); entry && entry->is(Destination::Kind::project))
        return entry->id;
      if (auto project = s->projectOf(*m_selection)) return project;
    }
  }
  if (auto last = lastProject()) return last;
  if (sidebar() && !sidebar()->projects.empty()) return sidebar()->projects.front().id;
  return std::nullopt;
}

std::string SessionCore::title(const Destination& d) const {
  makeFor(d);
  for (const FeatureState* s : states_)
    if (auto named = s->title(d)) return *named;
  switch (d.kind) {
    case Destination::Kind::channel: {
      const auto c = channel(d.id);
      if (!c) return "Channel";
      const bool direct =
          std::ranges::any_of(sidebar()->direct, [&](const NavItem& n) { return n.id == d.id; });
      return direct ? c->title : "# " + c->title;
    }
    case Destination::Kind::project: {
      const auto p = project(d.id);
      return p ? p->title : "Project";
    }
    case Destination::Kind::page:
      return "Page";
    case Destination::Kind::issue:
      return "Task";
    case Destination::Kind::inbox:
      return "Inbox";
    case Destination::Kind::myWork:
      return "My work";
    case Destination::Kind::calendar:
      return "Calendar";
    case Destination::Kind::people:
      return "People";
    case Destination::Kind::projects:
      return "Projects";
    case Destination::Kind::trash:
      return "Trash";
  }
  return {};
}

std::optional<NavItem> SessionCore::channel(const std::string& id) const {
  if (!sidebar()) return std::nullopt;
  for (const auto* list : {&sidebar()->channels, &sidebar()->direct})
    for (const auto& c : *list)
      if (c.id == id) return c;
  return std::nullopt;
}

std::optional<MemberRecord> SessionCore::member(const std::string& id) const {
  for (const auto& m : members())
    if (m.userId == id) return m;
  return std::nullopt;
}

}  // namespace vusk::app
