// The app's own links: each turns into the selection, a settings page, a part of a place for
// the state that shows it, a sign-in or a waiting invite code.

#include <QDateTime>
#include <QPointer>

#include "app/model/Links.h"
#include "app/model/SessionCore.h"
#include "core/lib.h"
#include "core/onboarding.h"

namespace vusk::app {

namespace {

// An e-mail start older than this takes no sign-in link: the server's own limit.
constexpr std::int64_t kEmailStartLife = 15 * 60;

constexpr std::string_view kUnaskedLink =
    "That sign-in link wasn't asked for here. Enter your email to get a new one.";

}  // namespace

std::int64_t SessionCore::nowSeconds() const {
  return env_.now ? env_.now() : QDateTime::currentSecsSinceEpoch();
}

void SessionCore::noteEmailStart() { emailStart_ = EmailStart{m_serverURL, nowSeconds()}; }

void SessionCore::handle(std::string_view linkText) {
  const Link link = parseLink(linkText);
  const auto id = link.id();

  if (link.hasRoute("sign-in")) {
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
      emailStart_.reset();
      (void)signInWithLink(std::move(*token));
      return;
    }
  }
  if (link.hasRoute("page") && id) {
    focus({Focus::Kind::pageThread, link.value("comment"), *id});
    openRef("page", *id);
    return;
  }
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
  if (auto code = joinCodeFromLink(link.text)) {
    setPendingJoinCode(std::move(code));
    if (m_route) setRoute(std::nullopt);
  }
}

void SessionCore::openRef(std::string_view kind, const std::string& id) {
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

void SessionCore::openCallLink(const Link& link) {
  // The calls feature reads the link; the model does not know its state's type.
  if (QObject* calls = stateAt(StateKey::calls))
    QMetaObject::invokeMethod(calls, "openCallLink",
                              Q_ARG(QString, QString::fromStdString(link.text)));
}

QCoro::Task<> SessionCore::signInWithLink(std::string token) {
  QPointer<SessionCore> self(this);
  setErrorMessage(std::nullopt);
  auto client = freshClient();
  if (!client) {
    setErrorMessage(failureText(client.error()));
    co_return;
  }
  auto pending = attempt((*client)->emailSignInLink(std::move(token)), &failureText);
  auto result = co_await pending;
  if (self && result) self->open(*result);
}

}  // namespace vusk::app
