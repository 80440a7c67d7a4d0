#pragma once
// The new-task sheet's values, what it derives from the model's lists, and its Create.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "app/model/SessionCore.h"
#include "core/issues.h"

namespace vusk::tasks {

class TasksState;

class NewIssueForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
  // Optional texts are undefined for none; priority and size are their cases' numbers.
  Q_PROPERTY(QVariant stateId READ stateIdValue WRITE setStateId NOTIFY changed)
  Q_PROPERTY(int priority READ priority WRITE setPriority NOTIFY changed)
  Q_PROPERTY(QVariant size READ sizeValue WRITE setSize NOTIFY changed)
  Q_PROPERTY(QVariant assignee READ assigneeValue WRITE setAssignee NOTIFY changed)
  Q_PROPERTY(QVariant due READ dueValue WRITE setDue NOTIFY changed)
  Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
  Q_PROPERTY(QString project READ project NOTIFY changed)
  Q_PROPERTY(QVariant milestone READ milestoneValue WRITE setMilestone NOTIFY changed)
  Q_PROPERTY(bool createMore READ createMore WRITE setCreateMore NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  // Derived from the model's lists: the status (WorkflowStateRecord or undefined), the chosen
  // project (ProjectChoice or undefined), the header's crumb {name, symbol, color}, the chosen
  // labels as records in the choices' order, the assignee's name (undefined for none), and the
  // open project's milestones {id, name, fraction} (empty unless it is the sheet's project).
  Q_PROPERTY(QVariant state READ stateValue NOTIFY derivedChanged)
  Q_PROPERTY(QVariant chosenProject READ chosenProject NOTIFY derivedChanged)
  Q_PROPERTY(QVariantMap crumb READ crumb NOTIFY derivedChanged)
  Q_PROPERTY(QVariantList labelChips READ labelChips NOTIFY derivedChanged)
  Q_PROPERTY(QVariant assigneeName READ assigneeName NOTIFY derivedChanged)
  Q_PROPERTY(QVariantList milestones READ milestones NOTIFY derivedChanged)
  Q_PROPERTY(QVariant milestoneChip READ milestoneChip NOTIFY derivedChanged)
  // The pickers' tables for the status, assignee, labels and project.
  Q_PROPERTY(QVariantMap statusTable READ statusPicks NOTIFY derivedChanged)
  Q_PROPERTY(QVariantMap assigneeTable READ assigneePicks NOTIFY derivedChanged)
  Q_PROPERTY(QVariantMap labelsTable READ labelPicks NOTIFY derivedChanged)
  Q_PROPERTY(QVariantMap projectTable READ projectPicks NOTIFY derivedChanged)

 public:
  explicit NewIssueForm(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  [[nodiscard]] const QString& title() const { return title_; }
  void setTitle(const QString& t);
  [[nodiscard]] const QString& description() const { return description_; }
  void setDescription(const QString& t);
  [[nodiscard]] QVariant stateIdValue() const;
  void setStateId(const QVariant& id);
  [[nodiscard]] int priority() const { return int(priority_); }
  void setPriority(int p);
  [[nodiscard]] QVariant sizeValue() const;
  void setSize(const QVariant& s);
  [[nodiscard]] QVariant assigneeValue() const;
  void setAssignee(const QVariant& id);
  [[nodiscard]] QVariant dueValue() const;
  void setDue(const QVariant& day);
  [[nodiscard]] const QStringList& labels() const { return labels_; }
  [[nodiscard]] const QString& project() const { return project_; }
  [[nodiscard]] QVariant milestoneValue() const;
  void setMilestone(const QVariant& id);
  [[nodiscard]] bool createMore() const { return createMore_; }
  void setCreateMore(bool on);
  [[nodiscard]] bool saving() const { return saving_; }
  [[nodiscard]] bool ready() const;

  [[nodiscard]] std::optional<WorkflowStateRecord> state() const;
  [[nodiscard]] QVariant stateValue() const;
  [[nodiscard]] QVariant chosenProject() const;
  [[nodiscard]] QVariantMap crumb() const;
  [[nodiscard]] QVariantList labelChips() const;
  [[nodiscard]] QVariant assigneeName() const;
  [[nodiscard]] QVariantList milestones() const;
  [[nodiscard]] QVariant milestoneChip() const;
  [[nodiscard]] QVariantMap statusPicks() const;
  [[nodiscard]] QVariantMap assigneePicks() const;
  [[nodiscard]] QVariantMap labelPicks() const;
  [[nodiscard]] QVariantMap projectPicks() const;
  // The task as Create would send it now.
  [[nodiscard]] IssueDraft draft() const;

  // When the sheet comes on screen: the context's status and project ({projectId, stateId}).
  Q_INVOKABLE void start(const QVariant& context);
  // A project pick also drops the milestone, even for the same project.
  Q_INVOKABLE void pickProject(const QString& id);
  Q_INVOKABLE void toggleLabel(const QString& id);
  // Makes the label in the palette's next colour and picks it once it exists.
  Q_INVOKABLE void createLabel(const QString& name);
  // Starts the create unless one runs or the title is blank.
  Q_INVOKABLE void create();

 Q_SIGNALS:
  void appChanged();
  void titleChanged();
  void descriptionChanged();
  void changed();
  void savingChanged();
  void readyChanged();
  void derivedChanged();
  // After a create: close the sheet, or focus the title for the next task.
  void dismiss();
  void focusTitle();

 private:
  static QCoro::Task<> runCreate(QPointer<NewIssueForm> form, std::string project,
                                 IssueDraft draft);
  static QCoro::Task<> runCreateLabel(QPointer<NewIssueForm> form, std::string name,
                                      std::string color);
  [[nodiscard]] TasksState* tasks() const;
  void setSaving(bool on);
  void settle();
  void created(const QString& sentTitle, const QString& sentDescription);

  QPointer<app::SessionCore> model_;
  QString title_;
  QString description_;
  std::optional<std::string> stateId_;
  PriorityRecord priority_ = PriorityRecord::none;
  std::optional<SizeRecord> size_;
  std::optional<std::string> assignee_;
  std::optional<std::string> due_;
  QStringList labels_;
  QString project_;
  std::optional<std::string> milestone_;
  bool createMore_ = false;
  bool saving_ = false;
  bool wasReady_ = false;
};

}  // namespace vusk::tasks
