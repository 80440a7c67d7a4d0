#pragma once
// The statuses and labels page: the statuses in their five groups, the labels with their use
// counts, the drag that reorders a group, the label's deletion, and the status and label editors
// with the status's deletion. The rules are free functions, so tests check them without a page.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "core/admin.h"

namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::settings {

struct StatusGroup {
  StateKindRecord kind;
  const char* title;
};
// The groups in the order the page and the group control show them.
inline constexpr std::array<StatusGroup, 5> statusGroups{{
    {StateKindRecord::backlog, "Backlog"},
    {StateKindRecord::unstarted, "Unstarted"},
    {StateKindRecord::started, "Started"},
    {StateKindRecord::completed, "Completed"},
    {StateKindRecord::canceled, "Canceled"},
}};

// The eight colours the editors offer, as stored when picked.
inline constexpr std::array<const char*, 8> settingColors{
    "#9CA3AF", "#6B7280", "#D9822B", "#30A46C", "#3E63DD", "#8E5BD0", "#E5484D", "#C2477A"};

// One line of the status list: a group's band, or a status.
struct StatusLine {
  bool band = false;
  QString title{};  // a band's
  StatusSettingRecord status{};
  bool operator==(const StatusLine&) const = default;
};

// One row of the page's long list, under its title: a group's band, a status, the labels'
// heading, the line saying there are none, or a label. `upper` and `lower` mark the rows that
// open and close a card (the statuses' or the labels').
struct StatusesRow {
  enum class Kind : std::uint8_t { band, status, labelsHeading, noLabels, label };
  Kind kind = Kind::status;
  QString title{};  // a band's
  StatusSettingRecord status{};
  LabelSettingRecord label{};
  bool upper = false;
  bool lower = false;
  bool operator==(const StatusesRow&) const = default;
};

namespace StatusRules {
// The bands and rows, group by group in table order; a group without statuses shows nothing.
[[nodiscard]] std::vector<StatusLine> lines(const std::vector<StatusSettingRecord>& statuses);
// The page's rows: the status lines in their card, the labels' heading, then the labels in theirs
// (the line saying there are none when there are none).
[[nodiscard]] std::vector<StatusesRow> rows(const std::vector<StatusSettingRecord>& statuses,
                                            const std::vector<LabelSettingRecord>& labels);
// Drops `id` onto `target` within its group: reorders `statuses` and gives the new position, or
// none when the drop changes nothing (onto itself, an unknown id, another group).
[[nodiscard]] std::optional<double> move(std::vector<StatusSettingRecord>& statuses,
                                         const std::string& id, const StatusSettingRecord& target);
// "1 task", else the number and " tasks".
[[nodiscard]] QString taskCount(std::int64_t n);
[[nodiscard]] QString labelDeleteTitle(const QString& name);
[[nodiscard]] QString labelDeleteMessage(std::int64_t tasks);
// The deletion's receiver: the topmost other status of the group, else the next by position,
// else the first; empty when there is no other status.
[[nodiscard]] std::string defaultReceiver(const StatusSettingRecord& status,
                                          const std::vector<StatusSettingRecord>& others);
[[nodiscard]] QString deleteTitle(const QString& name);
[[nodiscard]] QString noTasksText(const QString& name);
[[nodiscard]] QString moveLabel(std::int64_t tasks);
// The name a save sends: tabs and Unicode spaces trimmed at both ends, line breaks kept.
[[nodiscard]] QString trimmedName(const QString& typed);

// What an edit of a status sends: each value only where it differs from the record.
struct StatusUpdate {
  std::optional<std::string> name{}, color{}, description{};
  std::optional<StateKindRecord> kind{};
  bool operator==(const StatusUpdate&) const = default;
};
[[nodiscard]] StatusUpdate statusUpdate(const StatusSettingRecord& was, const QString& name,
                                        StateKindRecord kind, const QString& color,
                                        const QString& description);
struct LabelUpdate {
  std::optional<std::string> name{}, color{}, description{};
  bool operator==(const LabelUpdate&) const = default;
};
[[nodiscard]] LabelUpdate labelUpdate(const LabelSettingRecord& was, const QString& name,
                                      const QString& color, const QString& description);
// The palette entry a colour text rings, case ignored; -1 for none.
[[nodiscard]] int colorIndex(const QString& color);
}  // namespace StatusRules

class StatusesPage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(vusk::app::KeyedList* rows READ rows CONSTANT)
  Q_PROPERTY(QString dropTarget READ dropTarget NOTIFY dropTargetChanged)
  Q_PROPERTY(QVariantList groups READ groups CONSTANT)
  Q_PROPERTY(QStringList colors READ colors CONSTANT)

 public:
  explicit StatusesPage(QObject* parent = nullptr);
  ~StatusesPage() override;

  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  // Every row under the page's title, as the settings list makes them: only those on screen.
  [[nodiscard]] app::KeyedList* rows() const { return rows_.get(); }
  [[nodiscard]] QString dropTarget() const { return dropTarget_; }
  [[nodiscard]] static QVariantList groups();
  [[nodiscard]] static QStringList colors();
  [[nodiscard]] const std::vector<StatusSettingRecord>& statuses() const { return statuses_; }
  [[nodiscard]] const std::vector<LabelSettingRecord>& labelRecords() const { return labelRecs_; }

  // Reads both lists from the cache; while moves are still going out it waits for the last.
  Q_INVOKABLE void load();
  // Shows the lists as read.
  void show(std::vector<StatusSettingRecord> statuses, std::vector<LabelSettingRecord> labels);
  // A drag entered or left a status row.
  Q_INVOKABLE void enter(const QString& id);
  Q_INVOKABLE void leave(const QString& id);
  // A drop of `id` (a dragged status or any text) onto the row of `targetId`.
  Q_INVOKABLE void move(const QString& id, const QString& targetId);
  // Confirmed: deletes the label, then reads again.
  Q_INVOKABLE void deleteLabel(const QString& id);
  [[nodiscard]] const StatusSettingRecord* status(const std::string& id) const;
  [[nodiscard]] const LabelSettingRecord* label(const std::string& id) const;

  Q_INVOKABLE [[nodiscard]] static QString taskCount(qint64 n) { return StatusRules::taskCount(n); }
  Q_INVOKABLE [[nodiscard]] static QString labelDeleteTitle(const QString& name) {
    return StatusRules::labelDeleteTitle(name);
  }
  Q_INVOKABLE [[nodiscard]] static QString labelDeleteMessage(qint64 tasks) {
    return StatusRules::labelDeleteMessage(tasks);
  }

  // The moves of the page's statuses, sent one after another.
  struct Moves;

 Q_SIGNALS:
  void appChanged();
  void dropTargetChanged();

 private:
  void show();
  void setDropTarget(const QString& id);
  QPointer<app::SessionCore> model_;
  std::unique_ptr<QObject> watch_;
  std::unique_ptr<app::KeyedList> rows_;
  std::vector<StatusSettingRecord> statuses_;
  std::vector<LabelSettingRecord> labelRecs_;
  QString dropTarget_;
  std::shared_ptr<Moves> moves_;
};

// What both editors type: the name, the colour and the description.
class EditorTexts : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY valuesChanged)
  Q_PROPERTY(QString color READ color WRITE setColor NOTIFY valuesChanged)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY valuesChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY valuesChanged)

 public:
  EditorTexts(QString color, QObject* parent) : QObject(parent), color_(std::move(color)) {}
  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& v) { set(name_, v); }
  [[nodiscard]] QString color() const { return color_; }
  void setColor(const QString& v) { set(color_, v); }
  [[nodiscard]] QString description() const { return description_; }
  void setDescription(const QString& v) { set(description_, v); }
  // A name that is not blank once trimmed.
  [[nodiscard]] bool canSubmit() const;

 Q_SIGNALS:
  void valuesChanged();

 protected:
  void take(const std::string& name, const std::string& color, const std::string& description);
  QString name_, color_, description_;

 private:
  void set(QString& field, const QString& v) {
    if (field == v) return;
    field = v;
    Q_EMIT valuesChanged();
  }
};

// The status editor: a new status, or the one named by `statusId` as the page read it.
class StatusEditor : public vusk::settings::EditorTexts {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::settings::StatusesPage* page MEMBER page_ NOTIFY openedChanged)
  Q_PROPERTY(QString statusId MEMBER statusId_ NOTIFY openedChanged)
  Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY valuesChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY openedChanged)
  Q_PROPERTY(bool groupLocked READ groupLocked NOTIFY openedChanged)
  Q_PROPERTY(QString title READ title NOTIFY openedChanged)
  Q_PROPERTY(QString action READ action NOTIFY openedChanged)
  Q_PROPERTY(QVariantMap preview READ preview NOTIFY valuesChanged)

 public:
  explicit StatusEditor(QObject* parent = nullptr);
  // Copies the record in (none: a new status in Started, "#D9822B").
  Q_INVOKABLE void open();
  void open(StatusesPage* page, const std::optional<StatusSettingRecord>& record);

  [[nodiscard]] int kind() const { return int(kind_); }
  void setKind(int v);
  [[nodiscard]] bool editing() const { return record_.has_value(); }
  [[nodiscard]] bool groupLocked() const { return record_ && record_->lastInGroup; }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString action() const;
  [[nodiscard]] QVariantMap preview() const;
  // The update an edit sends now (an edited status only).
  [[nodiscard]] StatusRules::StatusUpdate update() const;

  // Sends the create or the update, then the page reads again; false (nothing sent) for a blank
  // name. The caller closes the modal first.
  Q_INVOKABLE bool save();

 Q_SIGNALS:
  void openedChanged();

 private:
  QPointer<StatusesPage> page_;
  QString statusId_;
  std::optional<StatusSettingRecord> record_;
  StateKindRecord kind_ = StateKindRecord::started;
};

// The label editor, as the status editor without a group.
class LabelEditor : public vusk::settings::EditorTexts {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::settings::StatusesPage* page MEMBER page_ NOTIFY openedChanged)
  Q_PROPERTY(QString labelId MEMBER labelId_ NOTIFY openedChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY openedChanged)
  Q_PROPERTY(QString title READ title NOTIFY openedChanged)
  Q_PROPERTY(QString action READ action NOTIFY openedChanged)

 public:
  explicit LabelEditor(QObject* parent = nullptr);
  Q_INVOKABLE void open();
  void open(StatusesPage* page, const std::optional<LabelSettingRecord>& record);

  [[nodiscard]] bool editing() const { return record_.has_value(); }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString action() const;
  [[nodiscard]] StatusRules::LabelUpdate update() const;
  Q_INVOKABLE bool save();

 Q_SIGNALS:
  void openedChanged();

 private:
  QPointer<StatusesPage> page_;
  QString labelId_;
  std::optional<LabelSettingRecord> record_;
};

// The deletion of a status: where its tasks move (every other status of the page, in order).
class StatusDeletion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::settings::StatusesPage* page MEMBER page_ NOTIFY openedChanged)
  Q_PROPERTY(QString statusId MEMBER statusId_ NOTIFY openedChanged)
  Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(QVariantList others READ others NOTIFY openedChanged)
  Q_PROPERTY(QVariantMap chosen READ chosen NOTIFY targetChanged)
  Q_PROPERTY(bool hasChosen READ hasChosen NOTIFY targetChanged)
  Q_PROPERTY(QString chosenName READ chosenName NOTIFY targetChanged)
  Q_PROPERTY(int tasks READ tasks NOTIFY openedChanged)
  Q_PROPERTY(QString title READ title NOTIFY openedChanged)
  Q_PROPERTY(QString noTasksText READ noTasksText NOTIFY openedChanged)
  Q_PROPERTY(QString moveLabel READ moveLabel NOTIFY openedChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY targetChanged)

 public:
  explicit StatusDeletion(QObject* parent = nullptr);
  Q_INVOKABLE void open();
  void open(StatusesPage* page, const StatusSettingRecord& status,
            std::vector<StatusSettingRecord> others);

  [[nodiscard]] QString target() const { return target_; }
  void setTarget(const QString& id);
  [[nodiscard]] QVariantList others() const;
  // The receiver's icon record and name; empty while none is chosen.
  [[nodiscard]] QVariantMap chosen() const;
  [[nodiscard]] bool hasChosen() const { return receiver() != nullptr; }
  [[nodiscard]] QString chosenName() const;
  [[nodiscard]] int tasks() const { return static_cast<int>(status_.tasks); }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString noTasksText() const;
  [[nodiscard]] QString moveLabel() const { return StatusRules::moveLabel(status_.tasks); }
  [[nodiscard]] bool canSubmit() const { return !target_.isEmpty(); }
  Q_INVOKABLE bool remove();

 Q_SIGNALS:
  void openedChanged();
  void targetChanged();

 private:
  [[nodiscard]] const StatusSettingRecord* receiver() const;

  QPointer<StatusesPage> page_;
  QString statusId_;
  StatusSettingRecord status_;
  std::vector<StatusSettingRecord> others_;
  QString target_;
};

}  // namespace vusk::settings

template <>
struct vusk::app::RowTraits<vusk::settings::StatusesRow> {
  // A status and a label may share an id: each kind keys its rows apart.
  static KeyRef key(const settings::StatusesRow& r, std::size_t);
  static std::span<const RowRole<settings::StatusesRow>> roles();
};
