/*
 * Builds the sidebar's rows from the session model and the calendar state, and drives the small
 * month. CalendarSidebarLogic recomputes a whole set of rows when a signal reports a change in
 * their inputs, then hands it to the keyed lists that QML reads. MiniMonthLogic holds a displayed
 * month of its own, which can be browsed without moving the calendar; a picked day goes to the
 * calendar state, whose dayChanged signal brings the month back in step. Without a state the lists
 * stay empty and the month untinted.
 */
#include "app/calendar/CalendarSidebarLogic.h"

#include <set>

#include "app/calendar/CalendarLook.h"
#include "app/calendar/CalendarState.h"
#include "app/kit/Days.h"
#include "app/model/MemberNames.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"
#include "core/sidebar.h"

namespace vusk::calendar {

using app::qs;

std::vector<CalendarRow> calendarRows(const app::SessionCore& model, const CalendarState& state) {
  const auto me = model.me();
  QString workspace = QStringLiteral("Workspace");
  // The sidebar's workspace name wins over the workspace record's, and the fixed word stands in
  // while neither is there.
  if (model.sidebar()) {
    workspace = qs(model.sidebar()->workspaceName);
  } else if (const auto w = model.workspace()) {
    workspace = qs(w->name);
  }
  // The ids are looked up in the state's hidden set and in the colour families, so they must match
  // both. The on and solid values here are placeholders that the loop below replaces.
  std::vector<CalendarRow> rows{
      {QStringLiteral("mine"), me ? qs(me->name) : QStringLiteral("Me"), {}, true, {}},
      {QStringLiteral("workspace"), workspace, {}, true, {}},
      {QStringLiteral("tasks"),
       QStringLiteral("Task due dates"),
       QStringLiteral("Projects"),
       true,
       {}},
  };
  for (CalendarRow& r : rows) {
    // The state holds what is hidden, so a calendar missing from the set is on.
    r.on = !state.hiddenCalendars().contains(app::str(r.id));
    r.solid = ink::solid(app::str(r.id));
  }
  return rows;
}

std::vector<TeammateRow> teammateRows(const app::SessionCore& model, const CalendarState& state) {
  // Only members away in the loaded items can have a note: 200 members need not each scan them.
  std::set<std::string> away;
  for (const CalendarItem& i : state.calendarItems())
    if (i.outOfOffice) away.insert(i.ownerId);
  std::vector<TeammateRow> rows;
  for (const MemberRecord& m : model.members()) {
    if (m.isMe || m.isGuest) continue;
    TeammateRow r;
    r.userId = qs(m.userId);
    r.name = app::memberName(m);
    r.shown = state.shownTeammates().contains(m.userId);
    // The set only rules members out: for one who is in it, outNote can still return nothing, and
    // the note then falls back to "Showing" or to an empty text.
    const auto note = away.contains(m.userId) ? state.outNote(m.userId) : std::nullopt;
    r.note = note ? *note : r.shown ? QStringLiteral("Showing") : QString();
    r.tooltip =
        (r.shown ? QStringLiteral("Hide when %1 is busy") : QStringLiteral("Show when %1 is busy"))
            .arg(r.name);
    rows.push_back(std::move(r));
  }
  return rows;
}

CalendarSidebarLogic::CalendarSidebarLogic(QObject* parent)
    : CalendarSidebarLogic(app::SessionCore::create(nullptr, nullptr), parent) {}

// Both lists are created before the early return, so QML gets real, empty lists even when there is
// no model or state.
CalendarSidebarLogic::CalendarSidebarLogic(app::SessionCore* model, QObject* parent)
    : QObject(parent),
      model_(model),
      state_(model ? CalendarState::of(model) : nullptr),
      calendars_(app::KeyedList::of<CalendarRow>()),
      teammates_(app::KeyedList::of<TeammateRow>()) {
  if (!model_ || !state_) return;
  using app::SessionCore;
  // These connections follow what calendarRows reads: the person's name, the workspace's name and
  // the hidden set. A new input there needs its signal here, or the rows go stale.
  connect(model_, &SessionCore::membersChanged, this, &CalendarSidebarLogic::rebuildCalendars);
  connect(model_, &SessionCore::sidebarChanged, this, &CalendarSidebarLogic::rebuildCalendars);
  connect(model_, &SessionCore::sessionChanged, this, &CalendarSidebarLogic::rebuildCalendars);
  connect(model_, &SessionCore::workspaceIdChanged, this, &CalendarSidebarLogic::rebuildCalendars);
  connect(state_, &CalendarState::hiddenCalendarsChanged, this,
          &CalendarSidebarLogic::rebuildCalendars);
  connect(model_, &SessionCore::membersChanged, this, &CalendarSidebarLogic::rebuildTeammates);
  connect(state_, &CalendarState::shownTeammatesChanged, this,
          &CalendarSidebarLogic::rebuildTeammates);
  // Out-of-office notes come from the loaded items, so a change of items or range can add or
  // remove one.
  connect(state_, &CalendarState::itemsChanged, this, &CalendarSidebarLogic::rebuildTeammates);
  connect(state_, &CalendarState::rangeChanged, this, &CalendarSidebarLogic::rebuildTeammates);
  // The signals report only later changes, so the present state is read once here.
  rebuildCalendars();
  rebuildTeammates();
}

void CalendarSidebarLogic::rebuildCalendars() {
  // Both are QPointers, which turn null when their object is destroyed; a late signal then leaves
  // the rows as they were.
  if (model_ && state_) calendars_->assign(calendarRows(*model_, *state_));
}

void CalendarSidebarLogic::rebuildTeammates() {
  if (model_ && state_) teammates_->assign(teammateRows(*model_, *state_));
}

// ---------------------------------------------------------------------------------------------
// The small month

MiniMonthLogic::MiniMonthLogic(QObject* parent) : MiniMonthLogic(CalendarState::of(), parent) {}

MiniMonthLogic::MiniMonthLogic(CalendarState* state, QObject* parent)
    : QObject(parent),
      state_(state),
      cells_(std::make_unique<kit::MonthGridModel>(state ? &state->days() : &kit::Days::shared())) {
  // The tint depends on which days the six rows hold, so moving the month changes it even when the
  // calendar's range stays the same.
  connect(cells_.get(), &kit::MonthGridModel::monthChanged, this, [this] {
    Q_EMIT monthChanged();
    Q_EMIT tintedChanged();
  });
  if (state_) {
    // A change of the calendar's day ends any browsing and returns to that day's month.
    connect(state_, &CalendarState::dayChanged, this, &MiniMonthLogic::show);
    connect(state_, &CalendarState::rangeChanged, this, &MiniMonthLogic::tintedChanged);
  }
  show();
}

QVariantList MiniMonthLogic::tinted() const {
  QVariantList out;
  // Month mode and a missing state leave all six flags false. The empty Range is then not
  // compared, because the inner loop does not run.
  const bool ranged = state_ && state_->calendarMode() != CalendarMode::month;
  const auto [start, end] = ranged ? state_->calendarRange() : CalendarState::Range{};
  for (int w = 0; w < 6; ++w) {
    bool in = false;
    for (int k = 0; ranged && k < 7 && !in; ++k) {
      // Row w holds cells 7w to 7w + 6, so row 2 covers 14 to 20. The range excludes its end: with
      // Mar 9 to Mar 16, a row of Mar 9 to 15 is tinted at its first day, while one starting on
      // Mar 16 is not.
      const QDate d = cells_->day(7 * w + k);
      in = start <= d && d < end;
    }
    out.push_back(in);
  }
  return out;
}

void MiniMonthLogic::show() {
  if (state_) cells_->setMonth(state_->calendarDay());
}

void MiniMonthLogic::browse(int n) {
  // A negative n goes back, so -1 from January gives December of the year before. If the sum is no
  // valid date, the displayed month stays.
  const QDate next = cells_->month().addMonths(n);
  if (next.isValid()) cells_->setMonth(next);
}

void MiniMonthLogic::pick(const QString& day) {
  const auto d = kit::DueDate::parse(day);
  // Text that is no date is ignored. The small month is not moved here but through the dayChanged
  // connection.
  if (state_ && d) state_->setCalendarDay(*d);
}

}  // namespace vusk::calendar

namespace vusk::app {

std::span<const RowRole<calendar::CalendarRow>> RowTraits<calendar::CalendarRow>::roles() {
  using calendar::CalendarRow;
  // Static because the returned span only points at the rows and must outlive the call. The
  // strings are the names a QML delegate reads, so renaming one breaks its bindings.
  static const RowRole<CalendarRow> list[] = {
      {"calendarId", [](const CalendarRow& r) { return QVariant(r.id); }},
      {"label", [](const CalendarRow& r) { return QVariant(r.label); }},
      {"note", [](const CalendarRow& r) { return QVariant(r.note); }},
      {"on", [](const CalendarRow& r) { return QVariant(r.on); }},
      {"solid", [](const CalendarRow& r) { return QVariant(r.solid); }},
  };
  return list;
}

std::span<const RowRole<calendar::TeammateRow>> RowTraits<calendar::TeammateRow>::roles() {
  using calendar::TeammateRow;
  static const RowRole<TeammateRow> list[] = {
      {"userId", [](const TeammateRow& r) { return QVariant(r.userId); }},
      {"name", [](const TeammateRow& r) { return QVariant(r.name); }},
      {"shown", [](const TeammateRow& r) { return QVariant(r.shown); }},
      {"note", [](const TeammateRow& r) { return QVariant(r.note); }},
      {"tooltip", [](const TeammateRow& r) { return QVariant(r.tooltip); }},
  };
  return list;
}

}  // namespace vusk::app
