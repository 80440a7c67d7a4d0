#pragma once
// The task views' rules that hold no state: the spoken summaries, the folded column's words, the
// task menu as data, the one drop rule with its targeting, and the measures that follow the text
// scale.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "core/chat.h"
#include "core/issues.h"

namespace vusk::kit {
class Days;
}

namespace vusk::tasks {

// Key, title, status, priority, then the assignee, size and due day where set.
[[nodiscard]] QString issueSpeech(const kit::Days& days, const IssueRecord& issue);
// "Planned, 3 tasks, collapsed".
[[nodiscard]] QString headerSpeech(const WorkflowStateRecord& state, std::size_t count,
                                   bool folded);
// A folded column's tooltip and spoken label: hidden by the filter, or empty.
[[nodiscard]] QString foldedTip(const WorkflowStateRecord& state, bool hidden);
[[nodiscard]] QString foldedSpeech(const WorkflowStateRecord& state, bool hidden);
// "3/5" and "3 of 5 subtasks done".
[[nodiscard]] QString subIssueText(const IssueRecord& issue);
[[nodiscard]] QString subIssueSpeech(const IssueRecord& issue);

// The task menu, top to bottom. A choice names its action ("status", "priority", "assignee",
// "size", "copy", "delete") and the value it carries: a status id, a priority or size case
// number, a user id; none for "No assignee" and "No size".
struct MenuChoice {
  QString title;
  QString action;
  QVariant value;
  bool enabled = true;

  bool operator==(const MenuChoice&) const = default;
};
struct MenuEntry {
  enum class Kind { submenu, separator, item };
  Kind kind = Kind::item;
  QString title;
  std::vector<MenuChoice> choices;  // a submenu's items, or the item itself
  bool destructive = false;
};
[[nodiscard]] std::vector<MenuEntry> issueMenu(const IssueRecord& issue,
                                               const std::vector<WorkflowStateRecord>& states,
                                               const std::vector<MemberRecord>& members);

// The drop rule of the list and the board: the task a drop moves, none for a drop without items
// or of a task onto itself. Only the first item counts; it is passed on unread.
[[nodiscard]] std::optional<QString> droppedTask(const QStringList& items,
                                                 const std::optional<QString>& beforeId);

// The element under a drag, by the key it entered with: a leave clears only its own key, so a
// leave that comes after the next element's enter keeps that element's mark.
struct DropMark {
  std::optional<QString> key;

  void enter(const QString& k) { key = k; }
  void leave(const QString& k) {
    if (key == k) key.reset();
  }
};

// The board's two marks: the column under a drag and the card.
struct BoardMarks {
  std::optional<QString> column;
  std::optional<QString> card;

  void enterColumn(const QString& stateId) { column = stateId; }
  void leaveColumn(const QString& stateId) {
    if (column == stateId) column.reset();
  }
  void enterCard(const QString& issueId, const QString& stateId) {
    card = issueId;
    column = stateId;
  }
  void leaveCard(const QString& issueId) {
    if (card != issueId) return;
    card.reset();
    column.reset();
  }
  void clear() {
    card.reset();
    column.reset();
  }
};

// Lengths at a text scale, each round(n x scale) unless said.
struct ListSizes {
  int rowPadding, rowHeight, rowSpacing, keyWidth, headerPaddingH, headerPaddingV, bottom;
};
struct BoardSizes {
  int fullWidth;  // round(280 x min(scale, 1.4))
  int foldedWidth, gap, side /* round(24 x scale) - 4 */, topBottom, radius, dropLift, cardPadding,
      footer;
};
[[nodiscard]] ListSizes listSizes(double scale);
[[nodiscard]] BoardSizes boardSizes(double scale);

}  // namespace vusk::tasks
