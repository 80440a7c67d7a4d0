/*
 * Decides what the task screen sends, shows and measures, in functions that read only their
 * arguments. Typed text and picked ids go in, and the value to send comes out, with nullopt or a
 * kind saying that nothing is to be sent. The activity list takes two steps: activityItems turns
 * events into items that hold indexes, and itemKey reads those indexes back, so both must get the
 * same unchanged event vector. The picker tables convert ids and people to Qt types and leave the
 * rows to kit.
 */
#include "app/tasks/IssueDetailRules.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "core/chat.h"

namespace vusk::tasks {

namespace {

using app::qs;

// std::round takes halves away from zero, so 1.5 gives 2 and -2.5 gives -3, where a bare int cast
// would cut both toward zero.
int rounded(double x) { return int(std::round(x)); }

// The result points into `states`, so it holds only while that vector lives unchanged. No id and
// an id that is not in the list both give null.
const WorkflowStateRecord* stateById(const std::vector<WorkflowStateRecord>& states,
                                     const std::optional<std::string>& id) {
  if (!id) return nullptr;
  const auto it = std::ranges::find(states, *id, &WorkflowStateRecord::id);
  return it == states.end() ? nullptr : &*it;
}

// The order of `states` decides which one wins when several are unstarted. The pointer is bound to
// the vector as in stateById.
const WorkflowStateRecord* firstUnstarted(const std::vector<WorkflowStateRecord>& states) {
  const auto it = std::ranges::find(states, StateKindRecord::unstarted, &WorkflowStateRecord::kind);
  return it == states.end() ? nullptr : &*it;
}

std::vector<std::string> idsOf(const std::vector<LabelRecord>& labels) {
  std::vector<std::string> out;
  out.reserve(labels.size());
  for (const auto& l : labels) out.push_back(l.id);
  return out;
}

}  // namespace

// Emptiness is tested first, so a title of blanks puts the stored one back instead of being sent.
// The trimmed text is what gets compared: with "Fix" stored, typing " Fix " is a keep and " Fix it
// " sends "Fix it".
TitleSave titleSave(const QString& typed, const std::string& stored) {
  // QString::trimmed cuts Unicode white space, line breaks among it.
  const QString t = typed.trimmed();
  if (t.isEmpty()) return {TitleSave::Kind::restore, qs(stored)};
  // A keep hands back the text as typed, outer blanks included, because nothing is replaced.
  if (t == qs(stored)) return {TitleSave::Kind::keep, typed};
  return {TitleSave::Kind::send, t};
}

// The comparison is exact, so one added blank counts as a change. A cleared description comes back
// as an empty string, which is still something to send, unlike nullopt.
std::optional<QString> descriptionSave(const QString& markup, const std::string& stored) {
  if (markup == qs(stored)) return std::nullopt;
  return markup;
}

std::optional<QString> subTitle(const QString& typed) {
  QString t = kit::trimSpacesAndTabs(typed);
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// The title goes in as it is given, so trimming and the check for emptiness belong before this
// call, as subTitle does them.
IssueDraft subDraft(const IssueRecord& parent, const QString& title) {
  IssueDraft d;
  d.title = app::str(title);
  d.milestoneId = parent.milestoneId;
  d.parentId = parent.id;
  return d;
}

bool rendersDescription(bool focused, const QString& markup) {
  return !focused && markup.contains(QLatin1String("](vusk://"));
}

WorkflowStateRecord subRowState(const std::vector<WorkflowStateRecord>& states,
                                const IssueRecord& issue) {
  const auto* s = firstUnstarted(states);
  return s ? *s : issue.state;
}

QString subCountText(const IssueRecord& issue) {
  // Only the total decides: no sub-tasks gives an empty text, while three open ones still read "0
  // of 3".
  if (issue.subIssueCount == 0) return {};
  return QString::number(issue.subIssuesClosed) + QStringLiteral(" of ") +
         QString::number(issue.subIssueCount);
}

QString openedLine(const kit::Days& days, const IssueRecord& issue) {
  const QString name =
      issue.creatorName.empty() ? QStringLiteral("someone") : qs(issue.creatorName);
  // createdAt counts seconds, not milliseconds, and the moment is built in UTC instead of the
  // machine's own zone.
  const QString date =
      days.format("yMMMd", QDateTime::fromSecsSinceEpoch(issue.createdAt, QTimeZone::utc()));
  return QStringLiteral("Opened by ") + name + QStringLiteral(" on ") + date;
}

// An id that `states` no longer holds falls through to the first unstarted status, just as a
// missing id does. The result is a copy, so it may outlive the list.
std::optional<WorkflowStateRecord> sheetState(const std::vector<WorkflowStateRecord>& states,
                                              const std::optional<std::string>& stateId) {
  if (const auto* s = stateById(states, stateId)) return *s;
  if (const auto* s = firstUnstarted(states)) return *s;
  return std::nullopt;
}

bool sheetReady(const QString& title, bool saving) {
  return !saving && !kit::trimSpacesAndTabs(title).isEmpty();
}

// Two passes give the order, and `placed` keeps an id from being added twice. With choices a, b, c
// and picks c, x, a, x, the first pass adds a and c, the second adds x once, and the result is a,
// c, x.
std::vector<std::string> draftLabels(const std::vector<LabelRecord>& choices,
                                     const QStringList& picked) {
  std::vector<std::string> out;
  QSet<QString> placed;
  for (const auto& c : choices) {
    const QString id = qs(c.id);
    if (picked.contains(id) && !placed.contains(id)) {
      out.push_back(c.id);
      placed.insert(id);
    }
  }
  for (const auto& id : picked)
    if (!placed.contains(id)) {
      out.push_back(app::str(id));
      placed.insert(id);
    }
  return out;
}

// A label that is switched off and on again moves to the end: from a, b, toggling a gives b, and
// toggling it once more gives b, a.
std::vector<std::string> toggledLabels(const std::vector<LabelRecord>& current,
                                       const std::string& id) {
  std::vector<std::string> out = idsOf(current);
  if (const auto it = std::ranges::find(out, id); it != out.end())
    out.erase(it);
  else
    out.push_back(id);
  return out;
}

std::vector<std::string> labelsWithCreated(const std::string& created,
                                           const std::optional<IssueDetail>& open,
                                           const std::string& issueId,
                                           const std::vector<LabelRecord>& drawn) {
  // The labels drawn when the name was typed are stale by now: toggles made while the label was
  // being made, or anyone's change, would be undone by sending them.
  const auto& base = open && open->issue.id == issueId ? open->issue.labels : drawn;
  // The new label is placed up front and skipped in the loop, so it is sent once even when the
  // model's labels already include it.
  std::vector<std::string> out{created};
  for (const auto& l : base)
    if (l.id != created) out.push_back(l.id);
  return out;
}

// runStart and runLength describe the run of history being collected, and flush turns it into
// items. A run shorter than 7 is listed in full; a longer one folds all but its last 3, so 10
// events give a fold of 7 and three history items. In the inbox, the run before the first thread
// folds completely, even when it is a single event.
std::vector<ActivityItem> activityItems(const std::vector<TaskEvent>& events, bool inbox,
                                        const QSet<QString>& unfolded) {
  std::vector<ActivityItem> items;
  // A fold stands for at least one event, so there are never more items than events.
  items.reserve(events.size());
  std::size_t runStart = 0;
  std::size_t runLength = 0;
  bool firstRun = true;
  const auto flush = [&](bool beforeThread) {
    const std::size_t n = runLength;
    // The length is cleared before the returns below, so whichever one is taken, the next event
    // starts a new run.
    runLength = 0;
    if (n == 0) return;
    const bool whole = inbox && firstRun && beforeThread;
    if (!whole && n < 7) {
      for (std::size_t i = 0; i < n; ++i)
        items.push_back({ActivityItem::Kind::history, runStart + i, 0});
      return;
    }
    const std::size_t keep = whole ? 0 : 3;
    // An opened run gives no fold item at all. It is recognised by its first event's id, so it
    // stays open when later events join its end.
    if (unfolded.contains(qs(events[runStart].id))) {
      for (std::size_t i = 0; i < n; ++i)
        items.push_back({ActivityItem::Kind::history, runStart + i, 0});
      return;
    }
    // The fold covers `count` events from runStart on, and the kept ones follow it as history
    // items.
    items.push_back({ActivityItem::Kind::fold, runStart, n - keep});
    for (std::size_t i = n - keep; i < n; ++i)
      items.push_back({ActivityItem::Kind::history, runStart + i, 0});
  };
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].thread) {
      // The run is closed before the thread is added, to keep the events' order, and before
      // firstRun is cleared, since flush still reads it.
      flush(true);
      firstRun = false;
      items.push_back({ActivityItem::Kind::thread, i, 0});
      continue;
    }
    if (runLength == 0) runStart = i;
    ++runLength;
  }
  // The last run has no thread after it, so it can't fold completely, not even in an inbox without
  // threads.
  flush(false);
  return items;
}

// The item's index is used unchecked and a thread item reads the event's thread, so the item must
// have been made from these same events.
QString itemKey(const std::vector<TaskEvent>& events, const ActivityItem& item) {
  const TaskEvent& e = events[item.event];
  switch (item.kind) {
    case ActivityItem::Kind::fold:
      // Once a run is opened, its first event has a history row keyed by the bare id; the prefix
      // keeps the fold's row apart from that one.
      return QStringLiteral("fold-") + qs(e.id);
    case ActivityItem::Kind::thread:
      return qs(e.thread->comment.id);
    case ActivityItem::Kind::history:
      break;
  }
  return qs(e.id);
}

// Statuses are looked up in the list as it is now, and one that is gone adds no word. A move whose
// old status is unknown therefore reads "moved it to" and the new status, without the "from" part.
HistoryLine historyLine(const TaskEvent& event, const std::vector<WorkflowStateRecord>& states) {
  HistoryLine line;
  const auto words = [&](const char* text) { line.words.push_back({QString::fromUtf8(text), {}}); };
  const auto status = [&](const WorkflowStateRecord* s) {
    if (s) line.words.push_back({QString(), *s});
  };
  switch (event.kind) {
    case TaskEventKind::created:
      words("made the task");
      break;
    case TaskEventKind::moved: {
      const auto* to = stateById(states, event.stateId);
      const auto* from = stateById(states, event.fromStateId);
      if (to) line.icon = *to;
      if (from) {
        words("moved it from");
        status(from);
        words("to");
      } else {
        words("moved it to");
      }
      status(to);
      break;
    }
    case TaskEventKind::assigned:
      if (event.assigneeName)
        line.words.push_back({QStringLiteral("assigned it to ") + qs(*event.assigneeName), {}});
      else
        words("unassigned it");
      break;
    // A comment adds neither words nor an icon, so its line comes back empty.
    case TaskEventKind::comment:
      break;
  }
  return line;
}

// Uses the same scheme that rendersDescription looks for, so a description with this address as a
// Markdown link's target is shown rendered.
QString commentLink(const QString& taskId, const QString& commentId) {
  return QStringLiteral("vusk://task/") + taskId + QStringLiteral("?comment=") + commentId;
}

namespace {

// The explicit std::optional gives both branches a common type, which a bare QString and nullopt
// don't have.
std::optional<QString> qopt(const std::optional<std::string>& v) {
  return v ? std::optional(qs(*v)) : std::nullopt;
}

}  // namespace

QVariantMap statusTable(const std::vector<WorkflowStateRecord>& states,
                        const std::optional<std::string>& current) {
  return kit::pickTableMap(kit::statusPicks(states, qopt(current)));
}

QVariantMap assigneeTable(const std::vector<MemberRecord>& members,
                          const std::optional<std::string>& current) {
  std::vector<kit::PickPerson> people;
  people.reserve(members.size());
  for (const auto& m : members) people.push_back({qs(m.userId), qs(m.name), m.isMe, m.isGuest});
  return kit::pickTableMap(
      kit::assigneePicks(people, qopt(current), QStringLiteral("No assignee")));
}

QVariantMap labelsTable(const std::vector<LabelRecord>& labels, const QStringList& selected) {
  return kit::pickTableMap(kit::labelPicks(labels, selected));
}

QVariantMap projectTable(const std::vector<ProjectChoice>& choices, const QString& current) {
  return kit::pickTableMap(kit::projectPicks(choices, current));
}

// The values are given by position, so their order must match the fields of DetailSizes.
DetailSizes detailSizes(double s) {
  // The added 8 and 4 don't grow with the scale. At 1.5 the paddings are 48 + 8 = 56 and 36 + 4 =
  // 40, while the panel stops growing at 1.4 and stays at 420.
  return {rounded(32 * s) + 8,
          rounded(24 * s) + 4,
          rounded(820 * s),
          rounded(s),
          rounded(std::min(s, 1.4) * 300),
          rounded(14 * s),
          rounded(-20 * s)};
}

}  // namespace vusk::tasks
