#pragma once
// The tasks as the other features see them: the open task and its activity, the workspace's
// statuses, labels and project choices that the task rows and menus offer, and the task actions
// they ask for. The tasks' state is the one state that offers it; the others find it in the
// registry (`model.state<OpenTask>()`) without naming its type.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "app/model/FeatureState.h"
#include "app/model/SessionCore.h"
#include "core/issues.h"
#include "core/task_comments.h"

namespace vusk::app {

class OpenTask : public FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using OptText = std::optional<std::string>;

  [[nodiscard]] virtual const std::optional<IssueDetail>& issueDetail() const = 0;
  Q_SIGNAL void issueDetailChanged();
  // The open task's activity; the inbox's reload sets it for the task row it shows.
  [[nodiscard]] virtual const std::optional<TaskActivity>& taskActivity() const = 0;
  virtual void setTaskActivity(std::optional<TaskActivity> value) = 0;
  Q_SIGNAL void taskActivityChanged();
  // Read with the tasks; the inbox reads them itself while no task screen has.
  [[nodiscard]] virtual const std::vector<WorkflowStateRecord>& workflowStates() const = 0;
  virtual void setWorkflowStates(std::vector<WorkflowStateRecord> value) = 0;
  Q_SIGNAL void workflowStatesChanged();
  [[nodiscard]] virtual const std::vector<LabelRecord>& labelChoices() const = 0;
  Q_SIGNAL void labelChoicesChanged();
  [[nodiscard]] virtual const std::vector<ProjectChoice>& projectChoices() const = 0;
  Q_SIGNAL void projectChoicesChanged();
  // The comment a link pointed at, shown marked in the task's or the update's thread.
  [[nodiscard]] virtual const OptText& highlightedComment() const = 0;
  Q_SIGNAL void highlightedCommentChanged();
  // The new label's id; none when it was not made.
  virtual QCoro::Task<OptText> createLabel(std::string name, std::string color) = 0;

  // Asks to confirm the task's deletion; none closes the question.
  virtual void setConfirmingDelete(std::optional<IssueRecord> value) = 0;
  virtual void editIssue(SessionCore::Body body) = 0;
  virtual void moveIssue(std::string issueId, std::string stateId, OptText beforeId) = 0;
  // True when the core took the comment; from an origin, it goes to that client and workspace.
  virtual QCoro::Task<bool> commentOnTask(std::string issueId, OptText parentId, std::string text,
                                          std::optional<SessionCore::Origin> from) = 0;
  virtual QCoro::Task<bool> commentOnUpdate(std::string updateId, OptText parentId,
                                            std::string text,
                                            std::optional<SessionCore::Origin> from) = 0;

 protected:
  using FeatureState::FeatureState;
};

}  // namespace vusk::app
