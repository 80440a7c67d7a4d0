// The app's own links, the steps into and out of onboarding, and the person's profile actions.

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>

#include "app/model/AppModel.h"
#include "app/model/OnMain.h"
#include "core/lib.h"
#include "core/onboarding.h"

namespace vusk::app {

namespace {

// An e-mail start older than this takes no sign-in link: the server's own limit.
constexpr std::int64_t kEmailStartLife = 15 * 60;

// Shown for any sign-in link that handle refuses, whether the person is signed in already, never
// asked, asked another server or waited too long.
constexpr std::string_view kUnaskedLink =
    "That sign-in link wasn't asked for here. Enter your email to get a new one.";

}  // namespace

std::string AppModel::failureText(const CoreError& error) { return error.text(); }

// Takes the time from env_.now when one is set, so the age check on e-mail starts can run against
// a supplied clock.
std::int64_t AppModel::nowSeconds() const {
  return env_.now ? env_.now() : QDateTime::currentSecsSinceEpoch();
}

// Replaces any earlier start, so the age in handle counts from the latest request. The server
// address is kept with the time because a start made on one server must not admit a link once the
// address has changed.
void AppModel::noteEmailStart() { emailStart_ = EmailStart{m_serverURL, nowSeconds()}; }

// Tries the routes in order and stops at the first that fits. A route that needs an id but has
// none falls through, as does a sign-in link without a token, and the text is tried last as a join
// link. A link that fits nothing is ignored without an error.
void AppModel::handle(std::string_view linkText) {
  const signin::Link link = signin::parseLink(linkText);
  const auto id = link.id();

  if (link.hasRoute("sign-in")) {
    // For a start noted at 1000, a link opened at 1900 is still taken and one at 1901 is refused.
    // A clock set back to 990 is refused too, since the start would then lie in the future.
    if (auto token = link.value("token")) {
      // A link signs in only while signed out, and only the one this app asked this server for
      // within its life; anything else would switch accounts behind the person's back.
      const bool asked = emailStart_ && emailStart_->server == m_serverURL &&
                         nowSeconds() - emailStart_->at <= kEmailStartLife &&
                         nowSeconds() >= emailStart_->at;
      if (m_session || !asked) {
        setErrorMessage(std::string(kUnaskedLink));
        return;
      }
      // The start is used up before the sign-in begins, so one request admits one link and opening
      // a second gives the unasked note, even if this sign-in fails.
      emailStart_.reset();
      (void)signInWithLink(std::move(*token));
      return;
    }
  }
  if (link.hasRoute("page") && id) {
    focus({Focus::Kind::pageThread, link.value("comment")});
    openRef("page", *id);
    return;
  }
  // Both routes share a branch because their comments take the same kind of focus; link.host then
  // serves as the kind by which openRef tells a task from a project.
  if ((link.hasRoute("task") || link.hasRoute("project")) && id) {
    focus({Focus::Kind::taskComment, link.value("comment")});
    openRef(link.host, *id);
    return;
  }
  if (link.hasRoute("channel") && id) {
    setSelection(Destination::channel(*id));
    if (auto thread = link.value("thread")) focus({Focus::Kind::chatThread, std::move(thread)});
    return;
  }
  if (link.hasRoute("inbox")) {
    // An open settings page is closed along with the move to the inbox. The event branch does the
    // same, while the page, task and channel branches leave it to the selection.
    if (m_settingsPage) setSettingsPage(std::nullopt);
    setSelection(Destination::inbox());
    if (id) focus({Focus::Kind::inboxItem, id});
    return;
  }
  if (link.hasRoute("event") && id) {
    if (m_settingsPage) setSettingsPage(std::nullopt);
    setSelection(Destination::calendar());
    focus({Focus::Kind::event, id});
    return;
  }
  if (link.hasRoute("settings")) {
    const std::string page = id.value_or(std::string());
    // A page name that fromText can't match opens the notifications page instead of failing.
    setSettingsPage(fromText<SettingsPage>(page).value_or(SettingsPage::notifications));
    return;
  }
  if (link.hasRoute("person") && id) {
    openRef("person", *id);
    return;
  }
  if (link.hasRoute("call")) {
    openCallLink(link);
    return;
  }
  // The code is only stored here, not redeemed. Clearing the route takes the app off any
  // onboarding step it was on, so that step doesn't stay set beside the pending code.
  if (auto code = joinCodeFromLink(link.text)) {
    setPendingJoinCode(std::move(code));
    if (m_route) setRoute(std::nullopt);
  }
}

// Turns a kind and an id into a selection. A person is the exception: it sets a focus and leaves
// the selection as it was. An unknown kind does nothing.
void AppModel::openRef(std::string_view kind, const std::string& id) {
  if (kind == "page")
    setSelection(Destination::page(id));
  else if (kind == "task")
    setSelection(Destination::issue(id));
  else if (kind == "project")
    setSelection(Destination::project(id));
  else if (kind == "channel")
    setSelection(Destination::channel(id));
  else if (kind == "person")
    focus({Focus::Kind::person, id});
}

void AppModel::openCallLink(const signin::Link&) {}

// The token is taken by value because the caller drops the task at once and the coroutine's frame
// must own what it uses after that.
QCoro::Task<> AppModel::signInWithLink(std::string token) {
  QPointer<AppModel> self(this);
  setErrorMessage(std::nullopt);
  auto client = freshClient();
  if (!client) {
    setErrorMessage(failureText(client.error()));
    co_return;
  }
  // The client is a fresh one rather than m_client, and it stays in this frame until the call has
  // finished.
  auto pending = attempt((*client)->emailSignInLink(std::move(token)), &failureText);
  auto result = co_await pending;
  if (self && result) self->open(*result);
}

// The common end of joining, accepting and restoring. The pending code and the route go first,
// then the client's saved session replaces the current one, so that select runs against a session
// read after the workspace was entered.
void AppModel::entered(const std::string& workspaceId) {
  setPendingJoinCode(std::nullopt);
  if (m_route) setRoute(std::nullopt);
  if (m_client)
    if (auto saved = m_client->savedSession()) setSession(std::move(saved));
  select(workspaceId);
}

// Someone who already has a workspace goes back to it with no route; someone without one has
// nothing to go back to and lands on the picker.
void AppModel::cancelOnboarding() {
  setPendingJoinCode(std::nullopt);
  const std::optional<OnboardingRoute> next =
      m_workspaceId ? std::nullopt : std::optional(OnboardingRoute::pick);
  // Skips the setter when the route is already right, such as when the picker itself is cancelled
  // without a workspace.
  if (m_route != next) setRoute(next);
}

// Returns a copy, so the record stays valid after setSession replaces the session it came from.
std::optional<SetupRecord> AppModel::setup(const std::string& workspaceId) const {
  if (!m_session) return std::nullopt;
  for (const auto& s : m_session->setups)
    if (s.workspaceId == workspaceId) return s;
  return std::nullopt;
}

// Sends the whole setup state, built from the stored record plus the changes asked for. Returns
// true once the server has taken it and this model is still alive.
QCoro::Task<bool> AppModel::saveSetup(std::string workspaceId, std::optional<std::int64_t> step,
                                      OptText skip, OptText done, std::optional<bool> dismissed) {
  if (!m_client) co_return false;
  // A copy of the pointer keeps the client alive across the wait, even if m_client is replaced
  // meanwhile.
  const ClientPtr client = m_client;
  const auto record = setup(workspaceId);
  std::vector<std::string> skipped = record ? record->skipped : std::vector<std::string>{};
  // A step is listed as skipped once at most. With skipped {a}, skip b and done a, the list sent
  // is {b}; a step given as both skip and done ends up off the list.
  if (skip && std::find(skipped.begin(), skipped.end(), *skip) == skipped.end())
    skipped.push_back(*skip);
  if (done) std::erase(skipped, *done);
  std::optional<std::uint8_t> sent;
  // Clamped before narrowing, because a plain cast would wrap: 300 is sent as 255 rather than 44,
  // and -1 as 0 rather than 255.
  if (step) sent = static_cast<std::uint8_t>(std::clamp<std::int64_t>(*step, 0, 255));
  // Left out, the flag keeps its stored value, so a change of step alone doesn't bring back a
  // setup that was dismissed.
  const bool dismissedSent = dismissed.value_or(record ? record->dismissed : false);
  QPointer<AppModel> self(this);
  auto pending =
      attempt(client->setSetup(workspaceId, sent, std::move(skipped), dismissedSent), &failureText);
  const auto result = co_await pending;
  if (!self || !result) co_return false;
  if (auto saved = client->savedSession()) self->setSession(std::move(saved));
  co_return true;
}

QCoro::Task<> AppModel::finishSetup(std::string workspaceId, OptText skip) {
  const auto first = setup(workspaceId);
  // The landing is read before the request, because setSession below replaces the session it is
  // stored in.
  const OptText landing = first ? first->landing : std::nullopt;
  if (!m_client) co_return;
  const ClientPtr client = m_client;
  const auto record = setup(workspaceId);
  std::vector<std::string> skipped = record ? record->skipped : std::vector<std::string>{};
  if (skip && std::find(skipped.begin(), skipped.end(), *skip) == skipped.end())
    skipped.push_back(*skip);
  const bool dismissed = record ? record->dismissed : false;
  QPointer<AppModel> self(this);
  // No step is sent, unlike in saveSetup, where the caller may give one.
  auto pending = attempt(client->setSetup(workspaceId, std::nullopt, std::move(skipped), dismissed),
                         &failureText);
  const auto result = co_await pending;
  if (!self || !result) co_return;
  if (auto saved = client->savedSession()) self->setSession(std::move(saved));
  self->select(workspaceId);
  // Permission is requested here at the end of setup, and not again once the notifier has been
  // asked.
  if (!self->m_notifier->asked) self->m_notifier->requestPermission();
  if (!landing) co_return;
  std::vector<std::string> pieces;
  // At most two pieces: the kind and everything after the first colon.
  const auto colon = landing->find(':');
  // "channel:a:b" gives the kind "channel" and the target "a:b". "channel:" and ":a" leave one
  // piece each and go nowhere. A text without a colon is all kind, since substr up to npos takes
  // the whole text.
  const std::string kind = landing->substr(0, colon);
  const std::string target =
      colon == std::string::npos ? std::string() : landing->substr(colon + 1);
  if (!kind.empty()) pieces.push_back(kind);
  if (!target.empty()) pieces.push_back(target);
  if (pieces.size() != 2) co_return;
  if (pieces[0] == "channel") {
    // The target is looked up first, so a landing whose channel or project this model doesn't have
    // leaves the person where select put them.
    if (self->channel(pieces[1])) self->setSelection(Destination::channel(pieces[1]));
  } else if (pieces[0] == "project") {
    if (self->project(pieces[1])) {
      self->focus({Focus::Kind::projectTab, std::string(text(ProjectTab::overview))});
      self->setSelection(Destination::project(pieces[1]));
    }
  }
}

// Returns whether the call as a whole succeeded; it doesn't tell which address was at fault.
QCoro::Task<bool> AppModel::inviteByEmail(std::vector<std::string> emails, bool admin,
                                          std::string workspaceId) {
  if (!m_client) co_return false;
  const ClientPtr client = m_client;
  auto pending = attempt(client->inviteByEmail(std::move(workspaceId), std::move(emails), admin),
                         &failureText);
  const auto result = co_await pending;
  co_return result.has_value();
}

void AppModel::syncTimeZone() {
  const auto mine = me();
  if (!mine) return;
  // Used both for the comparison here and inside the task, so both read the zone from the same
  // source.
  const auto zone = [this] {
    return env_.zoneId ? env_.zoneId() : QTimeZone::systemTimeZoneId().toStdString();
  };
  if (mine->timeZone == zone()) return;
  // The zone is read again when the task runs.
  fireAndForget(
      [zone](const VuskClient& c, const std::string& ws) { return c.syncTimeZone(ws, zone()); });
}

QCoro::Task<bool> AppModel::setOutOfOffice(std::optional<OutOfOfficeRecord> ooo) {
  auto pending = attempt([ooo = std::move(ooo)](const VuskClient& c, const std::string& ws) {
    return c.setOutOfOffice(ws, ooo);
  });
  const auto done = co_await pending;
  co_return done.has_value();
}

void AppModel::loadNotifyPrefs() {
  if (m_client && m_workspaceId) setNotifyPrefs(m_client->notifyPrefs(*m_workspaceId));
}

// The new values show at once and are sent afterwards. The send isn't awaited, so nothing here
// puts the old values back if it fails.
void AppModel::saveNotifyPrefs(NotifyPrefsRecord prefs) {
  setNotifyPrefs(prefs);
  fireAndForget([prefs = std::move(prefs)](const VuskClient& c, const std::string& ws) {
    return c.setNotifyPrefs(ws, prefs);
  });
}

// Answers from the cache where it can, otherwise fetches and decodes. A missing id, no client, a
// failed fetch and undecodable bytes all give an empty result.
QCoro::Task<std::optional<QImage>> AppModel::image(OptText imageId) {
  if (!imageId || imageId->empty()) co_return std::nullopt;
  if (!m_client) co_return std::nullopt;
  const QString key = QString::fromStdString(*imageId);
  if (const auto it = m_imageCache.constFind(key); it != m_imageCache.constEnd()) co_return *it;
  const ClientPtr client = m_client;
  QPointer<AppModel> self(this);
  auto pending = onMain(client->image(*imageId));
  auto result = co_await pending;
  if (!self || !result) co_return std::nullopt;
  QImage decoded = QImage::fromData(QByteArray::fromStdString(*result));
  if (decoded.isNull()) co_return std::nullopt;
  // Only decoded images are cached, so a failed one is fetched again on the next call.
  self->m_imageCache.insert(key, decoded);
  co_return decoded;
}

// The bytes go out labelled as PNG whatever they hold, so callers must encode to PNG first.
QCoro::Task<AppModel::OptText> AppModel::uploadImage(std::string bytes) {
  if (!m_client) co_return std::nullopt;
  const ClientPtr client = m_client;
  auto pending = attempt(client->uploadImage(std::move(bytes), "image/png"), &failureText);
  co_return co_await pending;
}

}  // namespace vusk::app
