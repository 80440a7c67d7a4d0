#pragma once
// A task's activity as its section lists it: history rows, folds and comment threads keyed by
// their identities, built from the model's loaded activity of that task; the folds the person
// opened, the comment awaiting its delete confirmation, and the section's actions. It needs only
// the task's id, so the task screen and the inbox's detail show it alike.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

#include "app/model/HandOut.h"
#include "app/model/KeyedList.h"
#include "app/model/SessionCore.h"
#include "app/richtext/Comments.h"
#include "app/tasks/IssueDetailRules.h"
#include "core/task_comments.h"

namespace vusk::tasks {

class TasksState;

struct ActivityRow {
  QString key;
  ActivityItem::Kind kind = ActivityItem::Kind::history;
  int count = 0;  // a fold's hidden events
  TaskEvent event;
  HistoryLine line;  // history rows only

  bool operator==(const ActivityRow&) const = default;
};

[[nodiscard]] richtext::ThreadComment threadComment(const TaskComment& c);

// A long activity reaches its view a few rows at first and then a few a frame: a thread's row
// takes milliseconds to make, and made all at once 300 rows held the screen's first frame for
// over a second. Once every row is out, later changes go out whole, at once. With its window
// given, each step waits for a frame drawn since the last, so the rows never hold a frame back.
class TaskActivityModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged)
  Q_PROPERTY(QString issueId READ issueId WRITE setIssueId NOTIFY issueIdChanged)
  Q_PROPERTY(bool inbox READ inbox WRITE setInbox NOTIFY inboxChanged)
  // False for a user of the actions alone (a comment box): no rows are built.
  Q_PROPERTY(bool listed READ listed WRITE setListed NOTIFY listedChanged)
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
  // The loaded activity's flag; undefined while none is loaded (the header shows no toggle).
  Q_PROPERTY(QVariant following READ following NOTIFY followingChanged)
  // The comment (a threadComment) whose delete waits for confirmation; undefined for none.
  Q_PROPERTY(QVariant deleting READ deleting NOTIFY deletingChanged)

 public:
  // Rows in the first hand-out, and in each one after it.
  static constexpr std::size_t kFirstRows = 4;
  static constexpr std::size_t kRowsPerStep = 3;

  explicit TaskActivityModel(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] const QString& issueId() const { return issueId_; }
  void setIssueId(const QString& id);
  [[nodiscard]] bool inbox() const { return inbox_; }
  void setInbox(bool on);
  [[nodiscard]] bool listed() const { return listed_; }
  void setListed(bool on);
  [[nodiscard]] QQuickWindow* window() const { return steps_.window(); }
  void setWindow(QQuickWindow* window);
  [[nodiscard]] QVariant following() const;
  [[nodiscard]] QVariant deleting() const;

  Q_INVOKABLE void unfold(const QString& foldId);
  Q_INVOKABLE [[nodiscard]] QString link(const QString& commentId) const {
    return commentLink(issueId_, commentId);
  }
  Q_INVOKABLE void toggleFollow();
  // Bools once the core answered.
  Q_INVOKABLE QCoro::QmlTask comment(const QString& text);
  // Threads are one level deep: a reply names the thread's root, whichever row was answered.
  Q_INVOKABLE QCoro::QmlTask reply(const QString& rootId, const QString& text);
  Q_INVOKABLE QCoro::QmlTask edit(const QString& commentId, const QString& text);
  Q_INVOKABLE void askDelete(const QVariant& comment);
  // The modal is closed first; then the delete is sent.
  Q_INVOKABLE void confirmDelete();
  Q_INVOKABLE void cancelDelete();

 Q_SIGNALS:
  void appChanged();
  void issueIdChanged();
  void inboxChanged();
  void listedChanged();
  void windowChanged();
  void followingChanged();
  void deletingChanged();

 private:
  [[nodiscard]] TasksState* tasks() const;
  void rebuild();
  void handOut();

  QPointer<app::SessionCore> model_;
  QString issueId_;
  bool inbox_ = false;
  bool listed_ = true;
  QSet<QString> unfolded_;
  std::optional<richtext::ThreadComment> deleting_;
  // The comment last asked about: the modal closes, clearing `deleting`, before it confirms.
  std::optional<richtext::ThreadComment> asked_;
  QVariant following_;
  std::vector<ActivityItem> items_;
  std::size_t shown_ = 0;
  // Whether a non-empty list has been handed out whole.
  bool settled_ = false;
  app::FrameSteps steps_;
};

}  // namespace vusk::tasks

template <>
struct vusk::app::RowTraits<vusk::tasks::ActivityRow> {
  static QString key(const vusk::tasks::ActivityRow& r, std::size_t) { return r.key; }
  static std::span<const RowRole<vusk::tasks::ActivityRow>> roles();
};
