/*
 * Keeps the profile texts being typed and saves them without a button. Each keystroke stores the
 * text and restarts that field's timer; when it runs out, a coroutine sends the edit, one request
 * at a time per field, with the newest further edit waiting behind it. The texts are filled from
 * the member record once, so later member changes don't overwrite typing. The display lines are
 * instead worked out from the model's current member on each read.
 */
#include "app/settings/ProfileForm.h"

#include <qcoro/qcorotask.h>

#include "app/kit/Away.h"
#include "app/kit/Days.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"
#include "core/lib.h"
#include "core/people.h"
#include "core/sidebar.h"

namespace vusk::settings {

using namespace std::chrono_literals;

namespace {

constexpr auto profileWait = 600ms;
constexpr auto noStatus = "None set. Clears on its own when you pick a time.";

// Returns a reference into the record, which must outlive its use. The phone case leaves the
// switch so that the function ends in a return for every path.
const std::string& storedValue(const MemberRecord& me, ProfileField field) {
  switch (field) {
    case ProfileField::fullName:
      return me.fullName;
    case ProfileField::name:
      return me.name;
    case ProfileField::phone:
      break;
  }
  return me.phone;
}

}  // namespace

bool worthSaving(ProfileField field, const QString& typed, const MemberRecord* me, bool loaded) {
  if (!loaded || !me) return false;
  // The typed text is compared trimmed: "Ada " against a stored "Ada" is no change and starts no
  // save.
  return kit::trimSpacesAndTabs(typed) != app::qs(storedValue(*me, field));
}

std::optional<ProfileEdit> profileEdit(ProfileField field, const QString& typed) {
  ProfileEdit edit;
  std::string text = app::str(typed);
  switch (field) {
    case ProfileField::fullName:
      edit.fullName = std::move(text);
      break;
    case ProfileField::name:
      // A blank name gives no edit at all, while a blank full name or phone is sent and so can
      // clear the field. The text goes out as typed, untrimmed.
      if (kit::trimSpacesAndTabs(typed).isEmpty()) return std::nullopt;
      edit.name = std::move(text);
      break;
    case ProfileField::phone:
      edit.phone = std::move(text);
      break;
  }
  return edit;
}

QString statusDetail(const kit::Days& days, const MemberRecord* me) {
  if (!me) return QString::fromUtf8(noStatus);
  // An absence takes precedence over a status text, even before it has begun; then both its dates
  // are shown.
  if (const auto& ooo = me->outOfOffice) {
    const QString until = kit::oooUntil(days, *ooo);
    if (ooo->active) return QStringLiteral("Out of office until ") + until + u'.';
    return QStringLiteral("Out of office from ") + kit::dueShort(days, app::qs(ooo->startsOn)) +
           QStringLiteral(" to ") + until + u'.';
  }
  if (me->statusText) return app::qs(*me->statusText);
  return QString::fromUtf8(noStatus);
}

QString zoneLine(const QTimeZone& zone, const QDateTime& now) {
  const QString id = QString::fromUtf8(zone.id());
  // "America/New_York" becomes "New York"; an id without a slash, such as "UTC", is kept whole.
  const QStringList parts = id.split(u'/', Qt::SkipEmptyParts);
  QString city = parts.isEmpty() ? id : parts.last();
  city.replace(u'_', u' ');
  return city + QStringLiteral(" (") + zone.abbreviation(now) +
         QStringLiteral(") \u00B7 from this computer");
}

QString signedInTo(qsizetype workspaces) {
  // 1 gives "1 workspace."; 0 and 2 take the plural.
  return QStringLiteral("Signed in to ") + QString::number(workspaces) +
         QStringLiteral(" workspace") + (workspaces == 1 ? QString() : QStringLiteral("s")) + u'.';
}

QString profileSubtitle(const std::optional<std::string>& workspaceName) {
  return QStringLiteral("How you appear to everyone in ") +
         (workspaceName ? app::qs(*workspaceName) : QStringLiteral("the workspace")) +
         QStringLiteral(". Changes save as you type.");
}

// ---------------------------------------------------------------------------------------------

struct ProfileForm::Saves {
  // Held jointly by the form and the sending coroutine, so a request that ends after the form is
  // destroyed still has valid state to write to.
  bool inFlight = false;
  std::optional<ProfileEdit> waiting;
};

namespace {

// Sends one field's edits in order until none waits: the server applies them as they arrive, so
// a later edit sent beside an earlier one could be overwritten by it.
QCoro::Task<> sendProfileEdits(QPointer<app::SessionCore> model,
                               std::shared_ptr<ProfileForm::Saves> saves, ProfileEdit edit) {
  for (;;) {
    // Tested again on every round, since the model, client or workspace can go away during the
    // wait.
    if (!model || !model->client() || !model->workspaceId()) break;
    auto pending = model->attempt(model->client()->editProfile(
        *model->workspaceId(), edit.fullName, edit.name, edit.phone, std::nullopt, false));
    co_await pending;
    // The result of the request isn't looked at, so a failed edit doesn't hold back the one
    // waiting.
    if (!saves->waiting) break;
    // Empties the slot before sending, so that an edit made during this request can wait in it.
    edit = *std::exchange(saves->waiting, std::nullopt);
  }
  // Nothing suspends between leaving the loop and here, so no edit can slip in unseen. An edit
  // still waiting when the model or workspace went away is dropped.
  saves->inFlight = false;
  saves->waiting.reset();
}

}  // namespace

ProfileForm::ProfileForm(QObject* parent) : QObject(parent) {
  // The index doubles as the field's enum value, so timers, saves and texts must all keep the
  // enum's order.
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    timers_[i].setSingleShot(true);
    // Monotonic: a suspend only delays a save.
    timers_[i].setTimerType(Qt::PreciseTimer);
    timers_[i].setInterval(profileWait);
    connect(&timers_[i], &QTimer::timeout, this, [this, i] { fire(ProfileField(i)); });
    saves_[i] = std::make_shared<Saves>();
  }
}

ProfileForm::~ProfileForm() = default;

app::SessionCore* ProfileForm::app() const { return model_; }

void ProfileForm::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  connect(model, &app::SessionCore::membersChanged, this, &ProfileForm::membersMoved);
  connect(model, &app::SessionCore::sidebarChanged, this, &ProfileForm::recordChanged);
  Q_EMIT appChanged();
  membersMoved();
}

void ProfileForm::membersMoved() {
  const auto me = model_ ? model_->me() : std::nullopt;
  std::optional<std::string> id;
  if (me) id = me->userId;
  if (id != userId_) {
    userId_ = std::move(id);
    load();
  }
  Q_EMIT recordChanged();
}

void ProfileForm::load() {
  // Fills the texts only once; doing it again would replace what the person is typing.
  if (loaded_ || !model_) return;
  const auto me = model_->me();
  if (!me) return;
  texts_ = {app::qs(me->fullName), app::qs(me->name), app::qs(me->phone)};
  loaded_ = true;
  for (auto& t : timers_) t.stop();
  Q_EMIT textsChanged();
}

void ProfileForm::type(ProfileField field, const QString& text) {
  const auto i = std::size_t(field);
  if (texts_[i] == text) return;
  texts_[i] = text;
  Q_EMIT textsChanged();
  const auto me = model_ ? model_->me() : std::nullopt;
  // Starting a running timer restarts it, so the 600 ms count from the last change. Typing the
  // stored value again stops it.
  if (worthSaving(field, text, me ? &*me : nullptr, loaded_))
    timers_[i].start();
  else
    timers_[i].stop();
}

bool ProfileForm::waiting(ProfileField field) const {
  return timers_[std::size_t(field)].isActive();
}

void ProfileForm::fire(ProfileField field) {
  if (!model_ || !model_->client() || !model_->workspaceId()) return;
  auto edit = profileEdit(field, texts_[std::size_t(field)]);
  if (!edit) return;
  auto& saves = saves_[std::size_t(field)];
  // Each edit carries the field's whole text, so only the latest needs to wait: with A in flight,
  // B and then C typed, C replaces B and the server gets A, then C.
  if (saves->inFlight) {
    saves->waiting = std::move(edit);
    return;
  }
  saves->inFlight = true;
  (void)sendProfileEdits(model_, saves, std::move(*edit));
}

void ProfileForm::removePhoto() {
  if (!model_) return;
  model_->fireAndForget([](const VuskClient& c, const std::string& ws) {
    // The same call as for the texts, but with no text given and the last flag set, which is false
    // there.
    return c.editProfile(ws, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
  });
}

void ProfileForm::setStatus() {
  if (model_) model_->setRequest(app::AppRequest{app::AppRequest::SetStatus{}});
}

void ProfileForm::outOfOffice() {
  if (model_) model_->setRequest(app::AppRequest{app::AppRequest::OutOfOffice{}});
}

QString ProfileForm::subtitle() const {
  std::optional<std::string> name;
  if (model_ && model_->sidebar()) name = model_->sidebar()->workspaceName;
  return profileSubtitle(name);
}

QString ProfileForm::avatarName() const {
  const auto me = model_ ? model_->me() : std::nullopt;
  // A question mark stands in while there is no member record.
  return me ? app::qs(me->name) : QStringLiteral("?");
}

QString ProfileForm::avatarId() const {
  const auto me = model_ ? model_->me() : std::nullopt;
  return me ? app::qs(me->avatarId) : QString();
}

bool ProfileForm::canRemove() const { return !avatarId().isEmpty(); }

QString ProfileForm::email() const {
  const auto me = model_ ? model_->me() : std::nullopt;
  return me ? app::qs(me->email) : QString();
}

QString ProfileForm::statusLine() const {
  const auto me = model_ ? model_->me() : std::nullopt;
  return statusDetail(kit::Days::shared(), me ? &*me : nullptr);
}

QString ProfileForm::awayTitle() const {
  const auto me = model_ ? model_->me() : std::nullopt;
  return me && me->outOfOffice ? QStringLiteral("Out of office")
                               : QStringLiteral("Set out of office");
}

QString ProfileForm::zone() const {
  return zoneLine(QTimeZone::systemTimeZone(), kit::Days::shared().now());
}

}  // namespace vusk::settings
