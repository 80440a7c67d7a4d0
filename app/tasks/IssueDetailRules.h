#pragma once
// The task screen's rules that hold no state: when a title or description is sent, a sub-task's
// title and draft, the sheet's status and readiness, the labels a change sends, the activity's
// items with their folds, the history lines' words, and the screen's measures.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

#include "core/issues.h"
#include "core/task_comments.h"

namespace vusk::kit {
class Days;
}
namespace vusk {
struct MemberRecord;
}

namespace vusk::tasks {

// What ending the title's editing does: put the stored title back, keep the typed one unsent,
// or send `text` (the typed title trimmed of white space and line breaks at both ends).
struct TitleSave {
  enum class Kind { restore, keep, send };
  Kind kind = Kind::keep;
  QString text;

  bool operator==(const TitleSave&) const = default;
};
[[nodiscard]] TitleSave titleSave(const QString& typed, const std::string& stored);
// The markup to send, untrimmed; none when it equals the stored description.
[[nodiscard]] std::optional<QString> descriptionSave(const QString& markup,
                                                     const std::string& stored);
// The new sub-task's title: blanks and tabs cut from both ends, line breaks kept; none when
// nothing is left.
[[nodiscard]] std::optional<QString> subTitle(const QString& typed);
// A sub-task of `parent`: in its milestone, the core choosing the status.
[[nodiscard]] IssueDraft subDraft(const IssueRecord& parent, const QString& title);
// Whether the description shows rendered: unfocused and holding a reference link.
[[nodiscard]] bool rendersDescription(bool focused, const QString& markup);
// The icon's status of the new-sub-task row: the first unstarted one, else the task's own.
[[nodiscard]] WorkflowStateRecord subRowState(const std::vector<WorkflowStateRecord>& states,
                                              const IssueRecord& issue);
// "2 of 5", empty without sub-tasks.
[[nodiscard]] QString subCountText(const IssueRecord& issue);
// "Opened by Ada Lovelace on Mar 5, 2026"; "someone" for an empty name.
[[nodiscard]] QString openedLine(const kit::Days& days, const IssueRecord& issue);

// The new-task sheet's status: the context's while the workspace has it, else the first
// unstarted one, else none.
[[nodiscard]] std::optional<WorkflowStateRecord> sheetState(
    const std::vector<WorkflowStateRecord>& states, const std::optional<std::string>& stateId);
// A title with something besides blanks and tabs, while no create runs.
[[nodiscard]] bool sheetReady(const QString& title, bool saving);
// The chosen labels in the order of the choices, then any not among them in the order picked.
[[nodiscard]] std::vector<std::string> draftLabels(const std::vector<LabelRecord>& choices,
                                                   const QStringList& picked);

// The label ids a label toggle sends.
[[nodiscard]] std::vector<std::string> toggledLabels(const std::vector<LabelRecord>& current,
                                                     const std::string& id);
// The label ids sent once a label made from the panel exists: the new one first, then the task's
// labels as the model holds them now when it still shows that task, else as they were drawn.
[[nodiscard]] std::vector<std::string> labelsWithCreated(const std::string& created,
                                                         const std::optional<IssueDetail>& open,
                                                         const std::string& issueId,
                                                         const std::vector<LabelRecord>& drawn);

// One entry of the activity list: an event (by its index in the activity's events), a fold of
// `count` events named by the first one's id, or a comment thread (by its event's index).
struct ActivityItem {
  enum class Kind { history, fold, thread };
  Kind kind = Kind::history;
  std::size_t event = 0;
  std::size_t count = 0;

  bool operator==(const ActivityItem&) const = default;
};
// One pass over the events: runs of history between threads, each folded by its rule unless the
// person opened it (`unfolded` holds the ids of runs' first events).
[[nodiscard]] std::vector<ActivityItem> activityItems(const std::vector<TaskEvent>& events,
                                                      bool inbox, const QSet<QString>& unfolded);
// The identity a list keeps an item's row by.
[[nodiscard]] QString itemKey(const std::vector<TaskEvent>& events, const ActivityItem& item);

// A history line after the actor's name: its words and the statuses among them.
struct HistoryWord {
  QString text;                              // empty for a status
  std::optional<WorkflowStateRecord> state;  // set for a status

  bool operator==(const HistoryWord&) const = default;
};
struct HistoryLine {
  std::optional<WorkflowStateRecord> icon;  // the status icon; none: the actor's avatar
  std::vector<HistoryWord> words;

  bool operator==(const HistoryLine&) const = default;
};
[[nodiscard]] HistoryLine historyLine(const TaskEvent& event,
                                      const std::vector<WorkflowStateRecord>& states);
// "vusk://task/{task}?comment={comment}".
[[nodiscard]] QString commentLink(const QString& taskId, const QString& commentId);

// The pickers' tables from the model's lists, as Pickers gives them to QML:
// {options: [{id, title, icon, value}], selected, multiple, searchable, creates}.
[[nodiscard]] QVariantMap statusTable(const std::vector<WorkflowStateRecord>& states,
                                      const std::optional<std::string>& current);
[[nodiscard]] QVariantMap assigneeTable(const std::vector<MemberRecord>& members,
                                        const std::optional<std::string>& current);
[[nodiscard]] QVariantMap labelsTable(const std::vector<LabelRecord>& labels,
                                      const QStringList& selected);
[[nodiscard]] QVariantMap projectTable(const std::vector<ProjectChoice>& choices,
                                       const QString& current);

// The task screen's lengths at a text scale.
struct DetailSizes {
  int columnPadH;   // round(32 s) + 8
  int columnPadV;   // round(24 s) + 4
  int columnMax;    // round(820 s)
  int divider;      // round(s): 1 below 1.5, 2 from it
  int panel;        // round(min(s, 1.4) x 300)
  int spacing;      // round(14 s)
  int subRowInset;  // round(-20 s)
};
[[nodiscard]] DetailSizes detailSizes(double scale);

}  // namespace vusk::tasks
