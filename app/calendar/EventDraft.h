#pragma once
// One opened event sheet's form: filled once from the context it was asked with, edited by the
// rows, turned into one EventInput on Save. Besides the fields it gives what the rows show: the
// chips' labels, the pickers' tables, the guest chips with their Out tags and the free/busy line.
// The guest checks read the calendar only when the guests, the times or the saved mark change or
// the model reloads; typing reads nothing.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/DatePickers.h"
#include "app/model/KeyedList.h"
#include "app/model/SessionCore.h"
#include "core/calendar.h"

namespace vusk::kit {
class Days;
}

namespace vusk::calendar {

class CalendarState;

// One chip of the guest row.
struct GuestChip {
  QString userId;
  QString name;  // "Someone" without a member record
  bool out = false;

  bool operator==(const GuestChip&) const = default;
};

class EventDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY readyChanged)
  Q_PROPERTY(bool saved READ saved NOTIFY changed)
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
  // The time row.
  Q_PROPERTY(bool allDay READ allDay NOTIFY changed)
  Q_PROPERTY(qint64 start READ start NOTIFY changed)
  Q_PROPERTY(qint64 end READ end NOTIFY changed)
  Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY changed)
  Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
  Q_PROPERTY(QString endLabel READ endLabel NOTIFY changed)
  Q_PROPERTY(QString lengthText READ lengthText NOTIFY changed)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
  Q_PROPERTY(QString lastDayLabel READ lastDayLabel NOTIFY changed)
  // The picker's value: {day, start, end}, the minutes undefined for all day.
  Q_PROPERTY(QVariantMap value READ qmlValue NOTIFY changed)
  // The repeat row.
  Q_PROPERTY(QString repeatRule READ repeatRule NOTIFY changed)
  Q_PROPERTY(QString repeatLabel READ repeatLabel NOTIFY changed)
  Q_PROPERTY(bool repeats READ repeats NOTIFY changed)
  Q_PROPERTY(QString repeatUntil READ repeatUntilText NOTIFY changed)
  Q_PROPERTY(bool untilSet READ untilSet NOTIFY changed)
  Q_PROPERTY(QString untilLabel READ untilLabel NOTIFY changed)
  Q_PROPERTY(QVariantMap repeatTable READ repeatTable NOTIFY changed)
  // The guest row and the free/busy line.
  Q_PROPERTY(QStringList guests READ guestList NOTIFY changed)
  Q_PROPERTY(QVariant organiser READ organiser NOTIFY changed)
  Q_PROPERTY(QObject* guestChips READ guestChips CONSTANT)
  Q_PROPERTY(QVariantMap guestTable READ guestTable NOTIFY changed)
  Q_PROPERTY(bool lineShown READ lineShown NOTIFY lineChanged)
  Q_PROPERTY(bool lineBusy READ lineBusy NOTIFY lineChanged)
  Q_PROPERTY(QString lineText READ lineText NOTIFY lineChanged)
  // The calendar row.
  Q_PROPERTY(QString calendar READ calendar NOTIFY changed)
  Q_PROPERTY(bool mine READ mine NOTIFY changed)
  Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
  Q_PROPERTY(QString ownerLabel READ ownerLabel NOTIFY changed)
  Q_PROPERTY(QString calendarLabel READ calendarLabel NOTIFY changed)
  Q_PROPERTY(QVariantMap calendarTable READ calendarTable NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool outOfOffice READ outOfOffice NOTIFY changed)
  Q_PROPERTY(QString showAs READ showAs NOTIFY changed)
  Q_PROPERTY(QString showAsLabel READ showAsLabel NOTIFY changed)
  Q_PROPERTY(QVariantMap showAsTable READ showAsTable NOTIFY changed)
  // The link row.
  Q_PROPERTY(bool channelSet READ channelSet NOTIFY changed)
  Q_PROPERTY(QString channelName READ channelName NOTIFY changed)
  Q_PROPERTY(QVariantMap channelTable READ channelTable NOTIFY changed)
  Q_PROPERTY(QVariant projectChip READ projectChip NOTIFY changed)
  Q_PROPERTY(QVariantMap projectTable READ projectTable NOTIFY changed)

 public:
  using OptText = std::optional<std::string>;
  using Value = kit::DateTimePickerLogic::Value;

  explicit EventDraft(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  // Fills the form from the context; once per sheet.
  void load(const app::EventContext& context);
  // The same from the sheet's request item: the pending request of that context id, else the
  // item's own start, end, all-day and guests.
  Q_INVOKABLE void load(const QVariant& item);

  [[nodiscard]] const QString& title() const { return title_; }
  void setTitle(const QString& t);
  [[nodiscard]] const QString& notes() const { return notes_; }
  void setNotes(const QString& t);
  [[nodiscard]] bool ready() const;
  [[nodiscard]] bool saving() const { return saving_; }
  [[nodiscard]] bool saved() const { return saved_; }
  [[nodiscard]] bool editing() const { return bool(editing_); }
  [[nodiscard]] QString heading() const;
  [[nodiscard]] bool canDelete() const { return editing_ && editing_->canEdit; }

  [[nodiscard]] bool allDay() const { return allDay_; }
  [[nodiscard]] qint64 start() const { return start_; }
  [[nodiscard]] qint64 end() const { return end_; }
  [[nodiscard]] QString dateLabel() const;
  [[nodiscard]] QString startLabel() const;
  [[nodiscard]] QString endLabel() const;
  // A timed event's length ("30 min", "1 hr 45 min"); an all-day one's "All day" or "3 days".
  [[nodiscard]] QString lengthText() const;
  [[nodiscard]] QString allDayLength() const;
  [[nodiscard]] QString lastDay() const;
  [[nodiscard]] QString lastDayLabel() const;
  [[nodiscard]] Value value() const;
  [[nodiscard]] QVariantMap qmlValue() const;
  // A picked value; the wall times land on the clock of the day, whatever its clock change.
  void apply(const Value& v);
  Q_INVOKABLE void apply(const QString& day, const QVariant& start, const QVariant& end);
  // Ends the all-day event on that day, or on its first day when the day comes before it.
  Q_INVOKABLE void pickLastDay(const QString& day);

  [[nodiscard]] QString repeatRule() const { return repeatRule_; }
  [[nodiscard]] std::vector<std::pair<QString, QString>> repeatOptions() const;
  [[nodiscard]] QString repeatLabel() const;
  [[nodiscard]] bool repeats() const { return repeatRule_ != QStringLiteral("none"); }
  [[nodiscard]] QString repeatUntilText() const { return repeatUntil_.value_or(QString()); }
  [[nodiscard]] bool untilSet() const { return repeatUntil_.has_value(); }
  [[nodiscard]] QString untilLabel() const;
  [[nodiscard]] QVariantMap repeatTable() const;
  Q_INVOKABLE void pickRepeat(const QString& id);
  // An empty day clears the last day.
  Q_INVOKABLE void pickUntil(const QString& day);

  [[nodiscard]] const std::vector<std::string>& guests() const { return guests_; }
  [[nodiscard]] QStringList guestList() const;
  [[nodiscard]] QVariant organiser() const;
  [[nodiscard]] app::KeyedList* guestChips() const { return chips_.get(); }
  [[nodiscard]] const std::vector<GuestChip>& chips() const { return chipRows_; }
  [[nodiscard]] QVariantMap guestTable() const;
  [[nodiscard]] bool lineShown() const { return line_.has_value(); }
  [[nodiscard]] bool lineBusy() const { return line_ && !busyNames_.empty(); }
  [[nodiscard]] QString lineText() const { return line_.value_or(QString()); }
  // The sentence for these busy guests' names among the sheet's guests.
  [[nodiscard]] QString busyText(const std::vector<QString>& names) const;
  // Adds the member, or removes every entry of one already a guest.
  Q_INVOKABLE void toggleGuest(const QString& id);
  Q_INVOKABLE void removeGuest(const QString& id);

  [[nodiscard]] QString calendar() const { return calendar_; }
  [[nodiscard]] bool mine() const;
  [[nodiscard]] QString workspaceName() const;
  [[nodiscard]] QString ownerLabel() const;
  [[nodiscard]] QString calendarLabel() const;
  [[nodiscard]] QVariantMap calendarTable() const;
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] bool outOfOffice() const { return outOfOffice_; }
  [[nodiscard]] QString showAs() const;
  [[nodiscard]] QString showAsLabel() const;
  [[nodiscard]] QVariantMap showAsTable() const;
  Q_INVOKABLE void pickCalendar(const QString& id);
  Q_INVOKABLE void pickShowAs(const QString& id);

  [[nodiscard]] bool channelSet() const { return channel_.has_value(); }
  [[nodiscard]] QString channelName() const;
  [[nodiscard]] QVariantMap channelTable() const;
  [[nodiscard]] QVariant projectChip() const;
  [[nodiscard]] QVariantMap projectTable() const;
  [[nodiscard]] QVariant channel() const;
  [[nodiscard]] QVariant project() const;
  // "none" unlinks.
  Q_INVOKABLE void pickChannel(const QString& id);
  Q_INVOKABLE void pickProject(const QString& id);

  // The event as Save sends it now.
  [[nodiscard]] EventInput input() const;
  // Starts the save unless one runs or the form is not ready.
  Q_INVOKABLE void save();
  // Closes the sheet, then deletes the edited event; nothing for a new one.
  Q_INVOKABLE void remove();

 Q_SIGNALS:
  void appChanged();
  void titleChanged();
  void notesChanged();
  void readyChanged();
  void changed();
  void lineChanged();
  // Close this sheet.
  void dismiss();
  void focusTitle();

 private:
  static QCoro::Task<> runSave(QPointer<EventDraft> draft, QPointer<app::SessionCore> model,
                               EventInput input, OptText editing, QDate day, std::string requestId);
  [[nodiscard]] CalendarState* state() const;
  [[nodiscard]] const kit::Days& days() const;
  [[nodiscard]] QDateTime instant(qint64 s) const;
  [[nodiscard]] QDate startDay() const;
  [[nodiscard]] std::optional<std::string> organiserId() const;
  [[nodiscard]] std::vector<ProjectChoice> projectChoices() const;
  void setSaving(bool on);
  void settle();
  void edited();
  // The guest chips, their Out tags and the free/busy line, with one calendar read.
  void checkGuests();

  QPointer<app::SessionCore> model_;
  std::string requestId_;
  std::shared_ptr<const CalendarItem> editing_;
  QString title_;
  QString notes_;
  qint64 start_ = 0;
  qint64 end_ = 0;
  bool allDay_ = false;
  std::vector<std::string> guests_;
  QString calendar_ = QStringLiteral("mine");
  bool busy_ = true;
  bool outOfOffice_ = false;
  QString repeatRule_ = QStringLiteral("none");
  std::optional<QString> repeatUntil_;
  std::optional<std::string> channel_;
  std::optional<std::string> project_;
  bool saving_ = false;
  bool saved_ = false;
  bool wasReady_ = false;

  std::unique_ptr<app::KeyedList> chips_;
  std::vector<GuestChip> chipRows_;
  std::optional<QString> line_;
  std::vector<QString> busyNames_;
};

}  // namespace vusk::calendar

template <>
struct vusk::app::RowTraits<vusk::calendar::GuestChip> {
  static QString key(const vusk::calendar::GuestChip& r, std::size_t) { return r.userId; }
  static std::span<const RowRole<vusk::calendar::GuestChip>> roles();
};
