/*
 * Drives a command menu: the typed query, the stack of opened sub-lists and the model's current
 * place become one flat run of rows, and the chosen row is carried out. sections() gathers the
 * rows, show() copies them for the view and keeps the full items in flat_, where keys, hover and
 * clicks look them up by index. The class passes itself to the row builders as their host, so row
 * actions come back to its own methods, which forward to the model. Model signals mark cached
 * pools stale where needed and then call show().
 */
#include "app/commands/CommandMenuLogic.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimeZone>
#include <algorithm>

#include "app/commands/CommandsState.h"
#include "app/kit/Theme.h"
#include "app/model/Conversations.h"
#include "app/model/DocPages.h"
#include "app/model/FollowState.h"
#include "app/model/OpenProject.h"
#include "app/model/OpenTask.h"
#include "app/model/QmlValue.h"
#include "core/channels.h"
#include "core/lib.h"

namespace vusk::commands {

namespace {

// Fallbacks for the getters that return by reference: without a model or the state object they
// need, they still have something that outlives the call to refer to.
const std::vector<WorkflowStateRecord> noStates;
const std::vector<LabelRecord> noLabels;
const std::vector<ProjectChoice> noChoices;
const std::vector<MemberRecord> noMembers;

app::SessionCore* installedModel() { return app::SessionCore::create(nullptr, nullptr); }

QString capText(const char* text) { return QString::fromUtf8(text); }

QVariantMap hint(QStringList keys, const char* label) {
  return {{QStringLiteral("keys"), keys}, {QStringLiteral("label"), capText(label)}};
}

}  // namespace

CommandMenuLogic::CommandMenuLogic(QObject* parent) : CommandMenuLogic(installedModel(), parent) {}

// Opens the menu on its first rows. A null model is allowed: nothing is followed, and show() still
// runs on the empty answers the getters then give.
CommandMenuLogic::CommandMenuLogic(app::SessionCore* model, QObject* parent)
    : QObject(parent),
      model_(model),
      rows_(app::KeyedList::of<ShownRow>(this)),
      days_(QTimeZone::utc(), [] { return QDateTime::currentDateTimeUtc(); }) {
  if (model_) {
    if (auto* commands = model_->state<CommandsState>()) {
      // The tasks are taken once here and no signal in follow() refreshes them, which is why
      // makePools() builds their rows a single time.
      issues_ = commands->allIssues();
      if (commands->commandMenuStartsInPeople()) {
        // The request to start among the people is used up here, so the next opening begins at the
        // root unless it is asked for again.
        commands->setCommandMenuStartsInPeople(false);
        stack_.push_back(peopleList());
      }
    }
    // Kept inside the model check because follow() dereferences model_ without testing it.
    follow();
  }
  show();
}

CommandMenuLogic::~CommandMenuLogic() = default;

// Ties the model's signals to a rebuild of the rows. A signal whose data feeds a cached search
// pool must set that pool's stale flag before show(), or a typed search would go on listing the
// old rows.
void CommandMenuLogic::follow() {
  using M = app::SessionCore;
  auto& m = *model_;
  const auto again = [this] { show(); };
  const auto places = [this] {
    // Projects, channels and pages are all rebuilt after a sidebar change; the task pool has no
    // stale flag and stays as it is.
    projectsStale_ = channelsStale_ = docsStale_ = true;
    show();
  };
  connect(&m, &M::sidebarChanged, this, places);
  // Of the cached pools, only the channel rows are rebuilt when the members change.
  connect(&m, &M::membersChanged, this, [this] {
    channelsStale_ = true;
    show();
  });
  // These changes affect rows that sections() builds afresh each time, so showing again is enough
  // and the pools are kept.
  for (auto signal :
       {&M::selectionChanged, &M::spaceChanged, &M::sessionChanged, &M::workspaceIdChanged,
        &M::themeChanged, &M::personalThemeCodeChanged, &M::backStackChanged})
    connect(&m, signal, this, again);
  // Two caches depend on the pages: the index behind page() and docProject(), and the search rows
  // made from it. Both must be dropped before show() reads them.
  app::followState<app::DocPages>(m, this, {&app::DocPages::docsChanged}, [this] {
    docsIndexed_ = false;
    docsStale_ = true;
    show();
  });
  using T = app::OpenTask;
  app::followState<T>(m, this, {&T::issueDetailChanged}, [this] {
    // The task read again: the labels it holds now stand.
    sentLabels_.clear();
    show();
  });
  app::followState<T>(
      m, this, {&T::workflowStatesChanged, &T::labelChoicesChanged, &T::projectChoicesChanged},
      again);
  using P = app::OpenProject;
  app::followState<P>(m, this, {&P::projectInfoChanged}, again);
  if (auto* chat = m.state<app::Conversations>())
    connect(chat, &app::Conversations::mainChannelChanged, this, again);
}

// Builds the page lookups on first use after docsChanged. The flag is set before the tree is
// checked, so when no pages are loaded the lookups stay empty, without another try, until that
// signal resets it.
void CommandMenuLogic::indexDocs() const {
  if (docsIndexed_) return;
  docsIndexed_ = true;
  pages_.clear();
  pageById_.clear();
  projectOfPage_.clear();
  const auto* docs = model_ ? model_->state<app::DocPages>() : nullptr;
  if (!docs || !docs->docs()) return;
  const auto& tree = *docs->docs();
  for (const auto* list : {&tree.personal, &tree.tree})
    for (const auto& n : *list)
      if (!n.folder) {
        // Folders are left out of the pages and of the lookup by id, though the project map below
        // does include them.
        pages_.push_back(n);
        // try_emplace keeps the first entry for an id, so a page listed twice is answered from the
        // personal list before the tree, and from either before the favorites.
        pageById_.try_emplace(n.id, n);
      }
  // Favorites can be found by id but are not added to pages_, so a page known only as a favorite
  // does not appear in docPages().
  for (const auto& n : tree.favorites) pageById_.try_emplace(n.id, n);
  // The project of a page is that of the top-level row it sits under.
  std::size_t top = 0;
  // This relies on children following their parent in the list. With depths 0, 1, 2, 0 the tops
  // are rows 0, 0, 0 and 3, so the first three rows take the project of row 0 and the last takes
  // its own.
  for (std::size_t i = 0; i < tree.tree.size(); ++i) {
    if (tree.tree[i].depth == 0) top = i;
    projectOfPage_.try_emplace(tree.tree[i].id, tree.tree[top].projectId);
  }
}

// ------------------------------------------------------------------------------------------------
// What the menu shows

std::vector<CommandSection> CommandMenuLogic::sections() {
  // The rows come in a fixed order: an open sub-list replaces everything else; otherwise the
  // actions of the current place come first, then either the search results or, with no query, the
  // suggestions. The query is trimmed, so blanks alone count as empty.
  const std::string q = trimmed(app::str(query_));
  std::vector<CommandSection> out;
  if (!stack_.empty()) {
    const auto& top = *stack_.back();
    // A multi list does not use its own items function: its rows are built with this menu as host,
    // so they can reflect the current picks.
    out.push_back({"", filter(top.multi ? peopleItems(*this) : top.items(), q)});
    return out;
  }
  const auto task = openIssue();
  const auto where = selection();
  const auto* bar = sidebar();
  // At most one place gives its actions. An open task wins over the selection, even when a project
  // or channel is selected behind it.
  if (task) {
    out.push_back({task->identifier, filter(taskActions(*this, *task), q)});
  } else if (where && where->is(app::Destination::Kind::project) && model_ &&
             model_->project(where->id)) {
    const auto entry = *model_->project(where->id);
    out.push_back({entry.title, filter(projectActions(*this, entry), q)});
  } else if (where && where->is(app::Destination::Kind::channel) && bar && model_) {
    // The test on channelMuted() asks whether there is a value, not whether the channel is muted:
    // the actions wait until the channel's header is loaded.
    if (const auto entry = model_->channel(where->id); entry && channelMuted())
      out.push_back({title(*where), filter(channelActions(*this, *entry), q)});
  }
  if (!q.empty()) {
    // search() is given pointers to the four pools, so they must be brought up to date before the
    // call.
    makePools();
    for (auto& s : search(*this, q, {&projectPool_, &taskPool_, &channelPool_, &docPool_}))
      out.push_back(std::move(s));
  } else if (!task) {
    CommandSection recentRows{"Recent", {}};
    int taken = 0;
    for (const auto& d : recent()) {
      // The current place is skipped before counting, so it does not use up one of the four. With
      // A current and A, B, C, D, E, F recent, B to E are tried and F ends the loop. A place
      // without a row still counts, so fewer than four may show.
      if (where && d == *where) continue;
      if (taken++ == 4) break;
      if (auto item = itemFor(*this, d)) recentRows.items.push_back(std::move(*item));
    }
    out.push_back(std::move(recentRows));
    out.push_back({"Actions", actions(*this)});
  } else {
    CommandSection jump{"Jump to", {}};
    if (auto item = itemFor(*this, app::Destination::project(task->project.id)))
      jump.items.push_back(std::move(*item));
    out.push_back(std::move(jump));
  }
  // Empty sections go last, after filtering, so no heading stands without rows and the numbers
  // show() gives the sections have no gaps.
  std::erase_if(out, [](const CommandSection& s) { return s.items.empty(); });
  return out;
}

void CommandMenuLogic::makePools() {
  // The tasks' rows once per opening; the others again after what they read changed.
  if (!tasksMade_) taskPool_ = taskHits(*this), tasksMade_ = true;
  // Each pool is filled before its flag is cleared, and only when a search or prepare() asks, so a
  // run of model changes costs one rebuild.
  if (projectsStale_) projectPool_ = projectHits(*this), projectsStale_ = false;
  if (channelsStale_) channelPool_ = channelHits(*this), channelsStale_ = false;
  if (docsStale_) docPool_ = docHits(*this), docsStale_ = false;
}

// Lets the pools be built ahead of time, so the first typed letter need not wait for them.
void CommandMenuLogic::prepare() { makePools(); }

// The prompt follows the same precedence as sections(): the open sub-list first, then the open
// task, then the general text.
QString CommandMenuLogic::placeholder() const {
  if (!stack_.empty()) return app::qs(stack_.back()->placeholder);
  if (const auto task = openIssue())
    return QStringLiteral("Do something with ") + app::qs(task->identifier) +
           QStringLiteral(", or search\u2026");
  return QStringLiteral("Search or jump to\u2026");
}

namespace {

// Flattens the mark variant into plain fields: markKind names the kind, and only the fields that
// kind uses are filled. The last branch takes whatever is not tested above it, so a new kind of
// mark needs its own branch before it.
void describeMark(const CommandMark& mark, ShownRow& r) {
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, MarkSymbol>) {
          r.markKind = QStringLiteral("symbol");
          r.markText = app::qs(m.name);
        } else if constexpr (std::is_same_v<T, MarkColor>) {
          r.markKind = QStringLiteral("color");
          r.markText = app::qs(m.hex);
        } else if constexpr (std::is_same_v<T, MarkStatus>) {
          r.markKind = QStringLiteral("status");
          r.markStatus = {{QStringLiteral("id"), app::qs(m.state.id)},
                          {QStringLiteral("name"), app::qs(m.state.name)},
                          {QStringLiteral("kind"), int(m.state.kind)},
                          {QStringLiteral("color"), app::qs(m.state.color)},
                          {QStringLiteral("progress"), m.state.progress}};
        } else if constexpr (std::is_same_v<T, MarkPriority>) {
          r.markKind = QStringLiteral("priority");
          r.markPriority = int(m.priority);
        } else if constexpr (std::is_same_v<T, MarkPerson>) {
          r.markKind = QStringLiteral("person");
          r.markText = app::qs(m.name);
        } else if constexpr (std::is_same_v<T, MarkLabel>) {
          r.markKind = QStringLiteral("label");
          r.markText = app::qs(m.hex);
        } else {
          r.markKind = QStringLiteral("swatch");
          r.markText = app::qs(m.first);
          r.markSecond = app::qs(m.second);
        }
      },
      mark);
}

}  // namespace

// Rebuilds rows and flat_ together, so that a row's index is its place in flat_. The selection is
// left alone and may point past the end when fewer rows remain; code that reads flat_ by selected_
// therefore checks the range first.
void CommandMenuLogic::show() {
  // Building the rows reads the model, and a signal raised meanwhile would lead back here. The
  // nested call returns at once, so flat_ is not refilled while it is being filled.
  if (showing_) return;
  showing_ = true;
  auto shown = sections();
  flat_.clear();
  std::vector<ShownRow> rows;
  for (std::size_t s = 0; s < shown.size(); ++s) {
    // The position in front keeps two sections with the same title apart. Titles "Recent" and
    // "Actions" give "0:Recent" and "1:Actions"; an untitled sub-list gives "0:".
    const QString section = QString::number(s) + u':' + app::qs(shown[s].title);
    for (auto& item : shown[s].items) {
      ShownRow r;
      r.section = section;
      r.id = app::qs(item.id);
      r.title = app::qs(item.title);
      r.meta = app::qs(item.meta);
      describeMark(item.mark, r);
      r.checked = item.checked;
      for (const auto& k : item.keys) r.keys.append(app::qs(k));
      r.person = item.personId.has_value();
      // Taken before the item is added, so the first row gets 0. The item is moved into flat_
      // last, once its texts have been copied into the row.
      r.index = int(flat_.size());
      rows.push_back(std::move(r));
      flat_.push_back(std::move(item));
    }
  }
  rows_->assign(rows);
  // Released before the signals, so a listener that causes another show() is not turned away.
  showing_ = false;
  Q_EMIT shownChanged();
  Q_EMIT hintsChanged();
}

// The new rows are in place before queryChanged is emitted, so a listener reads rows that match
// the query. The selection then returns to the first row.
void CommandMenuLogic::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  show();
  Q_EMIT queryChanged();
  setSelected(0);
}

// Does nothing when the index is unchanged. Callers that have replaced the rows and need the
// signal anyway set selected_ to -1 first. The index is not checked against flat_ here.
void CommandMenuLogic::setSelected(int selected) {
  if (selected == selected_) return;
  selected_ = selected;
  Q_EMIT selectedChanged();
  Q_EMIT hintsChanged();
}

QString CommandMenuLogic::nothingText() const {
  return QStringLiteral("Nothing matches \u201C") + query_ + QStringLiteral("\u201D");
}

// The chips read from the outside in: the open task, the opened sub-lists, then the picked people.
// Without a task there are none unless people are being picked, even inside another sub-list. A
// picked id with no known member is left out.
QVariantList CommandMenuLogic::chips() const {
  QVariantList out;
  const auto chip = [&](const std::string& title, const QString& color) {
    out.append(
        QVariantMap{{QStringLiteral("title"), app::qs(title)}, {QStringLiteral("color"), color}});
  };
  const auto task = openIssue();
  if (task) chip(task->identifier + " " + task->title, app::qs(task->project.color));
  if (!task && !inMulti()) return out;
  for (const auto& list : stack_) chip(list->title, {});
  if (inMulti())
    for (const auto& id : picked_)
      if (const auto* m = member(id)) chip(m->name, {});
  return out;
}

// Depends on the selected row as well as on the stack, which is why both show() and setSelected()
// emit hintsChanged.
QVariantList CommandMenuLogic::hints() const {
  const QString enter = capText("\u21B5");
  const QString tab = capText("\u21E5");
  QVariantList out{hint({capText("\u2191"), capText("\u2193")}, "to move")};
  if (inMulti()) {
    out.append(hint({tab}, "to add"));
    out.append(hint({enter}, "to message"));
  } else {
    out.append(hint({enter}, stack_.empty() ? "to open" : "to set"));
    if (selected_ >= 0 && std::size_t(selected_) < flat_.size() &&
        flat_[std::size_t(selected_)].personId)
      out.append(hint({tab}, "to add more people"));
  }
  if (!stack_.empty()) out.append(hint({capText("\u232B")}, "back"));
  out.append(hint({QStringLiteral("esc")}, "to close"));
  return out;
}

// ------------------------------------------------------------------------------------------------
// Steps

void CommandMenuLogic::move(int step) {
  // Besides having nothing to select, an empty list would make the remainder below divide by zero.
  if (flat_.empty()) return;
  const auto n = std::int64_t(flat_.size());
  // Wraps at both ends. In C++ a remainder keeps the sign of the dividend, hence the added n: from
  // row 0 of 5, step -1 gives -1, then 4, then 4. The 64-bit sum cannot overflow for int operands.
  setSelected(int(((std::int64_t(selected_) + step) % n + n) % n));
}

// Opens a sub-list with the checked row selected, so the current value is where the person starts.
// The list must not be null. If a query had been typed, the selection ends on the first row
// instead.
void CommandMenuLogic::push(const ListPtr& list) {
  stack_.push_back(list);
  int first = 0;
  if (!list->multi) {
    // The position among the unfiltered rows is also the position in flat_, because the query is
    // cleared before show() and an empty query filters nothing out.
    const auto rows = list->items();
    const auto at = std::ranges::find_if(rows, &CommandItem::checked);
    first = at == rows.end() ? 0 : int(at - rows.begin());
  }
  const bool cleared = !query_.isEmpty();
  query_.clear();
  show();
  if (cleared) Q_EMIT queryChanged();
  setSelected(first);
  // Clearing the query puts the selection back on the first row after the step.
  if (cleared) setSelected(0);
}

void CommandMenuLogic::run(const CommandItem& item) {
  // The row is the menu's own: a step may show new rows before the action is done with it.
  const CommandItem own = item;
  // A stay action may end up destroying this menu; the guarded pointer becomes null then, and
  // show() is skipped.
  QPointer<CommandMenuLogic> self(this);
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, RunClose>) {
          // The group message row is known by its id and goes through message(), which Ctrl+Enter
          // uses too; the row's own action is not called.
          if (own.id == "dm-open") {
            message();
            return;
          }
          // The menu is closed before the action runs, so whatever the action opens does not meet
          // an open menu. The action itself lives in the local copy.
          close();
          if (r.action) r.action();
        } else if constexpr (std::is_same_v<T, RunStay>) {
          if (r.action) r.action();
          if (self) show();
        } else {
          push(r.list);
        }
      },
      own.run);
}

// Toggles a person: a second pick removes them. At most eight are held, and a ninth is ignored,
// though the people list still opens and the query is still cleared. memberId may refer into
// flat_, which show() empties, so it must not be read after that call.
void CommandMenuLogic::pick(const std::string& memberId) {
  if (const auto at = std::ranges::find(picked_, memberId); at != picked_.end())
    picked_.erase(at);
  else if (picked_.size() < 8)
    picked_.push_back(memberId);
  if (!inMulti()) stack_.push_back(peopleList());
  const bool cleared = !query_.isEmpty();
  query_.clear();
  show();
  if (cleared) Q_EMIT queryChanged();
  // The rows may be new even where the index is not: announce it.
  selected_ = -1;
  setSelected(0);
}

void CommandMenuLogic::message() {
  if (picked_.empty()) return;
  // The picks are copied before closing, so the message goes to the people chosen at that moment
  // whatever closing does to the menu's state.
  const auto ids = picked_;
  close();
  openDM(ids);
}

// Returns true when the key was used here; false leaves it to the caller, for instance to edit the
// query text.
bool CommandMenuLogic::key(int key, int modifiers, bool repeated) {
  // Holding a key repeats only the arrows. A held Enter, Tab or Backspace would otherwise run
  // several rows, toggle a pick back and forth or close several sub-lists.
  if (repeated && key != Qt::Key_Down && key != Qt::Key_Up) return false;
  const bool inFlat = selected_ >= 0 && std::size_t(selected_) < flat_.size();
  switch (key) {
    case Qt::Key_Down:
      move(1);
      return true;
    case Qt::Key_Up:
      move(-1);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Ctrl+Enter sends to the picked people whichever row is selected. Elsewhere Ctrl makes no
      // difference, and Enter counts as used even when there is no row to run.
      if ((modifiers & Qt::ControlModifier) && inMulti())
        message();
      else if (inFlat)
        run(flat_[std::size_t(selected_)]);
      return true;
    case Qt::Key_Tab:
      if (inFlat && flat_[std::size_t(selected_)].personId) {
        pick(*flat_[std::size_t(selected_)].personId);
        return true;
      }
      return false;
    case Qt::Key_Escape:
      close();
      return true;
    case Qt::Key_Backspace:
      // Backspace leaves a sub-list only once the query is empty; before that it is left to delete
      // text. The picks are kept, so opening the people list again finds them still there.
      if (query_.isEmpty() && !stack_.empty()) {
        stack_.pop_back();
        show();
        // Row 0 may already be selected while its content is new; -1 makes setSelected announce
        // it.
        selected_ = -1;
        setSelected(0);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void CommandMenuLogic::hover(int index) { setSelected(index); }

// The first report only records where the pointer is. A menu that opens, or rows that change,
// under a resting pointer therefore do not take the selection from the keyboard; a different
// position does.
void CommandMenuLogic::pointerOver(QPointF at, int index) {
  const bool moved = pointer_ && *pointer_ != at;
  pointer_ = at;
  if (moved) hover(index);
}

void CommandMenuLogic::click(int index) {
  // The view's index may be older than the rows, so one outside flat_ is ignored.
  if (index >= 0 && std::size_t(index) < flat_.size()) run(flat_[std::size_t(index)]);
}

// ------------------------------------------------------------------------------------------------
// The model's face

const Sidebar* CommandMenuLogic::sidebar() const {
  // Points into the value the model holds, so it is for use at once and not for keeping across a
  // sidebar change.
  return model_ && model_->sidebar() ? &*model_->sidebar() : nullptr;
}
const std::vector<MemberRecord>& CommandMenuLogic::members() const {
  return model_ ? model_->members() : noMembers;
}
const std::vector<DocNode>& CommandMenuLogic::docPages() const {
  indexDocs();
  // The reference stays the same, but its contents are replaced when the pages are indexed again;
  // rows should copy what they need.
  return pages_;
}
const DocNode* CommandMenuLogic::page(const std::string& id) const {
  indexDocs();
  const auto at = pageById_.find(id);
  return at == pageById_.end() ? nullptr : &at->second;
}
std::optional<std::string> CommandMenuLogic::docProject(const std::string& pageId) const {
  indexDocs();
  const auto at = projectOfPage_.find(pageId);
  // None has two meanings here: the page is not in the tree, as with personal pages, or its
  // top-level row belongs to no project.
  return at == projectOfPage_.end() ? std::nullopt : at->second;
}
std::optional<IssueRecord> CommandMenuLogic::openIssue() const {
  const auto* commands = model_ ? model_->state<CommandsState>() : nullptr;
  return commands ? commands->openIssue() : std::nullopt;
}
std::optional<app::Destination> CommandMenuLogic::selection() const {
  return model_ ? model_->selection() : std::nullopt;
}
std::vector<app::Destination> CommandMenuLogic::recent() const {
  return model_ ? model_->recent() : std::vector<app::Destination>{};
}
std::string CommandMenuLogic::title(const app::Destination& d) const {
  return model_ ? model_->title(d) : std::string();
}
std::string CommandMenuLogic::newThing() const {
  const auto* commands = model_ ? model_->state<CommandsState>() : nullptr;
  const auto thing = commands ? commands->newThing() : std::nullopt;
  if (!thing) return {};
  switch (*thing) {
    case NewThing::task:
      return "task";
    case NewThing::channel:
      return "channel";
    case NewThing::page:
      return "page";
    case NewThing::event:
      return "event";
  }
  // Reached only if the value matches none of the cases; it then counts as nothing to make.
  return {};
}
bool CommandMenuLogic::canNewTask() const {
  return model_ && model_->projectForNewTask().has_value();
}
bool CommandMenuLogic::canGoBack() const { return model_ && model_->canGoBack(); }
const std::vector<WorkflowStateRecord>& CommandMenuLogic::workflowStates() const {
  const auto* tasks = model_ ? model_->state<app::OpenTask>() : nullptr;
  return tasks ? tasks->workflowStates() : noStates;
}
const std::vector<LabelRecord>& CommandMenuLogic::labelChoices() const {
  const auto* tasks = model_ ? model_->state<app::OpenTask>() : nullptr;
  return tasks ? tasks->labelChoices() : noLabels;
}
const std::vector<ProjectChoice>& CommandMenuLogic::projectChoices() const {
  const auto* tasks = model_ ? model_->state<app::OpenTask>() : nullptr;
  return tasks ? tasks->projectChoices() : noChoices;
}
const ProjectInfo* CommandMenuLogic::projectInfo() const {
  const auto* projects = model_ ? model_->state<app::OpenProject>() : nullptr;
  return projects && projects->projectInfo() ? &*projects->projectInfo() : nullptr;
}
std::vector<WorkspaceInfo> CommandMenuLogic::workspaces() const {
  // Without a session there is no list to copy, so the menu offers no workspaces.
  if (!model_ || !model_->session()) return {};
  return model_->session()->workspaces;
}
std::optional<std::string> CommandMenuLogic::workspaceId() const {
  return model_ ? model_->workspaceId() : std::nullopt;
}
std::vector<ThemeChoice> CommandMenuLogic::themes() const {
  std::vector<ThemeChoice> out;
  for (const auto& t : kit::Theme::presets())
    out.push_back({app::str(t.code()), app::str(t.name()), t.isDark(),
                   app::str(kit::hexString(t.sidebar())), app::str(kit::hexString(t.accent()))});
  return out;
}
std::string CommandMenuLogic::themeName() const {
  return model_ ? app::str(model_->theme().name()) : std::string();
}
std::string CommandMenuLogic::workspaceThemeName() const {
  // Reads the shared theme, while themeName() reads the one in effect; the two can differ.
  return model_ ? app::str(model_->sharedTheme().name()) : std::string();
}
std::optional<std::string> CommandMenuLogic::personalThemeCode() const {
  return model_ ? model_->personalThemeCode() : std::nullopt;
}
bool CommandMenuLogic::isFavorite(const std::string& projectId) const {
  const auto* projects = model_ ? model_->state<app::OpenProject>() : nullptr;
  return projects && projects->isFavorite(projectId);
}
std::optional<NavItem> CommandMenuLogic::linkedChannel(const std::string& projectId) const {
  const auto* projects = model_ ? model_->state<app::OpenProject>() : nullptr;
  return projects ? projects->linkedChannel(projectId) : std::nullopt;
}
std::optional<NavItem> CommandMenuLogic::linkedProject(const std::string& channelId) const {
  const auto* projects = model_ ? model_->state<app::OpenProject>() : nullptr;
  return projects ? projects->linkedProject(channelId) : std::nullopt;
}
std::optional<bool> CommandMenuLogic::channelMuted() const {
  const auto* chat = model_ ? model_->state<app::Conversations>() : nullptr;
  return chat ? chat->mainChannelMuted() : std::nullopt;
}
QDate CommandMenuLogic::today() const {
  // A day source set in the model's environment takes precedence over the system's local date,
  // which lets the day be fixed from outside.
  if (model_ && model_->env().today) return model_->env().today();
  return QDate::currentDate();
}
QString CommandMenuLogic::monthDay(QDate day) const { return days_.format("MMMd", day, 0); }

// ------------------------------------------------------------------------------------------------
// The model's actions

void CommandMenuLogic::select(const app::Destination& d) {
  if (model_) model_->setSelection(d);
}
void CommandMenuLogic::openSpace(app::AppSpace space) {
  if (model_) model_->open(space);
}
void CommandMenuLogic::newTask() {
  if (auto* commands = model_ ? model_->state<CommandsState>() : nullptr) commands->newTask();
}
void CommandMenuLogic::newTaskIn(const std::string& projectId) {
  // Only posts a request naming the project; no task is created here. The new project, new channel
  // and status actions work the same way.
  if (model_) model_->setRequest(app::AppRequest{app::NewIssueContext{projectId, std::nullopt}});
}
void CommandMenuLogic::newProject() {
  if (model_) model_->setRequest(app::AppRequest{app::AppRequest::NewProject{}});
}
void CommandMenuLogic::newChannel() {
  if (model_) model_->setRequest(app::AppRequest{app::AppRequest::NewChannel{}});
}
void CommandMenuLogic::newPage() {
  if (auto* docs = model_ ? model_->state<app::DocPages>() : nullptr) docs->newPage(std::nullopt);
}
void CommandMenuLogic::setStatus() {
  if (model_) model_->setRequest(app::AppRequest{app::AppRequest::SetStatus{}});
}
void CommandMenuLogic::showShortcuts() {
  if (auto* commands = model_ ? model_->state<CommandsState>() : nullptr)
    commands->setShortcutsOpen(true);
}
void CommandMenuLogic::goBack() {
  if (model_) model_->goBack();
}
void CommandMenuLogic::copyText(const std::string& text) {
  auto* clipboard = QGuiApplication::clipboard();
  // Leaving before the data object is created matters, since it would have no owner without a
  // clipboard.
  if (!clipboard) return;
  // Plain text alone, replacing whatever the clipboard held.
  auto* data = new QMimeData;
  data->setText(app::qs(text));
  // The clipboard takes ownership of the data, so it must not be deleted here.
  clipboard->setMimeData(data);
}
void CommandMenuLogic::confirmDelete(const IssueRecord& task) {
  if (auto* tasks = model_ ? model_->state<app::OpenTask>() : nullptr)
    tasks->setConfirmingDelete(task);
}
void CommandMenuLogic::toggleFavorite(const std::string& projectId) {
  if (auto* projects = model_ ? model_->state<app::OpenProject>() : nullptr)
    projects->toggleFavorite(projectId);
}
void CommandMenuLogic::toggleMute(const std::string& channelId) {
  if (auto* chat = model_ ? model_->state<app::Conversations>() : nullptr)
    (void)chat->toggleMute(channelId);
}
void CommandMenuLogic::moveIssue(const std::string& issueId, const std::string& stateId) {
  if (auto* tasks = model_ ? model_->state<app::OpenTask>() : nullptr)
    tasks->moveIssue(issueId, stateId, std::nullopt);
}
void CommandMenuLogic::editIssue(TaskEdit edit) {
  auto* tasks = model_ ? model_->state<app::OpenTask>() : nullptr;
  if (!tasks) return;
  using F = TaskEdit::Field;
  // The edit is moved into the function object, which then owns its texts and label ids and does
  // not depend on this call's argument still existing. The client and workspace are supplied when
  // it is called.
  tasks->editIssue([e = std::move(edit)](const VuskClient& client, const std::string& ws) {
    switch (e.field) {
      case F::assignee:
        return client.setIssueAssignee(ws, e.issueId, e.value);
      case F::priority:
        return client.setIssuePriority(ws, e.issueId, e.priority);
      case F::labels:
        // Sends the whole label set, not a difference, so labelIds must also hold the labels that
        // are to stay.
        return client.setIssueLabels(ws, e.issueId, e.labelIds);
      case F::due:
        return client.setIssueDueDate(ws, e.issueId, e.value);
      case F::milestone:
        return client.setIssueMilestone(ws, e.issueId, e.value);
      case F::project:
        break;
    }
    // The project write takes a plain string where the others take an optional, so a missing value
    // goes out as an empty string. Standing after the switch, it also gives each path a return.
    return client.setIssueProject(ws, e.issueId, e.value.value_or(""));
  });
}
void CommandMenuLogic::selectWorkspace(const std::string& id) {
  if (model_) model_->select(id);
}
void CommandMenuLogic::setPersonalThemeCode(std::optional<std::string> code) {
  if (model_) model_->setPersonalThemeCode(std::move(code));
}
void CommandMenuLogic::openDM(std::vector<std::string> memberIds) {
  if (auto* chat = model_ ? model_->state<app::Conversations>() : nullptr)
    (void)chat->openDM(std::move(memberIds));
}
void CommandMenuLogic::close() {
  // Only turns the open flag off; the picks, the query and the stack are not reset here.
  if (auto* commands = model_ ? model_->state<CommandsState>() : nullptr)
    commands->setCommandMenuOpen(false);
}
void CommandMenuLogic::addPicked(const std::string& memberId) {
  // Unlike pick(), this never removes anyone and does not refresh the rows. Called from a stay
  // action, it relies on run() to show them afterwards. The limit of eight must match the one in
  // pick().
  if (std::ranges::find(picked_, memberId) == picked_.end() && picked_.size() < 8)
    picked_.push_back(memberId);
}
std::optional<std::vector<std::string>> CommandMenuLogic::sentLabels(
    const std::string& issueId) const {
  const auto at = sentLabels_.find(issueId);
  return at == sentLabels_.end() ? std::nullopt : std::optional(at->second);
}
void CommandMenuLogic::setSentLabels(const std::string& issueId,
                                     std::vector<std::string> labelIds) {
  // Replaces the set remembered for that task. The entries last until issueDetailChanged clears
  // them all, so rows can reflect a change before the task has been read again.
  sentLabels_[issueId] = std::move(labelIds);
}

}  // namespace vusk::commands

// Maps role names to row fields for the view. The names are part of the contract with it: id is
// read as itemId and index as flatIndex, the number click() and hover() expect back. The table is
// static because the returned span only points to it.
std::span<const vusk::app::RowRole<vusk::commands::ShownRow>>
vusk::app::RowTraits<vusk::commands::ShownRow>::roles() {
  using R = vusk::commands::ShownRow;
  static const RowRole<R> list[] = {
      {"section", [](const R& r) { return QVariant(r.section); }},
      {"itemId", [](const R& r) { return QVariant(r.id); }},
      {"title", [](const R& r) { return QVariant(r.title); }},
      {"meta", [](const R& r) { return QVariant(r.meta); }},
      {"markKind", [](const R& r) { return QVariant(r.markKind); }},
      {"markText", [](const R& r) { return QVariant(r.markText); }},
      {"markSecond", [](const R& r) { return QVariant(r.markSecond); }},
      {"markStatus", [](const R& r) { return QVariant(r.markStatus); }},
      {"markPriority", [](const R& r) { return QVariant(r.markPriority); }},
      {"checked", [](const R& r) { return QVariant(r.checked); }},
      {"keys", [](const R& r) { return QVariant(r.keys); }},
      {"person", [](const R& r) { return QVariant(r.person); }},
      {"flatIndex", [](const R& r) { return QVariant(r.index); }},
  };
  return list;
}
