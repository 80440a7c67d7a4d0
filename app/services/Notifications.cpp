/*
 * Decides which messages, inbox items and meeting reminders become desktop notifications, and
 * takes a click on one back to its place in the app. Records pass the stored switch and a check of
 * what is already on screen before they are shown; reminders wait on one timer each. Shown notes
 * are kept by the desktop's id, so that a click can find its destination and a channel's notes can
 * be closed together. Leaving the workspace drops the timers and closes the notes.
 */
#include "app/services/Notifications.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QUuid>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/model/SessionCore.h"
#include "app/platform/DesktopNotifications.h"

namespace vusk::app {

namespace {
constexpr std::string_view kEnabled = "notify.enabled";
constexpr std::string_view kSound = "notify.sound";

void raiseMainWindow(const QString& token) {
  // The compositor lets a window take the focus only with the token of the click.
  if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
  // Only the first visible window without a transient parent is raised, so dialogs that belong to
  // another window are passed over.
  const auto windows = QGuiApplication::topLevelWindows();
  for (QWindow* w : windows) {
    if (!w->isVisible() || w->transientParent() != nullptr) continue;
    w->raise();
    w->requestActivate();
    return;
  }
}
}  // namespace

Notifier::Notifier(QDBusConnection bus)
    : isActive([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }),
      now([] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }),
      activate(raiseMainWindow),
      desktop_(std::make_unique<platform::DesktopNotifications>(std::move(bus))) {
  connect(desktop_.get(), &platform::DesktopNotifications::closed, this,
          [this](uint id) { delivered_.erase(id); });
  connect(desktop_.get(), &platform::DesktopNotifications::clicked, this,
          [this](uint id, const QString& token) {
            const auto it = delivered_.find(id);
            if (it == delivered_.end()) return;  // not one of ours
            // Copied out of the map, so the route still has its information if the entry is erased
            // while it runs.
            const auto info = it->second.info;
            route(info, token);
          });
}

Notifier::~Notifier() = default;

std::shared_ptr<Prefs> Notifier::prefs() const { return model ? model->prefs() : nullptr; }

bool Notifier::flag(std::string_view key) const {
  const auto p = prefs();
  // Without a session or a stored value a switch counts as on. The setters write nothing while
  // there is no session.
  return !p || p->flag(key).value_or(true);
}

bool Notifier::enabled() const { return flag(kEnabled); }
bool Notifier::sound() const { return flag(kSound); }

void Notifier::setEnabled(bool on) {
  if (auto p = prefs()) p->setFlag(kEnabled, on);
}

void Notifier::setSound(bool on) {
  if (auto p = prefs()) p->setFlag(kSound, on);
}

void Notifier::watch() {
  // Callers run this repeatedly, and the mark keeps them from connecting twice. Without a model it
  // stays unset, so a later call can still connect.
  if (watching_ || !model) return;
  watching_ = true;
  connect(model.data(), &SessionCore::workspaceIdChanged, this, [this] {
    if (model && !model->workspaceId()) reset();
  });
}

void Notifier::requestPermission() {
  watch();
  // The desktop protocol has no permission to ask for: asking only marks the run.
  if (asked || !desktop_->available()) return;
  asked = true;
}

bool Notifier::isAllowed() const { return desktop_->available(); }

bool Notifier::turnOn() {
  if (!desktop_->available()) return false;
  setEnabled(true);
  return isAllowed();
}

std::string Notifier::permissionSummary() const {
  return std::string(desktop_->available() ? kAllowed : kUnavailable);
}

void Notifier::sendTest() {
  requestPermission();
  // The test does not consult the enabled switch, so it appears even when notifications are off.
  // Its information is empty, so clicking it leads nowhere.
  show({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(), {}, {}}, "Vusk",
       "Notifications are working.");
}

void Notifier::show(Shown note, const std::string& title, const std::string& body) {
  if (!desktop_->available()) return;
  QPointer<Notifier> self(this);
  // The id comes through a callback that may run after the notifier is gone, hence the guarded
  // pointer. A note is recorded only under a nonzero id.
  desktop_->notify(qs(title), qs(body), sound(), [self, note = std::move(note)](uint id) mutable {
    if (self && id != 0) self->delivered_[id] = std::move(note);
  });
}

void Notifier::deliver(const NotificationRecord& record, SessionCore& m) {
  watch();
  if (!enabled()) return;
  if (record.kind == NotificationKind::inbox) {
    deliverInbox(record, m);
    return;
  }
  const auto& sel = m.selection();
  // While the app is active with this channel selected, a top-level message is not announced. A
  // thread reply still is, unless that very thread is showing.
  if (isActive() && sel && sel->is(Destination::Kind::channel) && sel->id == record.channelId) {
    if (!record.threadParentId) return;
    if (m.showing({Focus::Kind::chatThread, record.threadParentId})) return;
  }
  Shown note{record.messageId, record.channelId, {{"channel", record.channelId}}};
  if (record.threadParentId) note.info["thread"] = *record.threadParentId;
  show(std::move(note), record.title, record.body);
}

void Notifier::deliverInbox(const NotificationRecord& record, SessionCore& m) {
  if (!record.itemId) return;
  const std::string& item = *record.itemId;
  const auto& sel = m.selection();
  // An item is skipped when the active app shows it in the inbox or has it selected as an issue.
  if (isActive() && sel) {
    if (m.showing({Focus::Kind::inboxItem, item})) return;
    if (sel->is(Destination::Kind::issue) && sel->id == item) return;
  }
  show({record.messageId, item, {{"inbox", item}}}, record.title, record.body);
}

std::string Notifier::reminderId(const MeetingReminder& r) {
  // The start time is part of the id, so an event moved to another time gets a new one: event "e1"
  // starting at 1800 gives "starting-e1-1800".
  return "starting-" + r.eventId + "-" + std::to_string(r.startsAt);
}

std::string Notifier::reminderBody(std::int64_t startsAt) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::getDefault();
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  std::string time;
  if (U_SUCCESS(status)) {
    // In ICU's skeleton "j" stands for the locale's own hour style, so five past three in the
    // afternoon reads 3:05 PM in American English and 15:05 in German. If ICU fails, the time
    // stays empty.
    const icu::UnicodeString pattern = generator->getBestPattern(u"jmm", status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_SUCCESS(status)) {
      icu::UnicodeString out;
      format.format(static_cast<UDate>(startsAt) * 1000.0, out);
      out.toUTF8String(time);
    }
  }
  return "Starting in 10 minutes, at " + time;
}

void Notifier::scheduleMeetings(const std::vector<MeetingReminder>& reminders) {
  watch();
  // Switched off counts as an empty list, which cancels the reminders still waiting.
  const std::vector<MeetingReminder> wanted =
      enabled() ? reminders : std::vector<MeetingReminder>{};
  // An unchanged list leaves running timers alone. Reminders that have fired stay in the list, so
  // the same list coming again does not repeat them.
  if (wanted == scheduled) return;
  // Leaving before the new list is stored lets the same list be tried again once the desktop
  // service is there.
  if (!desktop_->available()) return;
  for (const auto& old : scheduled) pending_.erase(reminderId(old));
  scheduled = wanted;
  const double t = now();
  for (const auto& r : wanted) {
    const std::string id = reminderId(r);
    // In seconds, and at least one: a reminder due at 1000 waits 60 when it is 940, and 1 when it
    // is already 1010.
    const double wait = std::max(static_cast<double>(r.fireAt) - t, 1.0);
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::VeryCoarseTimer);
    // Timers take milliseconds in an int; a reminder further off than that fires no sooner.
    timer->setInterval(static_cast<int>(std::min(wait * 1000.0, 2147483647.0)));
    connect(timer.get(), &QTimer::timeout, this, [this, id, r] {
      show({id, {}, {{"event", r.eventId}}}, r.title, reminderBody(r.startsAt));
      pending_.erase(id);
    });
    timer->start();
    pending_[id] = std::move(timer);
  }
}

void Notifier::clear(const std::string& channel) {
  // Forgotten once asked to close, not when the service says it closed: a reset meanwhile would
  // close them again.
  std::erase_if(delivered_, [&](const auto& entry) {
    if (entry.second.thread != channel) return false;
    desktop_->close(entry.first);
    return true;
  });
}

void Notifier::reset() {
  // Destroying the timers stops them. The list is emptied too, or the same reminders arriving
  // later would look already scheduled.
  pending_.clear();
  scheduled.clear();
  for (const auto& [id, note] : delivered_) desktop_->close(id);
  delivered_.clear();
}

void Notifier::route(const std::map<std::string, std::string>& info, const QString& token) {
  const auto get = [&](const char* key) -> std::optional<std::string> {
    const auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    return it->second;
  };
  const auto inbox = get("inbox");
  const auto event = get("event");
  const auto channel = get("channel");
  // Information with no known destination returns before the window is raised, so such a click
  // leaves the app where it was.
  if (!inbox && !event && !channel) return;
  if (activate) activate(token);
  if (!model) return;
  if (inbox) {
    model->setSelection(Destination::inbox());
    model->focus({Focus::Kind::inboxItem, *inbox});
  } else if (event) {
    model->setSelection(Destination::calendar());
    model->focus({Focus::Kind::event, *event});
  } else {
    // The selection closes any open thread, so the thread opens after it.
    model->setSelection(Destination::channel(*channel));
    if (const auto thread = get("thread")) model->focus({Focus::Kind::chatThread, *thread});
  }
}

}  // namespace vusk::app
