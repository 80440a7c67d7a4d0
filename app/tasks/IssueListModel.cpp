/*
 * Feeds the task list and the board from TasksState: setApp subscribes to its change signals, and
 * each signal leads through reread to new keyed rows. The list flattens the groups into header and
 * task rows and leaves out the tasks of folded groups. The board has one row per status and keeps
 * each column's cards in a separate model. A drop on either clears the marks, goes through
 * moveDropped to TasksState::moveIssue and is then announced by moveStarted.
 */
#include "app/tasks/IssueListModel.h"

#include "app/kit/Days.h"
#include "app/model/FollowState.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/model/TaskGadgets.h"
#include "app/tasks/TasksState.h"

namespace vusk::app {

// Headers and tasks share one row type, and `header` tells which fields count. A header gives no
// value for the "issue" role, so a delegate must check "header" before it reads the task.
template <>
struct RowTraits<tasks::ListEntry> {
  using Row = tasks::ListEntry;
  // The prefix keeps a status id from meeting an equal task id, as both kinds live in one list.
  // The "key" role and keyOf must build the same key.
  static KeyRef key(const Row& r, std::size_t) {
    return r.header ? KeyRef{"h:", r.state.id} : KeyRef{{}, r.issue.id};
  }
  static std::span<const RowRole<Row>> roles() {
    // The returned span only points at this table, so the table has to be static to outlive the
    // call.
    static const RowRole<Row> list[] = {
        {"header", [](const Row& r) -> QVariant { return r.header; }},
        {"key",
         [](const Row& r) -> QVariant {
           return r.header ? QStringLiteral("h:") + qs(r.state.id) : qs(r.issue.id);
         }},
        {"stateId", [](const Row& r) -> QVariant { return qs(r.state.id); }},
        {"status", [](const Row& r) -> QVariant { return toQml(r.state); }},
        {"issue", [](const Row& r) -> QVariant { return r.header ? QVariant() : toQml(r.issue); }},
        {"issueId", [](const Row& r) -> QVariant { return qs(r.issue.id); }},
        {"count", [](const Row& r) -> QVariant { return qlonglong(r.count); }},
        {"folded", [](const Row& r) -> QVariant { return r.folded; }},
        {"firstId", [](const Row& r) -> QVariant { return r.firstId; }},
        {"speech",
         [](const Row& r) -> QVariant {
           return r.header ? tasks::headerSpeech(r.state, r.count, r.folded)
                           : tasks::issueSpeech(kit::Days::shared(), r.issue);
         }},
        {"pending", [](const Row& r) -> QVariant { return r.issue.pending; }},
    };
    return list;
  }
};

// Row of a board column's card list; it holds tasks alone, so the bare task id is enough as a key.
template <>
struct RowTraits<IssueRecord> {
  using Row = IssueRecord;
  static KeyRef key(const Row& r, std::size_t) { return {{}, r.id}; }
  static std::span<const RowRole<Row>> roles() {
    static const RowRole<Row> list[] = {
        {"issue", [](const Row& r) -> QVariant { return toQml(r); }},
        {"issueId", [](const Row& r) -> QVariant { return qs(r.id); }},
        {"speech",
         [](const Row& r) -> QVariant { return tasks::issueSpeech(kit::Days::shared(), r); }},
        {"pending", [](const Row& r) -> QVariant { return r.pending; }},
    };
    return list;
  }
};

// A column counts as folded exactly when it has no tasks, so there is no stored fold state as the
// list has. Its key is the status id, so a status may appear only once among the columns.
template <>
struct RowTraits<tasks::BoardColumn> {
  using Row = tasks::BoardColumn;
  static KeyRef key(const Row& r, std::size_t) { return {{}, r.state.id}; }
  static std::span<const RowRole<Row>> roles() {
    // The cards' list is read by the board from the key, so a column's row never holds it.
    static const RowRole<Row> list[] = {
        {"stateId", [](const Row& r) -> QVariant { return qs(r.state.id); }},
        {"status", [](const Row& r) -> QVariant { return toQml(r.state); }},
        {"count", [](const Row& r) -> QVariant { return qlonglong(r.count); }},
        {"folded", [](const Row& r) -> QVariant { return r.count == 0; }},
        {"hidden", [](const Row& r) -> QVariant { return r.hidden; }},
        {"tip", [](const Row& r) -> QVariant { return tasks::foldedTip(r.state, r.hidden); }},
        {"speech", [](const Row& r) -> QVariant { return tasks::foldedSpeech(r.state, r.hidden); }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::tasks {

using app::qs;

namespace {

// Undefined, null and an empty string from QML all mean that there is no id.
std::optional<QString> optionalId(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString s = v.toString();
  if (s.isEmpty()) return std::nullopt;
  return s;
}

}  // namespace

// Does nothing without a model or its task state, and reports nothing back. A missing `beforeId`
// is passed on as nullopt, not as an empty id.
void startMove(app::SessionCore* model, const QString& issueId, const QString& stateId,
               const std::optional<QString>& beforeId) {
  if (!model) return;
  auto* tasks = model->state<TasksState>();
  if (!tasks) return;
  tasks->moveIssue(app::str(issueId), app::str(stateId),
                   beforeId ? std::optional(app::str(*beforeId)) : std::nullopt);
}

namespace {

// The drop rule both the list and the board follow: the first dragged task moves into the
// column before `beforeId`, unless dropped onto itself. Says what moved, for `moveStarted`.
struct DroppedMove {
  QString issueId;
  // Invalid when the task was dropped before no other one.
  QVariant beforeId;
};
std::optional<DroppedMove> moveDropped(app::SessionCore* model, const QStringList& items,
                                       const QString& stateId, const QVariant& beforeId) {
  // The neighbour's id is normalised once, so the drop rule, the move and the signal agree on
  // whether there is one.
  const auto before = optionalId(beforeId);
  const auto id = droppedTask(items, before);
  if (!id) return std::nullopt;
  startMove(model, *id, stateId, before);
  return DroppedMove{*id, before ? QVariant(*before) : QVariant()};
}

}  // namespace

namespace {

// One entry as the groups hold it, before anything is copied out of them: a reload diffs these
// against the rows shown and copies a task only where it changed.
struct EntrySource {
  // Points into the groups, as `issue` does, so a source must be used up before those groups
  // change.
  const IssueGroup* group = nullptr;
  const IssueRecord* issue = nullptr;  // none for a header
  bool folded = false;
};

// A folded group gives its header alone and an empty group gives nothing. With A holding two
// tasks, B none and C three but folded, the result is A's header, its two tasks and C's header.
std::vector<EntrySource> entrySources(const std::vector<IssueGroup>& groups,
                                      const QSet<QString>& collapsed) {
  std::vector<EntrySource> out;
  // Counts every group as if unfolded, which makes it an upper bound that spares the vector from
  // growing.
  std::size_t total = 0;
  for (const auto& g : groups) total += g.issues.size() + 1;
  out.reserve(total);
  for (const auto& g : groups) {
    // Besides hiding empty groups, this guarantees a first task to entryOf and shows, which call
    // front() for a header without checking.
    if (g.issues.empty()) continue;
    const bool folded = collapsed.contains(qs(g.state.id));
    out.push_back({&g, nullptr, folded});
    if (folded) continue;
    for (const auto& i : g.issues) out.push_back({&g, &i, false});
  }
  return out;
}

// A header counts all tasks of its group and names the first one even while folded. A task row
// leaves those header fields at zero, false and empty.
ListEntry entryOf(const EntrySource& s) {
  if (!s.issue)
    return {
        true, s.group->state, {}, s.group->issues.size(), s.folded, qs(s.group->issues.front().id)};
  return {false, s.group->state, *s.issue, 0, false, {}};
}

// Has to give the key that RowTraits::key gives for the finished entry, since both identify the
// same row.
app::KeyRef keyOf(const EntrySource& s) {
  return s.issue ? app::KeyRef{{}, s.issue->id} : app::KeyRef{"h:", s.group->state.id};
}

// Whether the row shown already is the entry `s` would make.
bool shows(const ListEntry& shown, const EntrySource& s) {
  // Every field entryOf takes from its source must be compared in this function, or a change in it
  // would leave an old row standing. A source without an issue is a header, so the kinds are
  // compared first.
  if (shown.header != !s.issue || !(shown.state == s.group->state)) return false;
  if (s.issue) return shown.issue == *s.issue;
  return shown.count == s.group->issues.size() && shown.folded == s.folded &&
         shown.firstId == qs(s.group->issues.front().id);
}

}  // namespace

// Builds all rows as fresh copies, by the same steps the model uses but without comparing them to
// rows already shown.
std::vector<ListEntry> listEntries(const std::vector<IssueGroup>& groups,
                                   const QSet<QString>& collapsed) {
  const auto sources = entrySources(groups, collapsed);
  std::vector<ListEntry> out;
  out.reserve(sources.size());
  for (const auto& s : sources) out.push_back(entryOf(s));
  return out;
}

IssueListModel::IssueListModel(QObject* parent)
    : KeyedList(app::roleNamesOf<ListEntry>(), parent) {}

void IssueListModel::setApp(app::SessionCore* model) {
  // The first model given is kept for good; null and any later one are ignored.
  if (model_ || !model) return;
  model_ = model;
  app::followState<TasksState>(*model_, this, {&TasksState::issueGroupsChanged},
                               &IssueListModel::reread);
  Q_EMIT appChanged();
  reread();
}

void IssueListModel::reread() { rebuild(); }

// The swap leaves the former groups in the parameter, which is then returned to the caller. The
// given groups are drawn only while there is no task state, because groups() prefers the state's
// own.
std::vector<IssueGroup> IssueListModel::show(std::vector<IssueGroup> groups) {
  groups_.swap(groups);
  rebuild();
  return groups;
}

const std::vector<IssueGroup>& IssueListModel::groups() const {
  // Read where the state holds them: a reload copies no task that did not change.
  if (auto* tasks = model_ ? model_->state<TasksState>() : nullptr) return tasks->issueGroups();
  return groups_;
}

// The steps go in as functions: the key finds a row, `shows` tells whether it is still right, and
// entryOf makes the copy where it is not.
void IssueListModel::rebuild() {
  assignFrom<ListEntry>(
      entrySources(groups(), collapsed_),
      [](const EntrySource& s, std::size_t) { return keyOf(s); }, shows, entryOf);
}

void IssueListModel::toggle(const QString& stateId) {
  // remove() says whether the id was there, so one call both tests and unfolds. Ids of groups that
  // vanish are not cleared by a reread, so a status that comes back is still folded.
  if (!collapsed_.remove(stateId)) collapsed_.insert(stateId);
  Q_EMIT collapsedChanged();
  rebuild();
}

void IssueListModel::setMark(DropMark next) {
  // Only the key is compared, so entering the same target again sends no signal.
  if (next.key == mark_.key) return;
  mark_ = std::move(next);
  Q_EMIT targetChanged();
}

void IssueListModel::enter(const QString& key) {
  // The change is made on a copy, because setMark compares it with mark_; altering mark_ directly
  // would make the two equal and lose the signal.
  DropMark m = mark_;
  m.enter(key);
  setMark(m);
}

void IssueListModel::leave(const QString& key) {
  DropMark m = mark_;
  m.leave(key);
  setMark(m);
}

bool IssueListModel::drop(const QStringList& items, const QString& stateId,
                          const QVariant& beforeId) {
  // The mark goes away first, so a refused drop clears it too.
  setMark({});
  const auto moved = moveDropped(model_, items, stateId, beforeId);
  if (!moved) return false;
  Q_EMIT moveStarted(moved->issueId, stateId, moved->beforeId);
  return true;
}

// Walks up from `row` to the header it stands under; a header gives its own row. A row out of
// range, or one with no header above it, gives -1.
int IssueListModel::headerRow(int row) const {
  if (row < 0 || row >= count()) return -1;
  for (int i = row; i >= 0; --i)
    if (entry(i).header) return i;
  return -1;
}

// The statuses set the columns and their order: with statuses T, P, D and groups D, T, the result
// is T, an empty P, D. A group whose status is not listed gets no column. Without any statuses the
// groups serve as the columns.
std::vector<IssueGroup> boardColumns(const std::vector<IssueGroup>& groups,
                                     const std::vector<WorkflowStateRecord>& states) {
  if (states.empty()) return groups;
  std::vector<IssueGroup> out;
  out.reserve(states.size());
  for (const auto& s : states) {
    const auto it = std::find_if(groups.begin(), groups.end(),
                                 [&](const IssueGroup& g) { return g.state.id == s.id; });
    out.push_back(it != groups.end() ? *it : IssueGroup{s, {}});
  }
  return out;
}

// Tells a column that boardColumns filled in from one that has a group: an empty group that is
// present does not count as hidden.
bool hiddenColumn(const std::vector<IssueGroup>& groups, const IssueGroup& column) {
  return std::none_of(groups.begin(), groups.end(),
                      [&](const IssueGroup& g) { return g.state.id == column.state.id; });
}

IssueCardModel::IssueCardModel(QObject* parent)
    : KeyedList(app::roleNamesOf<IssueRecord>(), parent) {}

void IssueCardModel::show(const std::vector<IssueRecord>& issues) { assign(issues); }

BoardColumnModel::BoardColumnModel(QObject* parent)
    : KeyedList(app::roleNamesOf<BoardColumn>(), parent) {}

void BoardColumnModel::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  // Columns come from the statuses and cards from the groups, so a change in either has to rebuild
  // the board.
  app::followState<TasksState>(
      *model_, this, {&TasksState::issueGroupsChanged, &TasksState::workflowStatesChanged},
      &BoardColumnModel::reread);
  Q_EMIT appChanged();
  reread();
}

void BoardColumnModel::reread() {
  auto* tasks = model_ ? model_->state<TasksState>() : nullptr;
  // Without task state the board is emptied instead of keeping its last rows.
  if (!tasks) return show({}, {});
  show(tasks->issueGroups(), tasks->workflowStates());
}

// Card lists are filled before the rows are assigned, so a delegate made for a new column already
// finds its list through cardsOf.
void BoardColumnModel::show(std::vector<IssueGroup> groups,
                            std::vector<WorkflowStateRecord> states) {
  const auto cols = boardColumns(groups, states);
  std::vector<BoardColumn> rows;
  rows.reserve(cols.size());
  for (const auto& c : cols) {
    rows.push_back({c.state, c.issues.size(), hiddenColumn(groups, c)});
    auto& cards = cards_[qs(c.state.id)];
    // A list is made once per status and reused, so pointers held by delegates stay good across
    // reloads. The map owns it and is destroyed before the QObject base deletes its children, so
    // it is not deleted twice; the parent keeps QML from collecting it.
    if (!cards) cards = std::make_unique<IssueCardModel>(this);
    cards->show(c.issues);
  }
  // Lists of statuses that left stay empty, so a delegate still holding one shows nothing.
  for (auto& [id, cards] : cards_)
    if (std::none_of(cols.begin(), cols.end(),
                     [&](const IssueGroup& g) { return qs(g.state.id) == id; }))
      cards->show({});
  assign(rows);
}

// Null means that the status has never had a column; one that left still gives its emptied list.
IssueCardModel* BoardColumnModel::cardsOf(const QString& stateId) const {
  const auto it = cards_.find(stateId);
  return it == cards_.end() ? nullptr : it->second.get();
}

void BoardColumnModel::setMarks(BoardMarks next) {
  // Both marks are compared, since the card may change while the column stays the same.
  if (next.column == marks_.column && next.card == marks_.card) return;
  marks_ = std::move(next);
  Q_EMIT marksChanged();
}

void BoardColumnModel::enterColumn(const QString& stateId) {
  // This and the three methods below work on a copy for setMarks to compare with the current
  // marks.
  BoardMarks m = marks_;
  m.enterColumn(stateId);
  setMarks(m);
}
void BoardColumnModel::leaveColumn(const QString& stateId) {
  BoardMarks m = marks_;
  m.leaveColumn(stateId);
  setMarks(m);
}
void BoardColumnModel::enterCard(const QString& issueId, const QString& stateId) {
  BoardMarks m = marks_;
  m.enterCard(issueId, stateId);
  setMarks(m);
}
void BoardColumnModel::leaveCard(const QString& issueId) {
  BoardMarks m = marks_;
  m.leaveCard(issueId);
  setMarks(m);
}

// Follows the same order as the list's drop: marks cleared, move requested, then moveStarted sent,
// so a listener hears of it after the request was made.
bool BoardColumnModel::drop(const QStringList& items, const QString& stateId,
                            const QVariant& beforeId) {
  setMarks({});
  const auto moved = moveDropped(model_, items, stateId, beforeId);
  if (!moved) return false;
  Q_EMIT moveStarted(moved->issueId, stateId, moved->beforeId);
  return true;
}

}  // namespace vusk::tasks
