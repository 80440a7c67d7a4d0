#pragma once
// The task screen's logic: the title, description and new sub-task as edited, kept in step with
// the stored task and saved when editing ends or the screen goes; the properties panel's
// changes; and whether a field holds its window's focus.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <optional>

#include "app/model/HandOut.h"
#include "app/model/KeyedList.h"
#include "app/model/SessionCore.h"
#include "app/model/TaskGadgets.h"
#include "app/richtext/ChipEditor.h"
#include "app/tasks/IssueListModel.h"
#include "core/issues.h"

namespace vusk::tasks {

class TasksState;

// A field holds the focus while it has the active focus, and keeps holding it while its window
// is inactive: switching windows neither ends editing nor lets a reload replace what is typed.
class FocusHold : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool held READ held NOTIFY heldChanged)

 public:
  using QObject::QObject;
  [[nodiscard]] QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* item);
  [[nodiscard]] bool held() const { return held_; }

 Q_SIGNALS:
  void targetChanged();
  void heldChanged();

 private:
  void update();
  void watchWindow(QQuickWindow* window);

  QPointer<QQuickItem> target_;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection windowActive_;
  bool held_ = false;
};

class IssueDetailLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged)
  Q_PROPERTY(QString issueId READ issueId WRITE setIssueId NOTIFY issueIdChanged)
  // The description's editor; a load fills it, its changes fill `description`.
  Q_PROPERTY(vusk::richtext::ChipEditor* editor READ editor WRITE setEditor NOTIFY editorChanged)
  // The model holds this task.
  Q_PROPERTY(bool shown READ shown NOTIFY detailChanged)
  Q_PROPERTY(QVariant detail READ detailValue NOTIFY detailChanged)
  Q_PROPERTY(QVariant issue READ issueValue NOTIFY detailChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
  Q_PROPERTY(bool titleFocused READ titleFocused WRITE setTitleFocused NOTIFY titleFocusedChanged)
  Q_PROPERTY(bool descFocused READ descFocused WRITE setDescFocused NOTIFY descFocusedChanged)
  Q_PROPERTY(QString newSub READ newSub WRITE setNewSub NOTIFY newSubChanged)
  Q_PROPERTY(bool addingSub READ addingSub WRITE setAddingSub NOTIFY addingSubChanged)
  Q_PROPERTY(bool rendered READ rendered NOTIFY renderedChanged)
  Q_PROPERTY(QString subCount READ subCount NOTIFY detailChanged)
  Q_PROPERTY(QVariant subState READ subState NOTIFY detailChanged)
  // The sub-tasks' rows (role `issue`), handed out the rows the screen has room for first and a
  // few more each frame drawn after: a task row takes milliseconds to make, and thirty of them
  // made at once held the screen's first frame. Once all are out, changes go out whole.
  Q_PROPERTY(QObject* subRows READ subRows CONSTANT)
  // The height the screen shows below the sub-tasks' heading, and one row's.
  Q_PROPERTY(double subRoom READ subRoom WRITE setSubRoom NOTIFY subRoomChanged)
  Q_PROPERTY(double subRowHeight READ subRowHeight WRITE setSubRowHeight NOTIFY subRoomChanged)
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
  // Whether the activity section is made: at once while every sub-task row is out, else once a
  // frame is drawn. Rows still to come fill the screen below their heading, so the section
  // would only be made below the first frame's edge. Decided once the task's id is known.
  Q_PROPERTY(bool activityMade READ activityMade NOTIFY activityMadeChanged)

 public:
  // Rows handed out at least at first, and in each step after.
  static constexpr int kFirstSubRows = 4;
  static constexpr int kSubRowsPerStep = 4;

  explicit IssueDetailLogic(QObject* parent = nullptr);
  ~IssueDetailLogic() override;

  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] const QString& issueId() const { return issueId_; }
  void setIssueId(const QString& id);
  [[nodiscard]] richtext::ChipEditor* editor() const;
  void setEditor(richtext::ChipEditor* editor);

  [[nodiscard]] bool shown() const { return current() != nullptr; }
  [[nodiscard]] QVariant detailValue() const;
  [[nodiscard]] QVariant issueValue() const;
  [[nodiscard]] const QString& title() const { return title_; }
  void setTitle(const QString& t);
  [[nodiscard]] const QString& description() const { return description_; }
  [[nodiscard]] bool titleFocused() const { return titleFocused_; }
  void setTitleFocused(bool on);
  [[nodiscard]] bool descFocused() const { return descFocused_; }
  void setDescFocused(bool on);
  [[nodiscard]] const QString& newSub() const { return newSub_; }
  void setNewSub(const QString& t);
  [[nodiscard]] bool addingSub() const { return addingSub_; }
  void setAddingSub(bool on);
  [[nodiscard]] bool rendered() const;
  [[nodiscard]] QString subCount() const;
  [[nodiscard]] QVariant subState() const;
  [[nodiscard]] QObject* subRows() { return &subHandOut_; }
  [[nodiscard]] const QAbstractItemModel& subRowList() const { return subHandOut_; }
  [[nodiscard]] double subRoom() const { return subRoom_; }
  void setSubRoom(double room);
  [[nodiscard]] double subRowHeight() const { return subRowHeight_; }
  void setSubRowHeight(double height);
  [[nodiscard]] QQuickWindow* window() const { return subHandOut_.window(); }
  void setWindow(QQuickWindow* window);
  [[nodiscard]] bool activityMade() const { return activityMade_; }
  // The record the screen showed last, kept for the saves on leaving.
  [[nodiscard]] const std::optional<IssueRecord>& last() const { return last_; }

  Q_INVOKABLE void saveTitle();
  Q_INVOKABLE void saveDescription();
  // The screen goes: both saves against the task last shown. Runs once.
  Q_INVOKABLE void leave();
  Q_INVOKABLE void addSub();
  Q_INVOKABLE void cancelSub();
  Q_INVOKABLE void openParent();
  Q_INVOKABLE void openProject();

 Q_SIGNALS:
  void appChanged();
  void issueIdChanged();
  void editorChanged();
  void detailChanged();
  void titleChanged();
  void descriptionChanged();
  void titleFocusedChanged();
  void descFocusedChanged();
  void newSubChanged();
  void addingSubChanged();
  void renderedChanged();
  void subRoomChanged();
  void windowChanged();
  void activityMadeChanged();
  // The row's field should take the focus.
  void focusSub();

 private:
  [[nodiscard]] TasksState* tasks() const;
  [[nodiscard]] const IssueDetail* current() const;
  void storedChanged();
  void load(const IssueRecord& issue);
  void setDescription(const QString& markup);
  void loadEditor(const QString& markup);
  void edit(app::SessionCore::Body body);
  void showSubs();
  void setSubScreenful();
  void checkActivity();
  void makeActivity();

  QPointer<app::SessionCore> model_;
  QPointer<QObject> editor_;
  QMetaObject::Connection editorChanged_;
  QString issueId_;
  std::optional<IssueRecord> last_;
  bool loaded_ = false;
  bool left_ = false;
  QString title_;
  QString description_;
  bool titleFocused_ = false;
  bool descFocused_ = false;
  QString newSub_;
  bool addingSub_ = false;
  bool wasRendered_ = false;
  IssueCardModel subRows_;
  app::HandOut subHandOut_;
  double subRoom_ = 0;
  double subRowHeight_ = 0;
  bool activityMade_ = false;
  app::FrameSteps activitySteps_;
};

// The properties panel's changes of one task, each one core call through the model.
class IssuePanel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged)
  // The task as the panel draws it (an IssueRecord value).
  Q_PROPERTY(QVariant issue READ issueValue WRITE setIssue NOTIFY issueChanged)
  Q_PROPERTY(QString opened READ opened NOTIFY issueChanged)
  // The milestones of the task's project when the model holds that project, as picker rows'
  // sources {id, name, fraction}; the fraction of the task's milestone (0 when not among them).
  Q_PROPERTY(QVariantList milestones READ milestones NOTIFY milestonesChanged)
  Q_PROPERTY(double fraction READ fraction NOTIFY milestonesChanged)
  // The pickers' tables for the task's status, assignee, labels and project.
  Q_PROPERTY(QVariantMap statusTable READ statusPicks NOTIFY tablesChanged)
  Q_PROPERTY(QVariantMap assigneeTable READ assigneePicks NOTIFY tablesChanged)
  Q_PROPERTY(QVariantMap labelsTable READ labelPicks NOTIFY tablesChanged)
  Q_PROPERTY(QVariantMap projectTable READ projectPicks NOTIFY tablesChanged)

 public:
  explicit IssuePanel(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] QVariant issueValue() const;
  void setIssue(const QVariant& issue);
  void setIssue(const IssueRecord& issue);
  [[nodiscard]] QString opened() const;
  [[nodiscard]] QVariantList milestones() const;
  [[nodiscard]] double fraction() const;
  [[nodiscard]] QVariantMap statusPicks() const;
  [[nodiscard]] QVariantMap assigneePicks() const;
  [[nodiscard]] QVariantMap labelPicks() const;
  [[nodiscard]] QVariantMap projectPicks() const;

  Q_INVOKABLE void setStatus(const QString& stateId);
  Q_INVOKABLE void setPriority(int priority);
  // Undefined clears the assignee, size, due day or milestone.
  Q_INVOKABLE void setAssignee(const QVariant& userId);
  Q_INVOKABLE void setSize(const QVariant& size);
  Q_INVOKABLE void setDue(const QVariant& day);
  Q_INVOKABLE void setProject(const QString& projectId);
  Q_INVOKABLE void setMilestone(const QVariant& milestoneId);
  Q_INVOKABLE void toggleLabel(const QString& labelId);
  // Makes the label in the palette's next colour, then adds it to the task.
  Q_INVOKABLE void createLabel(const QString& name);

 Q_SIGNALS:
  void appChanged();
  void issueChanged();
  void milestonesChanged();
  void tablesChanged();

 private:
  [[nodiscard]] TasksState* tasks() const;
  void edit(app::SessionCore::Body body);

  QPointer<app::SessionCore> model_;
  IssueRecord issue_;
};

}  // namespace vusk::tasks
