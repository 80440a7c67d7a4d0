#pragma once
// The task list's and the board's models. The list is one keyed list of section headers and
// task rows, folded sections' rows left out; the board is a keyed list of columns, one per
// status, each with a keyed list of its cards. Both diff by id, keep the view-local fold and
// drag marks, and hand drops to the tasks' state.

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/model/KeyedList.h"
#include "app/model/SessionCore.h"
#include "app/tasks/IssueTexts.h"
#include "core/issues.h"

namespace vusk::tasks {

class TasksState;

// One entry of the list: a section's header (the group's status and count) or one task.
struct ListEntry {
  bool header = false;
  WorkflowStateRecord state;
  IssueRecord issue;  // empty for a header
  std::size_t count = 0;
  bool folded = false;
  QString firstId;  // the section's first task, where a drop on the header goes

  bool operator==(const ListEntry&) const = default;
};

// Sections for the groups that hold tasks, in their order; no rows under a folded one.
[[nodiscard]] std::vector<ListEntry> listEntries(const std::vector<IssueGroup>& groups,
                                                 const QSet<QString>& collapsed);

class IssueListModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged)
  // The key of the element under a drag: a task id on a row, a status id on a header.
  Q_PROPERTY(QString target READ target NOTIFY targetChanged)
  Q_PROPERTY(QStringList collapsed READ collapsedList NOTIFY collapsedChanged)

 public:
  enum Role {
    HeaderRole = FirstRole,
    KeyRole,
    StateIdRole,
    StatusRole,
    IssueRole,
    IssueIdRole,
    CountRole,
    FoldedRole,
    FirstIdRole,
    SpeechRole,
    PendingRole,
  };
  Q_ENUM(Role)

  explicit IssueListModel(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  // Shows these groups: the way in for a list without a session core (with one, the list follows
  // the tasks state). Hands back the groups shown before, for the caller to drop when it likes.
  std::vector<IssueGroup> show(std::vector<IssueGroup> groups);
  [[nodiscard]] const ListEntry& entry(int row) const { return record<ListEntry>(row); }

  [[nodiscard]] QString target() const { return mark_.key.value_or(QString()); }
  [[nodiscard]] QStringList collapsedList() const { return {collapsed_.begin(), collapsed_.end()}; }

  Q_INVOKABLE void toggle(const QString& stateId);
  Q_INVOKABLE [[nodiscard]] bool isFolded(const QString& stateId) const {
    return collapsed_.contains(stateId);
  }
  Q_INVOKABLE void enter(const QString& key);
  Q_INVOKABLE void leave(const QString& key);
  // The drop rule; `beforeId` undefined for none. True when a move was started.
  Q_INVOKABLE bool drop(const QStringList& items, const QString& stateId, const QVariant& beforeId);
  // The row of the header of the section `row` is in; -1 outside the list.
  Q_INVOKABLE [[nodiscard]] int headerRow(int row) const;

 Q_SIGNALS:
  void appChanged();
  void targetChanged();
  void collapsedChanged();
  // A drop handed this move on (tests and the bench watch it).
  void moveStarted(const QString& issueId, const QString& stateId, const QVariant& beforeId);

 private:
  void reread();
  void rebuild();
  void setMark(DropMark next);
  [[nodiscard]] const std::vector<IssueGroup>& groups() const;

  QPointer<app::SessionCore> model_;
  std::vector<IssueGroup> groups_;  // those shown without a session core
  QSet<QString> collapsed_;
  DropMark mark_;
};

// The board's columns: one per status in `states` with the first group of that status, or an
// empty group; the groups themselves when no status is known.
[[nodiscard]] std::vector<IssueGroup> boardColumns(const std::vector<IssueGroup>& groups,
                                                   const std::vector<WorkflowStateRecord>& states);
// A column that only exists because the filter left nothing of its status.
[[nodiscard]] bool hiddenColumn(const std::vector<IssueGroup>& groups, const IssueGroup& column);

struct BoardColumn {
  WorkflowStateRecord state;
  std::size_t count = 0;
  bool hidden = false;

  bool operator==(const BoardColumn&) const = default;
};

// A column's cards.
class IssueCardModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a board column's cards")

 public:
  enum Role { IssueRole = FirstRole, IssueIdRole, SpeechRole, PendingRole };
  explicit IssueCardModel(QObject* parent = nullptr);
  void show(const std::vector<IssueRecord>& issues);
  [[nodiscard]] const IssueRecord& issue(int row) const { return record<IssueRecord>(row); }
};

class BoardColumnModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged)
  // The status whose column is under a drag, and the task whose card is.
  Q_PROPERTY(QString target READ target NOTIFY marksChanged)
  Q_PROPERTY(QString cardTarget READ cardTarget NOTIFY marksChanged)

 public:
  enum Role {
    StateIdRole = FirstRole,
    StatusRole,
    CountRole,
    FoldedRole,
    HiddenRole,
    TipRole,
    SpeechRole,
  };

  explicit BoardColumnModel(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  void show(std::vector<IssueGroup> groups, std::vector<WorkflowStateRecord> states);
  [[nodiscard]] const BoardColumn& column(int row) const { return record<BoardColumn>(row); }
  // The cards of that status's column; none for a status without a column.
  [[nodiscard]] IssueCardModel* cardsOf(const QString& stateId) const;
  Q_INVOKABLE [[nodiscard]] QObject* cards(const QString& stateId) const {
    return cardsOf(stateId);
  }

  [[nodiscard]] QString target() const { return marks_.column.value_or(QString()); }
  [[nodiscard]] QString cardTarget() const { return marks_.card.value_or(QString()); }

  Q_INVOKABLE void enterColumn(const QString& stateId);
  Q_INVOKABLE void leaveColumn(const QString& stateId);
  Q_INVOKABLE void enterCard(const QString& issueId, const QString& stateId);
  Q_INVOKABLE void leaveCard(const QString& issueId);
  Q_INVOKABLE bool drop(const QStringList& items, const QString& stateId, const QVariant& beforeId);

 Q_SIGNALS:
  void appChanged();
  void marksChanged();
  void moveStarted(const QString& issueId, const QString& stateId, const QVariant& beforeId);

 private:
  void reread();
  void setMarks(BoardMarks next);

  QPointer<app::SessionCore> model_;
  std::map<QString, std::unique_ptr<IssueCardModel>> cards_;
  BoardMarks marks_;
};

// Starts the move a drop asks for through the session core's tasks, when there is one.
void startMove(app::SessionCore* model, const QString& issueId, const QString& stateId,
               const std::optional<QString>& beforeId);

}  // namespace vusk::tasks
