/*
 * Turns the session core's members and projects into the maps and lists that the chips and their
 * pickers show. The free functions hold the rules on plain strings, and the two QObject classes
 * convert to and from Qt types around them. Values are computed anew on each read from the model
 * and the properties set by the view, with the changed signal telling bindings to read again.
 * Picking does not alter the stored list: the new list is returned to the caller.
 */
#include "app/sidebar/Chips.h"

#include <algorithm>

#include "app/model/MemberNames.h"
#include "app/model/OpenTask.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"

namespace vusk::sidebar {

using app::qs;
using app::strs;

namespace {
QStringList qtexts(const std::vector<std::string>& list) {
  QStringList out;
  for (const auto& s : list) out.push_back(qs(s));
  return out;
}
QVariantMap chipOf(const MemberRecord& m) {
  return {{"userId", qs(m.userId)},
          {"name", app::memberName(m)},
          {"isGuest", m.isGuest},
          {"avatarId", m.avatarId ? qs(*m.avatarId) : QString()}};
}
}  // namespace

// Keeps the members' order. The title is for showing and the name stays bare: a guest called Ann
// gets the title "Ann (guest)" and the name "Ann".
std::vector<PersonOption> personOptions(const std::vector<MemberRecord>& members,
                                        const std::vector<std::string>& excluding,
                                        bool onlyGuests) {
  std::vector<PersonOption> out;
  for (const MemberRecord& m : members) {
    if (m.isMe) continue;
    if (std::find(excluding.begin(), excluding.end(), m.userId) != excluding.end()) continue;
    if (onlyGuests && !m.isGuest) continue;
    const std::string name = app::str(app::memberName(m));
    out.push_back({m.userId, m.isGuest ? name + " (guest)" : name, name});
  }
  return out;
}

// Works on its own copy. With a, b, a in the list, toggling a leaves b, and toggling c appends it
// at the end.
std::vector<std::string> toggled(std::vector<std::string> people, const std::string& id) {
  if (std::find(people.begin(), people.end(), id) != people.end()) {
    std::erase(people, id);
  } else {
    people.push_back(id);
  }
  return people;
}

std::optional<ProjectChoice> currentProject(const std::vector<ProjectChoice>& choices,
                                            const std::optional<std::string>& project) {
  if (!project) return std::nullopt;
  const auto it = std::find_if(choices.begin(), choices.end(),
                               [&](const ProjectChoice& c) { return c.id == *project; });
  if (it == choices.end()) return std::nullopt;
  return *it;
}

bool projectSearchable(std::size_t choices) { return choices > 6; }

// --- PeopleChipsLogic

PeopleChipsLogic::PeopleChipsLogic(QObject* parent) : PeopleChipsLogic(nullptr, parent) {}

PeopleChipsLogic::PeopleChipsLogic(app::SessionCore* model, QObject* parent) : QObject(parent) {
  setApp(model);
}

app::SessionCore* PeopleChipsLogic::app() const { return model_; }

void PeopleChipsLogic::setApp(app::SessionCore* model) {
  // The first core given stays; null is ignored, so an object built without a core can still get
  // one through the property.
  if (model_ || !model) return;
  model_ = model;
  connect(model_, &app::SessionCore::membersChanged, this, &PeopleChipsLogic::changed);
  Q_EMIT appChanged();
  Q_EMIT changed();
}

// An invalid QVariant means there is no chip for the person: no core, showsMe off, or no member
// record for them.
QVariant PeopleChipsLogic::me() const {
  if (!model_ || !showsMe_) return {};
  const auto me = model_->me();
  return me ? QVariant(chipOf(*me)) : QVariant();
}

QVariantList PeopleChipsLogic::chips() const {
  QVariantList out;
  if (!model_) return out;
  for (const QString& id : people_) {
    // Ids without a member record are skipped, so there can be fewer chips than picked ids.
    if (const auto m = model_->member(app::str(id))) out.push_back(chipOf(*m));
  }
  return out;
}

QVariantList PeopleChipsLogic::options() const {
  QVariantList out;
  if (!model_) return out;
  for (const PersonOption& o : personOptions(model_->members(), strs(excluding_), onlyGuests_)) {
    out.push_back(QVariantMap{{"id", qs(o.id)}, {"title", qs(o.title)}, {"name", qs(o.name)}});
  }
  return out;
}

// Leaves people_ as it is; the caller must set the people property for the pick to show.
QStringList PeopleChipsLogic::toggle(const QString& id) const {
  return qtexts(toggled(strs(people_), app::str(id)));
}

QStringList PeopleChipsLogic::remove(const QString& id) const {
  QStringList out = people_;
  out.removeAll(id);
  return out;
}

// --- ProjectChipLogic

ProjectChipLogic::ProjectChipLogic(QObject* parent) : ProjectChipLogic(nullptr, parent) {}

ProjectChipLogic::ProjectChipLogic(app::SessionCore* model, QObject* parent) : QObject(parent) {
  setApp(model);
}

app::SessionCore* ProjectChipLogic::app() const { return model_; }

void ProjectChipLogic::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  // A new state may be the tasks' state this chip was missing, so it tries to watch again before
  // telling bindings to read.
  connect(model_, &app::SessionCore::statesChanged, this, [this] {
    watchStates();
    Q_EMIT changed();
  });
  watchStates();
  Q_EMIT appChanged();
  Q_EMIT changed();
}

void ProjectChipLogic::watchStates() {
  // statesChanged can come many times. The unique connection keeps one link per state, and it
  // needs a member function as its slot, since Qt cannot compare lambdas.
  if (auto* tasks = model_->state<app::OpenTask>())
    connect(tasks, &app::OpenTask::projectChoicesChanged, this, &ProjectChipLogic::changed,
            Qt::UniqueConnection);
}

const std::vector<ProjectChoice>& ProjectChipLogic::choices() const {
  // The static empty list lets the method return a reference even when there is no core or no
  // tasks' state.
  static const std::vector<ProjectChoice> none;
  const auto* tasks = model_ ? model_->state<app::OpenTask>() : nullptr;
  return tasks ? tasks->projectChoices() : none;
}

QVariant ProjectChipLogic::current() const {
  if (!model_) return {};
  const auto project = app::optStr(project_);
  const auto c = currentProject(choices(), project);
  // A project id that is not among the choices shows as no project.
  if (!c) return {};
  return QVariantMap{{"id", qs(c->id)}, {"name", qs(c->name)}, {"color", qs(c->color)}};
}

QVariantList ProjectChipLogic::options() const {
  // The "none" entry comes first and is there even without a core; selected() uses the same id, so
  // the picker can mark it.
  QVariantList out{QVariantMap{{"id", "none"}, {"title", "No project"}, {"color", QString()}}};
  if (!model_) return out;
  for (const ProjectChoice& c : choices()) {
    out.push_back(QVariantMap{{"id", qs(c.id)}, {"title", qs(c.name)}, {"color", qs(c.color)}});
  }
  return out;
}

QStringList ProjectChipLogic::selected() const {
  return {project_.isEmpty() ? QStringLiteral("none") : project_};
}

// Counts real projects only, without the "No project" entry: six give false, seven give true.
bool ProjectChipLogic::searchable() const { return model_ && projectSearchable(choices().size()); }

}  // namespace vusk::sidebar
