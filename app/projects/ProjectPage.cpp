/*
 * Carries the project page's typed text and records between QML and the session core. The name,
 * about and key drafts compare what was typed with the stored values that the last record brought,
 * and hand a FieldSave to a sink when a field is left or another project takes the screen. A save
 * leaves the stored copies alone; they move when a record comes back through setInfo or
 * setProject. The activity feed turns lines and workflow states into flat rows, rebuilt as a whole
 * after a change and then assigned to a keyed list. Views see that list through a HandOut that
 * passes rows on in steps, as they do the milestones and older updates. ProjectKit's calls keep no
 * state and mostly convert QML values for the shared project rules.
 */
#include "app/projects/ProjectPage.h"

#include <QDateTime>
#include <QMetaProperty>
#include <algorithm>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/projects/ProjectGadgets.h"
#include "app/projects/ProjectsState.h"
#include "core/issues.h"

namespace vusk::app {

// How a KeyedList reads the feed's rows: the key tells which row is the same one after a rebuild,
// and the role names are what the delegates bind to, so renaming one breaks QML without a compile
// error.
template <>
struct RowTraits<projects::ActivityRow> {
  using R = projects::ActivityRow;
  static QString key(const R& r, std::size_t) { return r.key; }
  static std::span<const RowRole<R>> roles() {
    // The groupId role is cut out of the key, not stored: "group/g1" and "line/g1/c7" both give
    // "g1", the value toggle expects. This relies on the key layout in ActivityFeed::build and on
    // group ids without a slash. The show-earlier row's key has no slash and gives an empty id.
    static const RowRole<R> list[] = {
        {"rowType", [](const R& r) { return QVariant(int(r.type)); }},
        {"title", [](const R& r) { return QVariant(r.title); }},
        {"today", [](const R& r) { return QVariant(r.today); }},
        {"count", [](const R& r) { return QVariant(r.count); }},
        {"expanded", [](const R& r) { return QVariant(r.expanded); }},
        {"actor", [](const R& r) { return QVariant(r.actor); }},
        {"verb", [](const R& r) { return QVariant(r.verb); }},
        {"issueRef", [](const R& r) { return QVariant(r.issueRef); }},
        {"issueTitle", [](const R& r) { return QVariant(r.issueTitle); }},
        {"issueId", [](const R& r) { return QVariant(r.issueId); }},
        {"target", [](const R& r) { return QVariant(r.target); }},
        {"targetState", [](const R& r) { return QVariant(r.targetState); }},
        {"icon", [](const R& r) { return QVariant(r.icon); }},
        {"createdAt", [](const R& r) { return QVariant(qint64(r.createdAt)); }},
        {"groupId", [](const R& r) { return QVariant(r.key.section(u'/', 1, 1)); }},
        {"status", [](const R& r) { return QVariant(r.state); }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::app {
// The whole thread travels in a single role, so a new reply reaches a delegate as a changed value
// under the same key.
template <>
struct RowTraits<projects::UpdateThreadRow> {
  using R = projects::UpdateThreadRow;
  static QString key(const R& r, std::size_t) { return qs(r.id); }
  static std::span<const RowRole<R>> roles() {
    static const RowRole<R> list[] = {
        {"thread", [](const R& r) { return toQml(r.thread); }},
    };
    return list;
  }
};
}  // namespace vusk::app

namespace vusk::projects {
using app::qs;
using app::str;

namespace {

// An undefined or null value from QML reads as empty text, which callers such as datesText and
// updatesHolding take as "not set".
QString textOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }
std::string strOf(const QVariant& v) { return str(textOf(v)); }

// The records of a keyed list handed over from QML, or none when it holds another kind.
template <class T>
std::vector<T> recordsOf(const QVariant& v) {
  std::vector<T> out;
  auto* list = qobject_cast<app::KeyedList*>(v.value<QObject*>());
  if (!list) return out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->record<T>(i));
  return out;
}

// Null when the object is missing or is no SessionCore. The state key alone vouches for the type
// in the static_cast, so key and class must stay paired.
projects::ProjectsState* projectsOf(QObject* app) {
  auto* model = qobject_cast<app::SessionCore*>(app);
  return model ? static_cast<ProjectsState*>(model->stateAt(app::StateKey::projects)) : nullptr;
}

}  // namespace

// The sink looks the projects state up at the moment of the save and holds the core through a
// QPointer. It may therefore outlive the core; a save sent after that is dropped.
SaveSink modelSink(QObject* app) {
  QPointer<QObject> guard(app);
  return [guard](const FieldSave& save) {
    if (auto* p = projectsOf(guard.data())) p->saveField(save);
  };
}

// ---------------------------------------------------------------------------------------------

AboutDraft::AboutDraft(QObject* parent) : QObject(parent) {}

void AboutDraft::setApp(QObject* app) {
  if (app_ == app) return;
  app_ = app;
  // Clearing the app keeps the sink already there, so a last save from disappear still has
  // somewhere to go. A new app replaces it.
  if (!sink_ || app) sink_ = modelSink(app);
  emit appChanged();
}

// Brings in a record, either the first, another project's, or a newer one of the same project. The
// first two cases load both texts outright; the last moves a text only if its stored value changed
// and the person isn't at work on it.
void AboutDraft::setInfo(const QVariant& info) {
  const std::string id = strOf(kit::fieldOf(info, "id"));
  const std::string name = strOf(kit::fieldOf(info, "name"));
  const std::string about = strOf(kit::fieldOf(info, "about"));
  info_ = info;
  if (!loaded_ || id != id_) {
    // Another project in the same section: the old one gets what was typed for it first.
    if (loaded_) {
      // Both saves must run before id_ and the stored copies move. With "Alpha" stored for project
      // A and "Beta" typed, B's record arriving sends "Beta" to A; after the assignments below,
      // the same text would be sent to B.
      saveName();
      saveAbout();
    }
    loaded_ = true;
    id_ = id;
    storedName_ = name;
    storedAbout_ = about;
    setName(qs(name));
    setAbout(qs(about));
    emit infoChanged();
    return;
  }
  // The record is compared with the last stored value, not with the draft, so a refresh that
  // leaves the name as it was doesn't undo text typed but not yet stored.
  const bool nameMoved = name != storedName_;
  const bool aboutMoved = about != storedAbout_;
  storedName_ = name;
  storedAbout_ = about;
  // While the name has the focus, the stored copy moves on but the draft stays. Leaving the field
  // then compares the draft with the newer stored name, so the typed text wins if they differ. The
  // about text is held back in the same way for as long as its editor is open.
  if (nameMoved && focus_ != Name) setName(qs(name));
  if (aboutMoved && !editing_) setAbout(qs(about));
  emit infoChanged();
}

void AboutDraft::setName(const QString& name) {
  if (name_ == name) return;
  name_ = name;
  emit nameChanged();
}

void AboutDraft::setAbout(const QString& about) {
  if (about_ == about) return;
  about_ = about;
  emit aboutChanged();
}

void AboutDraft::setEditing(bool on) {
  if (editing_ == on) return;
  editing_ = on;
  emit editingChanged();
}

// The new focus is stored and announced before the field left behind is saved, so a handler that
// reads focus sees where it went. Moving from Name to About opens the editor and saves the name in
// one call.
void AboutDraft::setFocus(int field) {
  if (focus_ == field) return;
  const int old = focus_;
  focus_ = field;
  emit focusChanged();
  if (field == About) setEditing(true);
  if (old == Name) saveName();
  if (old == About && field != About) {
    // Saved while editing_ is still set: if the save brings a record back at once, setInfo leaves
    // the typed text alone.
    saveAbout();
    setEditing(false);
  }
}

void AboutDraft::edit() {
  // Set here as well because setFocus returns early when the focus is already on About, and the
  // editor would then stay shut.
  setEditing(true);
  setFocus(About);
}

void AboutDraft::disappear() {
  saveName();
  saveAbout();
}

// A project can't lose its name: a blank draft goes back to the stored one and nothing is sent.
// Otherwise the trimmed text is compared, so " Beta " over a stored "Beta" sends nothing.
void AboutDraft::saveName() {
  if (!loaded_) return;
  const QString trimmed = name_.trimmed();
  if (trimmed.isEmpty()) {
    setName(qs(storedName_));
    return;
  }
  const std::string text = str(trimmed);
  if (text == storedName_) return;
  if (sink_) sink_({FieldSave::Field::name, id_, text});
}

// Unlike the name, an empty text is a valid value here and clears the stored about text.
void AboutDraft::saveAbout() {
  if (!loaded_) return;
  const std::string text = str(about_.trimmed());
  if (text == storedAbout_) return;
  if (sink_) sink_({FieldSave::Field::about, id_, text});
}

// ---------------------------------------------------------------------------------------------

KeyDraft::KeyDraft(QObject* parent) : QObject(parent) {}

void KeyDraft::setApp(QObject* app) {
  if (app_ == app) return;
  app_ = app;
  // A null app gives a sink that drops what it gets, where AboutDraft would keep its former sink.
  sink_ = modelSink(app);
  emit appChanged();
}

void KeyDraft::setFocused(bool on) {
  if (focused_ == on) return;
  focused_ = on;
  emit focusedChanged();
  // focused_ is already false at this point, so a record that answers the save may update the
  // draft in setProject.
  if (!on) save();
}

QString KeyDraft::tip() const {
  return QStringLiteral("Tasks in this project are numbered %1-1, %1-2, …").arg(key_);
}

void KeyDraft::setProject(const QString& projectId, const QString& key) {
  // Repeating the same project and key changes nothing, so a binding that runs again leaves a
  // half-typed draft alone.
  if (loaded_ && projectId == projectId_ && key == key_) return;
  // Has to come before projectId_ and key_ are replaced, since save reads both: the first for
  // where the key goes, the second to tell whether it changed.
  if (loaded_ && projectId != projectId_) save();  // typed for the project before
  const bool moved = !loaded_ || projectId != projectId_;
  loaded_ = true;
  projectId_ = projectId;
  key_ = key;
  emit projectChanged();
  // Another project replaces the draft even under the cursor. For the same project, a key stored
  // elsewhere waits while the field is focused: with "ABX" being typed and the stored key moving
  // to "DEF", key_ becomes "DEF" and the draft stays "ABX".
  if (moved || !focused_) setDraft(key);
}

int KeyDraft::edited(const QString& text, int cursor) {
  const QString clean = KeyField::clean(text);
  // The cursor goes after what remains of the text to its left. With the cursor at 5 and two of
  // those five characters dropped by the cleaning, it lands at 3. The lower bound matters because
  // QString::left returns the whole string for a negative length; the upper one keeps the cursor
  // inside the clean text.
  const int at =
      int(std::min(KeyField::clean(text.left(std::max(cursor, 0))).size(), clean.size()));
  draft_.clear();  // the field shows the clean text even when it equals the draft
  setDraft(clean);
  return at;
}

void KeyDraft::setDraft(const QString& text) {
  // Cleaned here too, so a stored key passes the same rule as a typed one before it is shown.
  const QString clean = KeyField::clean(text);
  if (draft_ == clean) return;
  draft_ = clean;
  emit draftChanged();
}

void KeyDraft::save() {
  if (!loaded_) return;
  // An empty draft isn't a key, so it falls back to the stored one and nothing is sent. The same
  // branch covers an unchanged draft.
  if (draft_.isEmpty() || draft_ == key_) {
    setDraft(key_);
    return;
  }
  if (sink_) sink_({FieldSave::Field::key, str(projectId_), str(draft_)});
}

// ---------------------------------------------------------------------------------------------

ActivityFeed::ActivityFeed(QObject* parent)
    : QObject(parent),
      rows_(app::KeyedList::of<ActivityRow>()),
      out_(std::make_unique<app::HandOut>(kFirstRows, kRowsPerStep)) {
  // out_ reads from rows_, and the header declares it after rows_ so that it is destroyed first.
  // Keep that order.
  out_->setSource(rows_.get());
}
ActivityFeed::~ActivityFeed() = default;

// Views get the handed-out rows, which can be fewer than built() holds until the later steps have
// run.
QAbstractItemModel* ActivityFeed::rows() const { return out_.get(); }

void ActivityFeed::setLines(const QVariant& lines) {
  lines_ = lines;
  // Following comes before the read and is skipped for a list already followed, but the records
  // are read again either way.
  follow(qobject_cast<app::KeyedList*>(lines.value<QObject*>()));
  emit linesChanged();
  reread();
}

void ActivityFeed::follow(app::KeyedList* list) {
  // A reload assigns the list in place: follow it, once. (Connecting again on each change made
  // every change rebuild the feed once more than the last.)
  if (list == followed_) return;
  for (const auto& c : follows_) disconnect(c);
  follows_.clear();
  // Held as a QPointer, so a destroyed list counts as none. A new list that happens to get the
  // same address is then still followed.
  followed_ = list;
  if (!list) return;
  follows_ = {connect(list, &QAbstractItemModel::modelReset, this, &ActivityFeed::reread),
              connect(list, &QAbstractItemModel::rowsInserted, this, &ActivityFeed::reread),
              connect(list, &QAbstractItemModel::rowsRemoved, this, &ActivityFeed::reread),
              connect(list, &QAbstractItemModel::rowsMoved, this, &ActivityFeed::reread),
              connect(list, &QAbstractItemModel::dataChanged, this, &ActivityFeed::reread)};
}

void ActivityFeed::reread() {
  records_ = recordsOf<ActivityRecord>(lines_);
  rebuild();
}

void ActivityFeed::setRecords(std::vector<ActivityRecord> lines) {
  records_ = std::move(lines);
  rebuild();
}

void ActivityFeed::setStates(const QVariant& states) {
  states_ = states;
  // The states are copied at this call and, unlike the lines, their list isn't followed for
  // changes in place.
  stateRecords_ = recordsOf<WorkflowStateRecord>(states);
  emit statesChanged();
  rebuild();
}

void ActivityFeed::setProjectId(const QString& id) {
  if (projectId_ == id) return;
  // Only a change resets the paging and the unfolded groups, not the first id.
  if (idSeen_) {
    // Matches the initial value of shown_ in the header; change the two together.
    shown_ = 12;
    open_.clear();
    out_->restart();
  }
  idSeen_ = true;
  projectId_ = id;
  emit projectIdChanged();
  rebuild();
}

void ActivityFeed::showMore() {
  // Counts groups, not rows: 12, then 32, then 52. Going past the number of groups does no harm,
  // as build caps it.
  shown_ += 20;
  rebuild();
}

// Keeps just the ids of unfolded groups. An id that matches no group, or a group with one line,
// has no effect in build.
void ActivityFeed::toggle(const QString& groupId) {
  if (open_.contains(groupId))
    open_.remove(groupId);
  else
    open_.insert(groupId);
  rebuild();
}

// Turns the lines into the flat list of rows. They are rolled up into groups, cut to the first
// `shown`, split into days, and written out as a day row followed by its groups and the lines of
// unfolded ones. It reads no member, so its result depends on the arguments alone.
std::vector<ActivityRow> ActivityFeed::build(const std::vector<ActivityRecord>& lines,
                                             const std::vector<WorkflowStateRecord>& states,
                                             int shown, const QSet<QString>& open,
                                             const kit::Days& days, std::size_t* groupCount) {
  const auto groups = activity::rollUp(lines, days);
  // The total before the cut, so a view can tell how much there is beyond the groups shown.
  if (groupCount) *groupCount = groups.size();
  const std::size_t take = std::min(groups.size(), std::size_t(std::max(shown, 0)));
  // Cut before the split into days, so a day whose groups are all held back gets no title row.
  const std::vector<activity::Group> visible(groups.begin(), groups.begin() + std::ptrdiff_t(take));
  std::vector<ActivityRow> out;
  // Null both for a line without a state and for a state id that isn't in the list, such as one
  // that has since been removed; the callers below have to check.
  auto stateOf = [&](const std::optional<std::string>& id) -> const WorkflowStateRecord* {
    if (!id) return nullptr;
    for (const auto& s : states)
      if (s.id == *id) return &s;
    return nullptr;
  };
  // Makes a row for a whole group or for one line of it. Actor, verb, target and time come from
  // the front line, so the list must not be empty. `expanded` is passed through as given.
  auto rowOf = [&](const std::vector<ActivityRecord>& ls, bool today, int expanded) {
    const ActivityRecord& first = ls.front();
    ActivityRow r;
    r.today = today;
    r.expanded = expanded;
    r.count = int(ls.size());
    r.actor = qs(first.actorName);
    r.createdAt = first.createdAt;
    const WorkflowStateRecord* state = stateOf(first.stateId);
    switch (first.kind) {
      case ActivityKindRecord::created:
        r.verb = QStringLiteral("created");
        break;
      case ActivityKindRecord::moved:
        r.verb = QStringLiteral("moved");
        // The current name of a known status comes first, so a renamed status shows its new name.
        // The name kept in the line serves for an unknown one, and the fixed words stand in when
        // there is neither.
        r.target = state ? qs(state->name) : qs(first.stateName.value_or("another status"));
        break;
      case ActivityKindRecord::completed:
        r.verb = QStringLiteral("completed");
        break;
      case ActivityKindRecord::canceled:
        r.verb = QStringLiteral("canceled");
        break;
      case ActivityKindRecord::assigned:
        // An assignment without an assignee name is shown as the removal of one and leaves the
        // target empty.
        r.verb = first.assigneeName ? QStringLiteral("assigned") : QStringLiteral("unassigned");
        if (first.assigneeName) r.target = qs(*first.assigneeName);
        break;
    }
    if (state)
      r.state = {{"id", qs(state->id)},
                 {"name", qs(state->name)},
                 {"kind", int(state->kind)},
                 {"color", qs(state->color)},
                 {"progress", state->progress}};
    if (first.kind == ActivityKindRecord::moved && state) r.targetState = qs(state->id);
    // A group of several lines has no single task to name or open, so these fields stay empty for
    // it.
    if (ls.size() == 1) {
      r.issueRef = qs(first.issueRef);
      r.issueTitle = qs(first.issueTitle);
      r.issueId = qs(first.issueId.value_or(""));
    }
    // The order matters: several lines get the avatar whatever their kind. A move, completion or
    // cancellation whose status isn't known can't draw a status icon and ends at the circle.
    if (ls.size() > 1)
      r.icon = QStringLiteral("avatar");
    else if ((first.kind == ActivityKindRecord::moved ||
              first.kind == ActivityKindRecord::completed ||
              first.kind == ActivityKindRecord::canceled) &&
             state)
      r.icon = QStringLiteral("status");
    else if (first.kind == ActivityKindRecord::created)
      r.icon = QStringLiteral("plus");
    else if (first.kind == ActivityKindRecord::assigned)
      r.icon = QStringLiteral("person");
    else
      r.icon = QStringLiteral("circle");
    // Adds the id for completed and canceled lines, which the check for moves above leaves out.
    // `state` can't be null here, because the status icon is chosen only when it was found.
    if (r.icon == QStringLiteral("status")) r.targetState = qs(state->id);
    return r;
  };
  for (const auto& day : activity::sections(visible, days)) {
    ActivityRow d;
    d.type = ActivityRow::Type::day;
    // The title doubles as the key, so two days in one feed need different titles. The prefixes
    // keep day, group and line keys apart.
    d.key = QStringLiteral("day/") + day.title;
    d.title = day.title;
    d.today = day.today;
    out.push_back(d);
    for (const auto& g : day.groups) {
      const QString gid = qs(g.id());
      // A one-line group can't unfold even if its id is in `open`: it gets -1, while a longer one
      // gets 0 or 1.
      const bool unfolded = g.lines.size() > 1 && open.contains(gid);
      ActivityRow r = rowOf(g.lines, day.today, g.lines.size() > 1 ? int(unfolded) : -1);
      r.type = ActivityRow::Type::group;
      r.key = QStringLiteral("group/") + gid;
      out.push_back(std::move(r));
      // The lines follow their group's own row, so an unfolded group of three takes four rows. The
      // group id inside the line's key lets the groupId role lead back to it.
      if (unfolded)
        for (const auto& line : g.lines) {
          ActivityRow l = rowOf({line}, day.today, -1);
          l.type = ActivityRow::Type::line;
          l.key = QStringLiteral("line/") + gid + u'/' + qs(line.id);
          out.push_back(std::move(l));
        }
    }
  }
  // With 45 groups and 32 shown, this last row carries a count of 13. Its key is fixed, so it
  // remains the same row as the feed grows.
  if (groups.size() > take) {
    ActivityRow more;
    more.type = ActivityRow::Type::more;
    more.key = QStringLiteral("more");
    more.title = QStringLiteral("Show earlier activity");
    more.count = int(groups.size() - take);
    out.push_back(more);
  }
  return out;
}

void ActivityFeed::rebuild() {
  // Without days set through setDays, the shared calendar decides where a day begins and ends.
  built_ = build(records_, stateRecords_, shown_, open_, days_ ? *days_ : kit::Days::shared(),
                 &groupCount_);
  rows_->assign(built_);
  // Sent after each rebuild, as it also announces `shown` and `groups`, which can change while the
  // rows stay the same.
  emit rowsChanged();
}

// ---------------------------------------------------------------------------------------------

QVariantList ProjectKit::aboutParagraphs(const QString& about, const QString& labelColor) {
  QVariantList out;
  // The parameter doesn't hide the namespace of the same name: a name in front of :: is looked up
  // among namespaces and types only.
  for (const auto& p : about::layout(about))
    out.push_back(QVariantMap{{"lead", p.lead}, {"html", about::html(p, labelColor)}});
  return out;
}

QString ProjectKit::cleanKey(const QString& text) { return KeyField::clean(text); }

QString ProjectKit::statusTitle(int status) {
  return projects::statusTitle(ProjectStatusRecord(status));
}
int ProjectKit::statusNamed(const QString& title) {
  const auto s = projects::statusNamed(title);
  // 0 stands for a title that names no status; it lies outside the 1 to 6 that statusOptions
  // walks.
  return s ? int(*s) : 0;
}
QVariantList ProjectKit::statusOptions(const QVariant& icon) {
  QVariantList out;
  // Bound to the numbers of ProjectStatusRecord: a status added to it needs the upper end moved.
  // The title serves as the id too, so a picked option is turned back into a number with
  // statusNamed.
  for (int s = 1; s <= 6; ++s) {
    const QString title = statusTitle(s);
    out.push_back(QVariantMap{{"id", title}, {"title", title}, {"icon", icon}});
  }
  return out;
}
QString ProjectKit::healthTitle(int health) { return projects::healthTitle(HealthRecord(health)); }
int ProjectKit::healthNamed(const QString& title) { return int(projects::healthNamed(title)); }

namespace {
// Reads the fields by name instead of converting to a gadget; a value that isn't a number counts
// as 0.
Progress progressOf(const QVariant& v) {
  Progress p;
  p.total = kit::fieldOf(v, "total").toUInt();
  p.completed = kit::fieldOf(v, "completed").toUInt();
  p.started = kit::fieldOf(v, "started").toUInt();
  p.fraction = kit::fieldOf(v, "fraction").toDouble();
  return p;
}
// The project record a view holds: the state's gadget, or nothing.
vusk::ProjectInfo recordOf(const QVariant& info) {
  // A value that doesn't convert gives a default record with an empty id and no milestones or
  // updates, so the callers work on empty lists and need no check.
  if (info.canConvert<app::ProjectInfoGadget>()) return info.value<app::ProjectInfoGadget>().value;
  return {};
}
}  // namespace

ProjectLists::ProjectLists(QObject* parent)
    : QObject(parent),
      milestones_(app::KeyedList::of<vusk::MilestoneRecord>()),
      olderUpdates_(app::KeyedList::of<vusk::ProjectUpdateRecord>()),
      milestonesOut_(std::make_unique<app::HandOut>(kFirstMilestones, kMilestonesPerStep)),
      olderOut_(std::make_unique<app::HandOut>(kFirstOlder, kOlderPerStep)) {
  // As in ActivityFeed, the header declares the lists before the hand-outs that read them, so the
  // hand-outs are destroyed first.
  milestonesOut_->setSource(milestones_.get());
  olderOut_->setSource(olderUpdates_.get());
}
ProjectLists::~ProjectLists() = default;

QAbstractItemModel* ProjectLists::milestones() const { return milestonesOut_.get(); }
QAbstractItemModel* ProjectLists::olderUpdates() const { return olderOut_.get(); }

void ProjectLists::setWindow(QQuickWindow* window) {
  // Both hand-outs need the window, so this call stands outside the condition. The signal follows
  // the older updates' one because window() reads from it.
  milestonesOut_->setWindow(window);
  if (olderOut_->setWindow(window)) emit windowChanged();
}

UpdateThreads::UpdateThreads(QObject* parent)
    : QObject(parent), rows_(app::KeyedList::of<UpdateThreadRow>()) {}
UpdateThreads::~UpdateThreads() = default;

QAbstractItemModel* UpdateThreads::rows() const { return rows_.get(); }

void UpdateThreads::setUpdate(const QVariant& update) {
  update_ = update;
  std::vector<UpdateThreadRow> rows;
  // A value that is no update leaves `rows` empty, and the assign below then clears the former
  // update's threads.
  if (update.canConvert<app::ProjectUpdateRecordGadget>()) {
    const auto record = update.value<app::ProjectUpdateRecordGadget>().value;
    rows.reserve(record.comments.size());
    for (const auto& t : record.comments) rows.push_back({t.comment.id, t});
  }
  rows_->assign(rows);
  emit updateChanged();
}

void ProjectLists::setInfo(const QVariant& info) {
  info_ = info;
  const vusk::ProjectInfo record = recordOf(info);
  // Another project's rows start with a few again.
  if (record.id != shownId_) {
    // Restarted before the new rows are assigned, so these are handed out from the first small
    // batch. A newer record of the same project skips this and keeps the rows already out.
    milestonesOut_->restart();
    olderOut_->restart();
  }
  shownId_ = record.id;
  milestones_->assign(record.milestones);
  // The front update is the newest and is left out, so five updates give four rows. The size check
  // keeps begin() + 1 from running past the end of an empty list.
  const std::vector<vusk::ProjectUpdateRecord> older =
      record.updates.size() > 1
          ? std::vector<vusk::ProjectUpdateRecord>(record.updates.begin() + 1, record.updates.end())
          : std::vector<vusk::ProjectUpdateRecord>{};
  olderUpdates_->assign(older);
  emit infoChanged();
}

QString ProjectKit::percentText(const QVariant& progress) {
  return projects::percentText(progressOf(progress));
}
QString ProjectKit::milestoneTip(const QVariant& progress) {
  return projects::milestoneTip(progressOf(progress));
}
QVariantList ProjectKit::milestoneFills(const QVariant& info) {
  QVariantList out;
  for (const Fill f : projects::milestoneFills(recordOf(info).milestones)) out.push_back(int(f));
  return out;
}
int ProjectKit::milestoneIconFill(double fraction) {
  return int(projects::milestoneIconFill(fraction));
}
QString ProjectKit::labelColor(int labels) { return projects::labelColor(std::size_t(labels)); }
QString ProjectKit::projectColor(int projects) {
  // Clamped first, since a negative count would turn into a huge number as std::size_t.
  return projects::projectColor(std::size_t(std::max(projects, 0)));
}
QStringList ProjectKit::projectPalette() {
  return QStringList(projects::projectPalette.begin(), projects::projectPalette.end());
}

QString ProjectKit::datesText(const QVariant& start, const QVariant& target) {
  const kit::Days& days = kit::Days::shared();
  // A missing date stays distinct from a formatted one, so the rule can word a range with one open
  // end.
  auto shortOf = [&](const QVariant& v) -> std::optional<QString> {
    const QString t = textOf(v);
    if (t.isEmpty()) return std::nullopt;
    return kit::dueShort(days, t);
  };
  return projects::datesText(shortOf(start), shortOf(target));
}

QStringList ProjectKit::toggled(const QVariant& ids, const QString& id) {
  std::vector<std::string> list;
  for (const QVariant& v : kit::listOf(ids)) list.push_back(strOf(v));
  QStringList out;
  for (const auto& s : projects::toggled(std::move(list), str(id))) out.push_back(qs(s));
  return out;
}

QString ProjectKit::firstName(const QString& name) { return projects::firstName(name); }
QString ProjectKit::membersLabel(int members) {
  return projects::membersLabel(std::size_t(std::max(members, 0)));
}
QString ProjectKit::shownKey(const QString& name, const QString& key) {
  return projects::shownKey(name, key);
}
QString ProjectKit::slug(const QString& name) { return qs(app::SessionCore::slug(str(name))); }
QString ProjectKit::preview(const QString& body) { return projects::preview(str(body)); }
QString ProjectKit::relativeTime(double createdAt) {
  // QML numbers are doubles; whole seconds up to 2^53 come through the cast unchanged.
  return projects::relativeTime(std::int64_t(createdAt), kit::Days::shared());
}
QString ProjectKit::monthDay(double createdAt) {
  return kit::Days::shared().format(
      "MMMd", QDateTime::fromSecsSinceEpoch(std::int64_t(createdAt), QTimeZone::utc()));
}
QString ProjectKit::trimBlanks(const QString& text) { return kit::trimSpacesAndTabs(text); }

QStringList ProjectKit::updatesHolding(const QVariant& info, const QVariant& commentId) {
  QStringList out;
  const QString id = textOf(commentId);
  // Without an id there is no comment to look for, so the answer is an empty list.
  if (id.isEmpty()) return out;
  for (const auto& u : projects::updatesHolding(recordOf(info).updates, str(id)))
    out.push_back(qs(u));
  return out;
}

int ProjectKit::indent(int depth, double scale) {
  // Six points for the first level and 14 more for each one deeper; depth 0 counts as 1. The two
  // parts are rounded apart, so levels share the same rounded base: depth 3 at scale 1.1 gives 7 +
  // 31 = 38, where rounding the sum of 37.4 would give 37.
  return int(std::round(6 * scale)) + int(std::round(std::max(depth - 1, 0) * 14 * scale));
}

}  // namespace vusk::projects
