#pragma once
// What the event card shows of one item: the current copy of the item it was opened for (the
// opened copy once the item left the loaded range), its title, source line and sections by kind,
// the join-call button over the running calls, the guests' answers, links and notes, and the
// card's actions. The card closes itself before every action but answering.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "core/calendar.h"
#include "core/calls.h"

namespace vusk::app {
class SessionCore;
}

namespace vusk::calendar {

class CalendarState;

// "2 yes, 1 no, 3 waiting": the guests' answers counted; empty without any.
[[nodiscard]] QString answerSummary(const std::vector<CalendarGuest>& guests);

class EventCardLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant opened READ opened WRITE setOpened NOTIFY changed)
  Q_PROPERTY(QVariant item READ currentItem NOTIFY changed)
  Q_PROPERTY(QString kind READ kind NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QColor swatch READ swatch NOTIFY changed)
  Q_PROPERTY(QString when READ when NOTIFY changed)
  Q_PROPERTY(QString source READ source NOTIFY changed)
  Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY changed)
  Q_PROPERTY(QString deleteText READ deleteText NOTIFY changed)
  Q_PROPERTY(bool showsJoin READ showsJoin NOTIFY changed)
  Q_PROPERTY(bool callRunning READ callRunning NOTIFY changed)
  Q_PROPERTY(QString joinText READ joinText NOTIFY changed)
  Q_PROPERTY(QString joinCount READ joinCount NOTIFY changed)
  Q_PROPERTY(bool showsDetails READ showsDetails NOTIFY changed)
  Q_PROPERTY(bool showsGuests READ showsGuests NOTIFY changed)
  Q_PROPERTY(QString guestCount READ guestCount NOTIFY changed)
  Q_PROPERTY(QString summary READ summary NOTIFY changed)
  Q_PROPERTY(QVariantList avatars READ avatars NOTIFY changed)
  Q_PROPERTY(bool showsChannel READ showsChannel NOTIFY changed)
  Q_PROPERTY(QString channelName READ channelName NOTIFY changed)
  Q_PROPERTY(bool showsProjectLink READ showsProjectLink NOTIFY changed)
  Q_PROPERTY(QString projectName READ projectName NOTIFY changed)
  Q_PROPERTY(QString projectColor READ projectColor NOTIFY changed)
  Q_PROPERTY(QString notes READ notes NOTIFY changed)
  Q_PROPERTY(bool showsTask READ showsTask NOTIFY changed)
  Q_PROPERTY(QString identifier READ identifier NOTIFY changed)
  Q_PROPERTY(bool showsProject READ showsProject NOTIFY changed)
  Q_PROPERTY(bool showsAnswer READ showsAnswer NOTIFY changed)
  Q_PROPERTY(QString answer READ answer NOTIFY changed)

 public:
  explicit EventCardLogic(QObject* parent = nullptr);
  EventCardLogic(app::SessionCore* model, QObject* parent);

  [[nodiscard]] QVariant opened() const;
  void setOpened(const QVariant& item);
  void open(CalendarItem item);
  // The loaded copy of the opened item, else the opened one.
  [[nodiscard]] const CalendarItem& item() const;
  [[nodiscard]] QVariant currentItem() const;

  [[nodiscard]] QString kind() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] QColor swatch() const;
  [[nodiscard]] QString when() const;
  // Empty for no source line.
  [[nodiscard]] QString source() const;
  [[nodiscard]] bool hasMenu() const;
  [[nodiscard]] QString deleteText() const;
  [[nodiscard]] bool showsJoin() const;
  [[nodiscard]] bool callRunning() const { return meeting().has_value(); }
  [[nodiscard]] QString joinText() const;
  [[nodiscard]] QString joinCount() const;
  [[nodiscard]] bool showsDetails() const;
  [[nodiscard]] bool showsGuests() const;
  [[nodiscard]] QString guestCount() const;
  [[nodiscard]] QString summary() const;
  // The first five guests: userId, name, faded, tip.
  [[nodiscard]] QVariantList avatars() const;
  [[nodiscard]] bool showsChannel() const;
  [[nodiscard]] QString channelName() const;
  [[nodiscard]] bool showsProjectLink() const;
  [[nodiscard]] QString projectName() const;
  [[nodiscard]] QString projectColor() const;
  [[nodiscard]] QString notes() const;
  [[nodiscard]] bool showsTask() const;
  [[nodiscard]] QString identifier() const;
  [[nodiscard]] bool showsProject() const;
  [[nodiscard]] bool showsAnswer() const;
  // The person's answer as a guest, empty while unanswered.
  [[nodiscard]] QString answer() const;

  // The card's actions; the card has closed itself first.
  Q_INVOKABLE void edit();
  Q_INVOKABLE void remove();
  Q_INVOKABLE void join();
  Q_INVOKABLE void openTask();
  Q_INVOKABLE void openProject();
  Q_INVOKABLE void openChannel();
  // The card stays open: the marked answer follows the reloaded item.
  Q_INVOKABLE void respond(const QString& response);

 Q_SIGNALS:
  void changed();

 private:
  [[nodiscard]] CalendarState* state() const;
  [[nodiscard]] std::optional<CallInfo> meeting() const;
  [[nodiscard]] const CalendarGuest* me() const;
  void follow();

  QPointer<app::SessionCore> model_;
  CalendarItem opened_;
  bool hasOpened_ = false;
};

}  // namespace vusk::calendar
