#pragma once
// The project page's working state for QML: the about section's and the key field's drafts with
// their save rules, the activity feed's rows, and the rules the views read (ProjectKit).

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/HandOut.h"
#include "app/model/KeyedList.h"
#include "app/projects/ProjectRules.h"
#include "core/issues.h"
#include "core/task_comments.h"

namespace vusk::kit {
class Days;
}

namespace vusk::projects {

// One save of a typed field, for the project it was typed for.
struct FieldSave {
  enum class Field { name, about, key };
  Field field;
  std::string projectId;
  std::string text;
  bool operator==(const FieldSave&) const = default;
};
using SaveSink = std::function<void(const FieldSave&)>;
// The sink that sends through the session core's projects (`app` is the SessionCore).
[[nodiscard]] SaveSink modelSink(QObject* app);

// The name and about text of the about section. The working copies follow the record without
// overwriting what is being typed; leaving a field saves it. When the screen is kept for another
// project, what was typed for the old one is saved to the old one before the copies move on.
class AboutDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
  Q_PROPERTY(QVariant info READ info WRITE setInfo NOTIFY infoChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QString about READ about WRITE setAbout NOTIFY aboutChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
  Q_PROPERTY(int focus READ focus WRITE setFocus NOTIFY focusChanged)

 public:
  enum Field { None, Name, About };
  Q_ENUM(Field)

  explicit AboutDraft(QObject* parent = nullptr);

  [[nodiscard]] QObject* app() const { return app_; }
  void setApp(QObject* app);
  [[nodiscard]] QVariant info() const { return info_; }
  void setInfo(const QVariant& info);
  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& name);
  [[nodiscard]] QString about() const { return about_; }
  void setAbout(const QString& about);
  [[nodiscard]] bool editing() const { return editing_; }
  [[nodiscard]] int focus() const { return focus_; }
  // The focus moves; leaving a field saves it, leaving the editor closes it.
  void setFocus(int field);
  // The read view was clicked: the editor opens with the focus in it.
  Q_INVOKABLE void edit();
  // The host hid or destroyed the section: both texts are saved.
  Q_INVOKABLE void disappear();

  void setSink(SaveSink sink) { sink_ = std::move(sink); }

 Q_SIGNALS:
  void appChanged();
  void infoChanged();
  void nameChanged();
  void aboutChanged();
  void editingChanged();
  void focusChanged();

 private:
  void saveName();
  void saveAbout();
  void setEditing(bool on);

  QObject* app_ = nullptr;
  QVariant info_;
  bool loaded_ = false;
  std::string id_, storedName_, storedAbout_;
  QString name_, about_;
  bool editing_ = false;
  int focus_ = None;
  SaveSink sink_;
};

// The rail's task-key field: the draft is always clean; return and focus loss save it.
class KeyDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
  Q_PROPERTY(QString projectId READ projectId NOTIFY projectChanged)
  Q_PROPERTY(QString key READ key NOTIFY projectChanged)
  Q_PROPERTY(QString draft READ draft NOTIFY draftChanged)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
  Q_PROPERTY(QString tip READ tip NOTIFY projectChanged)

 public:
  explicit KeyDraft(QObject* parent = nullptr);

  [[nodiscard]] QObject* app() const { return app_; }
  void setApp(QObject* app);
  [[nodiscard]] QString projectId() const { return projectId_; }
  [[nodiscard]] QString key() const { return key_; }
  [[nodiscard]] QString draft() const { return draft_; }
  [[nodiscard]] bool focused() const { return focused_; }
  void setFocused(bool on);
  [[nodiscard]] QString tip() const;

  // The project and its stored key, set together. Another project first saves what was typed
  // for the one before.
  Q_INVOKABLE void setProject(const QString& projectId, const QString& key);
  // The person edited the text, the cursor at `cursor`: the clean text and where the cursor goes.
  Q_INVOKABLE int edited(const QString& text, int cursor);
  Q_INVOKABLE void save();

  void setSink(SaveSink sink) { sink_ = std::move(sink); }

 Q_SIGNALS:
  void appChanged();
  void projectChanged();
  void draftChanged();
  void focusedChanged();

 private:
  void setDraft(const QString& text);

  QObject* app_ = nullptr;
  bool loaded_ = false;
  QString projectId_, key_, draft_;
  bool focused_ = false;
  SaveSink sink_;
};

// One row of the activity section: a day's title, a row for a group or one of its lines, or the
// show-earlier row.
struct ActivityRow {
  enum class Type { day, group, line, more };
  QString key;
  Type type = Type::group;
  QString title;  // the day's title, or the show-earlier label
  bool today = false;
  int count = 0;      // lines of the group, hidden groups for the show-earlier row
  int expanded = -1;  // -1 a one-line row, 0 folded, 1 unfolded
  QString actor;
  QString verb;
  QString issueRef;
  QString issueTitle;
  QString issueId;
  QString target;       // the status or the assignee after "to"
  QString targetState;  // id of a known status, for its icon
  QString icon;         // "avatar", "status", "plus", "person", "circle"
  QVariantMap state;    // the known status: {id, name, kind, color, progress}
  std::int64_t createdAt = 0;
  bool operator==(const ActivityRow&) const = default;
};

// The activity section: the roll-up of the project's lines, paged and unfolded on demand.
class ActivityFeed : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant lines READ lines WRITE setLines NOTIFY linesChanged)
  Q_PROPERTY(QVariant states READ states WRITE setStates NOTIFY statesChanged)
  Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
  Q_PROPERTY(int shown READ shown NOTIFY rowsChanged)
  Q_PROPERTY(int groups READ groups NOTIFY rowsChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  // The window whose frames pace the rows' hand-out.
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

 public:
  // The rows handed out at first, below the updates, and in each step after.
  static constexpr int kFirstRows = 6;
  static constexpr int kRowsPerStep = 6;

  explicit ActivityFeed(QObject* parent = nullptr);
  ~ActivityFeed() override;

  [[nodiscard]] QVariant lines() const { return lines_; }
  void setLines(const QVariant& lines);
  [[nodiscard]] QVariant states() const { return states_; }
  void setStates(const QVariant& states);
  [[nodiscard]] QString projectId() const { return projectId_; }
  void setProjectId(const QString& id);
  [[nodiscard]] int shown() const { return shown_; }
  [[nodiscard]] int groups() const { return int(groupCount_); }
  [[nodiscard]] QAbstractItemModel* rows() const;
  [[nodiscard]] QQuickWindow* window() const { return out_->window(); }
  void setWindow(QQuickWindow* window) {
    if (out_->setWindow(window)) emit windowChanged();
  }

  Q_INVOKABLE void showMore();
  Q_INVOKABLE void toggle(const QString& groupId);

  // For tests and the benchmark: the lines as records, the rows as built.
  void setRecords(std::vector<ActivityRecord> lines);
  void setDays(const kit::Days* days) { days_ = days; }
  [[nodiscard]] const std::vector<ActivityRow>& built() const { return built_; }
  static std::vector<ActivityRow> build(const std::vector<ActivityRecord>& lines,
                                        const std::vector<WorkflowStateRecord>& states, int shown,
                                        const QSet<QString>& open, const kit::Days& days,
                                        std::size_t* groupCount = nullptr);

 Q_SIGNALS:
  void linesChanged();
  void statesChanged();
  void projectIdChanged();
  void rowsChanged();
  void windowChanged();

 private:
  void rebuild();
  void reread();
  void follow(app::KeyedList* list);

  QVariant lines_, states_;
  QPointer<app::KeyedList> followed_;
  std::vector<QMetaObject::Connection> follows_;
  std::vector<ActivityRecord> records_;
  std::vector<WorkflowStateRecord> stateRecords_;
  QString projectId_;
  bool idSeen_ = false;
  int shown_ = 12;
  QSet<QString> open_;
  std::size_t groupCount_ = 0;
  std::vector<ActivityRow> built_;
  std::unique_ptr<app::KeyedList> rows_;
  std::unique_ptr<app::HandOut> out_;  // the rows, a few a frame
  const kit::Days* days_ = nullptr;
};

// The project's milestones and older updates (all but the newest) as keyed lists: a new record
// changes only the rows that differ, so their delegates keep typed text and focus. The older
// updates are handed out a few a frame: an update's row takes milliseconds to make, and a
// hundred of them held the overview's first frame.
class ProjectLists : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant info READ info WRITE setInfo NOTIFY infoChanged)
  Q_PROPERTY(QAbstractItemModel* milestones READ milestones CONSTANT)
  Q_PROPERTY(QAbstractItemModel* olderUpdates READ olderUpdates CONSTANT)
  // The window whose frames pace the rows' hand-out.
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

 public:
  explicit ProjectLists(QObject* parent = nullptr);
  ~ProjectLists() override;

  [[nodiscard]] QVariant info() const { return info_; }
  void setInfo(const QVariant& info);
  [[nodiscard]] QAbstractItemModel* milestones() const;
  [[nodiscard]] QAbstractItemModel* olderUpdates() const;
  [[nodiscard]] QQuickWindow* window() const { return olderOut_->window(); }
  void setWindow(QQuickWindow* window);

  static constexpr int kFirstMilestones = 8;
  static constexpr int kMilestonesPerStep = 4;
  static constexpr int kFirstOlder = 4;
  static constexpr int kOlderPerStep = 4;

 signals:
  void infoChanged();
  void windowChanged();

 private:
  QVariant info_;
  std::string shownId_;
  std::unique_ptr<app::KeyedList> milestones_;
  std::unique_ptr<app::KeyedList> olderUpdates_;
  std::unique_ptr<app::HandOut> milestonesOut_;
  std::unique_ptr<app::HandOut> olderOut_;
};

// An update's comment threads as a keyed list, by their first comment: a new record keeps each
// thread's view, with the reply typed in it.
struct UpdateThreadRow {
  std::string id;
  vusk::TaskThread thread;
  bool operator==(const UpdateThreadRow&) const = default;
};

class UpdateThreads : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant update READ update WRITE setUpdate NOTIFY updateChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)

 public:
  explicit UpdateThreads(QObject* parent = nullptr);
  ~UpdateThreads() override;

  [[nodiscard]] QVariant update() const { return update_; }
  void setUpdate(const QVariant& update);
  [[nodiscard]] QAbstractItemModel* rows() const;

 signals:
  void updateChanged();

 private:
  QVariant update_;
  std::unique_ptr<app::KeyedList> rows_;
};

// The rules the project views read.
class ProjectKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // [{lead, html}] of the about text; labels in `labelColor`.
  Q_INVOKABLE [[nodiscard]] static QVariantList aboutParagraphs(const QString& about,
                                                                const QString& labelColor);
  Q_INVOKABLE [[nodiscard]] static QString cleanKey(const QString& text);
  Q_INVOKABLE [[nodiscard]] static QString statusTitle(int status);
  Q_INVOKABLE [[nodiscard]] static int statusNamed(const QString& title);
  // The status picker's options [{id, title, icon}], every status by its title, each with `icon`.
  Q_INVOKABLE [[nodiscard]] static QVariantList statusOptions(const QVariant& icon);
  Q_INVOKABLE [[nodiscard]] static QString healthTitle(int health);
  Q_INVOKABLE [[nodiscard]] static int healthNamed(const QString& title);
  Q_INVOKABLE [[nodiscard]] static QString percentText(const QVariant& progress);
  Q_INVOKABLE [[nodiscard]] static QString milestoneTip(const QVariant& progress);
  // 0 none, 1 half, 2 full, one per milestone of the project.
  Q_INVOKABLE [[nodiscard]] static QVariantList milestoneFills(const QVariant& info);
  Q_INVOKABLE [[nodiscard]] static int milestoneIconFill(double fraction);
  Q_INVOKABLE [[nodiscard]] static QString labelColor(int labels);
  Q_INVOKABLE [[nodiscard]] static QString projectColor(int projects);
  Q_INVOKABLE [[nodiscard]] static QStringList projectPalette();
  Q_INVOKABLE [[nodiscard]] static QString datesText(const QVariant& start, const QVariant& target);
  Q_INVOKABLE [[nodiscard]] static QStringList toggled(const QVariant& ids, const QString& id);
  Q_INVOKABLE [[nodiscard]] static QString firstName(const QString& name);
  Q_INVOKABLE [[nodiscard]] static QString membersLabel(int members);
  Q_INVOKABLE [[nodiscard]] static QString shownKey(const QString& name, const QString& key);
  Q_INVOKABLE [[nodiscard]] static QString slug(const QString& name);
  Q_INVOKABLE [[nodiscard]] static QString preview(const QString& body);
  Q_INVOKABLE [[nodiscard]] static QString relativeTime(double createdAt);
  Q_INVOKABLE [[nodiscard]] static QString monthDay(double createdAt);
  // Blanks (not line breaks) cut from both ends: the sheet's and the milestone editor's test.
  Q_INVOKABLE [[nodiscard]] static QString trimBlanks(const QString& text);
  Q_INVOKABLE [[nodiscard]] static QString trimmed(const QString& text) { return text.trimmed(); }
  // The project's older updates holding the comment.
  Q_INVOKABLE [[nodiscard]] static QStringList updatesHolding(const QVariant& info,
                                                              const QVariant& commentId);
  // A scaled length: round(x x scale), halves away from zero.
  Q_INVOKABLE [[nodiscard]] static int indent(int depth, double scale);
};

}  // namespace vusk::projects
