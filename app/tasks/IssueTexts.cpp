/*
 * Turns task, status and member records into what the task views say and show: spoken sentences,
 * tooltips, the task menu and pixel lengths. The functions keep nothing between calls and only
 * read the records they are given. The menu is built as plain data: a choice pairs an action word
 * with a value, and carrying it out is left to the caller. Lengths are scaled first and then
 * rounded to whole pixels.
 */
#include "app/tasks/IssueTexts.h"

#include <algorithm>

#include "app/kit/TaskMarks.h"
#include "app/kit/TextSize.h"
#include "app/model/QmlValue.h"

namespace vusk::tasks {

namespace {

using app::qs;
// Multiplies before rounding, so a fractional scale still counts: 10 at 1.5 gives 15.
int r(double n, double scale) { return int(kit::TextSize::round(n * scale)); }

}  // namespace

QString issueSpeech(const kit::Days& days, const IssueRecord& issue) {
  QStringList parts{qs(issue.identifier), qs(issue.title), qs(issue.state.name),
                    kit::priorityTitle(issue.priority)};
  // The first four parts are put in unconditionally; from here on a part is added only where the
  // field is set, so an unset one leaves no stray comma.
  if (issue.assigneeName) parts.push_back(QStringLiteral("assigned to ") + qs(*issue.assigneeName));
  if (issue.size) parts.push_back(QStringLiteral("size ") + kit::sizeTitle(*issue.size));
  // The overdue wording brings its own comma and is heard as two parts. The overdue flag has no
  // effect without a due day.
  if (issue.dueDate)
    parts.push_back((issue.overdue ? QStringLiteral("overdue, due ") : QStringLiteral("due ")) +
                    kit::dueShort(days, qs(*issue.dueDate)));
  return parts.join(QStringLiteral(", "));
}

QString headerSpeech(const WorkflowStateRecord& state, std::size_t count, bool folded) {
  return qs(state.name) + QStringLiteral(", ") + QString::number(count) +
         QStringLiteral(" tasks, ") +
         (folded ? QStringLiteral("collapsed") : QStringLiteral("expanded"));
}

QString foldedTip(const WorkflowStateRecord& state, bool hidden) {
  const QString name = qs(state.name);
  return hidden
             ? name +
                   QStringLiteral(" tasks are hidden by the filter. Drag a task here to move it.")
             : QStringLiteral("No tasks in ") + name +
                   QStringLiteral(". Click to add one, or drag one here.");
}

QString foldedSpeech(const WorkflowStateRecord& state, bool hidden) {
  return qs(state.name) +
         (hidden ? QStringLiteral(", hidden by the filter") : QStringLiteral(", no tasks"));
}

QString subIssueText(const IssueRecord& issue) {
  return QString::number(issue.subIssuesClosed) + u'/' + QString::number(issue.subIssueCount);
}

QString subIssueSpeech(const IssueRecord& issue) {
  return QString::number(issue.subIssuesClosed) + QStringLiteral(" of ") +
         QString::number(issue.subIssueCount) + QStringLiteral(" subtasks done");
}

std::vector<MenuEntry> issueMenu(const IssueRecord& issue,
                                 const std::vector<WorkflowStateRecord>& states,
                                 const std::vector<MemberRecord>& members) {
  using K = MenuEntry::Kind;
  std::vector<MenuEntry> menu;

  MenuEntry status{K::submenu, QStringLiteral("Status"), {}, false};
  // The task's present status stays in the list but disabled, matched by id and not by name. The
  // other submenus leave the present value enabled.
  for (const auto& s : states)
    status.choices.push_back(
        {qs(s.name), QStringLiteral("status"), qs(s.id), s.id != issue.state.id});
  menu.push_back(std::move(status));

  MenuEntry priority{K::submenu, QStringLiteral("Priority"), {}, false};
  for (const PriorityRecord p : kit::priorityOrder)
    priority.choices.push_back({kit::priorityTitle(p), QStringLiteral("priority"), int(p), true});
  menu.push_back(std::move(priority));

  MenuEntry assignee{K::submenu, QStringLiteral("Assignee"), {}, false};
  // The empty value is what tells clearing the assignee from picking a member, as the action is
  // the same for both.
  assignee.choices.push_back({QStringLiteral("No assignee"), QStringLiteral("assignee"), {}, true});
  for (const auto& m : members) {
    // Guests are not offered, even when the task is assigned to one.
    if (m.isGuest) continue;
    assignee.choices.push_back({m.isMe ? qs(m.name) + QStringLiteral(" (you)") : qs(m.name),
                                QStringLiteral("assignee"), qs(m.userId), true});
  }
  menu.push_back(std::move(assignee));

  MenuEntry size{K::submenu, QStringLiteral("Size"), {}, false};
  size.choices.push_back({QStringLiteral("No size"), QStringLiteral("size"), {}, true});
  for (const SizeRecord s : kit::sizeAll)
    size.choices.push_back({kit::sizeTitle(s), QStringLiteral("size"), int(s), true});
  menu.push_back(std::move(size));

  menu.push_back({K::separator, {}, {}, false});
  // A plain item holds itself as its single choice, so its action is found in the same place as a
  // submenu's.
  menu.push_back({K::item,
                  QStringLiteral("Copy ID"),
                  {{QStringLiteral("Copy ID"), QStringLiteral("copy"), {}, true}},
                  false});
  menu.push_back({K::separator, {}, {}, false});
  menu.push_back({K::item,
                  QStringLiteral("Delete task\u2026"),
                  {{QStringLiteral("Delete task\u2026"), QStringLiteral("delete"), {}, true}},
                  true});
  return menu;
}

std::optional<QString> droppedTask(const QStringList& items,
                                   const std::optional<QString>& beforeId) {
  if (items.isEmpty()) return std::nullopt;
  const QString& id = items.front();
  // A task dropped onto itself ends the drop: with items a and b over a, the result is none, and b
  // is not tried.
  if (beforeId && *beforeId == id) return std::nullopt;
  return id;
}

ListSizes listSizes(double s) {
  // The values fill the struct by position, so their order must follow its fields. At scale 2 they
  // are 48, 68, 20, 116, 48, 14 and 48.
  return {r(24, s), r(34, s), r(10, s), r(58, s), r(24, s), r(7, s), r(24, s)};
}

BoardSizes boardSizes(double s) {
  // Only the full width stops growing, at 392 from scale 1.4 up. The side takes its 4 off after
  // rounding, so it is 20 at scale 1 and 44 at scale 2.
  return {int(kit::TextSize::round(280 * std::min(s, 1.4))),
          r(44, s),
          r(12, s),
          r(24, s) - 4,
          r(16, s),
          r(10, s),
          r(4, s),
          r(8, s),
          r(60, s)};
}

}  // namespace vusk::tasks
