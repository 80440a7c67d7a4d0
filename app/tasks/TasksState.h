#pragma once
// The tasks' state: the open project's task groups under their filter, the open task with its
// activity, the pickers' lists, the task a delete waits to be confirmed for, and the task, label
// and comment actions. The layout is a stored preference.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"
#include "app/model/TaskGadgets.h"
#include "core/issues.h"
#include "core/task_comments.h"

namespace vusk::tasks {

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_TASKS_FIELDS(X)                                                                     \
  X(33, issueGroups, IssueGroups, std::vector<IssueGroup>, {}, observed, pub, noEffect)          \
  X(34, issueFilter, IssueFilter, vusk::IssueFilter, vusk::IssueFilter::all, observed, pub,      \
    reloadEffect)                                                                                \
  X(35, issueLayout, IssueLayout, app::IssueLayout, readEnum<app::IssueLayout>("issues.layout"), \
    observed, pub, storeIssueLayout)                                                             \
  X(42, issueDetail, IssueDetail, std::optional<vusk::IssueDetail>, {}, observed, pub, noEffect) \
  X(43, taskActivity, TaskActivity, std::optional<vusk::TaskActivity>, {}, observed, pub,        \
    noEffect)                                                                                    \
  X(44, highlightedComment, HighlightedComment, OptText, {}, observed, pub, noEffect)            \
  X(56, workflowStates, WorkflowStates, std::vector<WorkflowStateRecord>, {}, observed, pub,     \
    noEffect)                                                                                    \
  X(57, labelChoices, LabelChoices, std::vector<LabelRecord>, {}, observed, pub, noEffect)       \
  X(58, projectChoices, ProjectChoices, std::vector<ProjectChoice>, {}, observed, pub, noEffect) \
  X(71, confirmingDelete, ConfirmingDelete, std::optional<IssueRecord>, {}, observed, pub,       \
    noEffect)                                                                                    \
  X(92, lastIssueProject, LastIssueProject, OptText, {}, observed, pub, noEffect)

class TasksState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's tasks")

 public:
  using OptText = std::optional<std::string>;
  using Body = app::AppModel::Body;

  explicit TasksState(app::AppModel& model);

  VUSK_TASKS_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;
  [[nodiscard]] std::optional<std::string> title(const app::Destination& d) const override;
  [[nodiscard]] std::optional<app::Destination> standIn(const app::Destination& d) const override;
  bool focus(const app::Focus& part) override;

  // Task and label actions.
  QCoro::Task<OptText> createIssue(std::string projectId, IssueDraft draft);
  void editIssue(Body body);
  void moveIssue(std::string issueId, std::string stateId, OptText beforeId);
  // Leaves the open task for its project before the deletion is sent.
  void deleteIssue(std::string issueId);
  QCoro::Task<OptText> createLabel(std::string name, std::string color);

  // Comment actions on tasks and on project updates; true when the core took the comment. From
  // an origin, the comment goes to its client and workspace and is told as taken even when the
  // person left them meanwhile (AppModel::attemptFrom).
  using Origin = app::AppModel::Origin;
  QCoro::Task<bool> commentOnTask(std::string issueId, OptText parentId, std::string text,
                                  std::optional<Origin> from = std::nullopt);
  QCoro::Task<bool> editTaskComment(std::string commentId, std::string text);
  QCoro::Task<bool> commentOnUpdate(std::string updateId, OptText parentId, std::string text,
                                    std::optional<Origin> from = std::nullopt);
  QCoro::Task<bool> editUpdateComment(std::string commentId, std::string text);
  void deleteUpdateComment(std::string commentId);
  void deleteTaskComment(std::string commentId);
  void setFollowingTask(std::string issueId, bool on);

  // Whether any listed group holds a task (the list's empty state).
  Q_PROPERTY(bool anyIssue READ anyIssue NOTIFY issueGroupsChanged)
  [[nodiscard]] bool anyIssue() const {
    return std::any_of(m_issueGroups.begin(), m_issueGroups.end(),
                       [](const IssueGroup& g) { return !g.issues.empty(); });
  }
  // The task of that id among the listed groups and the open task, its parent and sub-tasks.
  [[nodiscard]] std::optional<IssueRecord> shownIssue(const std::string& id) const;

  // For QML: a task opens by its id; a move's `beforeId` is undefined for none.
  Q_INVOKABLE void open(const QString& issueId);
  Q_INVOKABLE void move(const QString& issueId, const QString& stateId, const QVariant& beforeId);
  Q_INVOKABLE void setLayout(int layout) { setIssueLayout(app::IssueLayout(layout)); }
  Q_INVOKABLE void setFilter(int filter) { setIssueFilter(vusk::IssueFilter(filter)); }
  // The task menu of a shown task: [{kind: "submenu"|"separator"|"item", title, destructive,
  // choices: [{title, action, value, enabled}]}]; empty for a task not shown.
  Q_INVOKABLE [[nodiscard]] QVariantList menu(const QString& issueId) const;
  // Leaving the Docs tab while a doc page is open returns the pane to the project itself.
  Q_INVOKABLE void projectTabMoved(const QString& projectId, int tab);
  // One menu choice: a move, an edit, the key copied, or the deletion asked for.
  Q_INVOKABLE void choose(const QString& issueId, const QString& action, const QVariant& value);

  // A draft that does not read as one makes no task; the task's id, undefined when none was made.
  Q_INVOKABLE QCoro::QmlTask createIssue(const QString& projectId, const QVariant& draft);
  // The label's id, undefined when it was not made.
  Q_INVOKABLE QCoro::QmlTask createLabel(const QString& name, const QString& color);

 private:
  template <class T>
  void reloadEffect(bool, const T&) {
    model().reload();
  }
  void storeIssueLayout(bool, const app::IssueLayout&);

  VUSK_TASKS_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::tasks
