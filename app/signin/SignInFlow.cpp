/*
 * Drives signing in from the welcome screen to an open session, by e-mail code, Apple or Google,
 * and takes typed codes and invite links. SignInFlow checks the input, marks which way is busy and
 * sends the request through a fresh client; errors go to the session core, from where the views
 * read them back. The e-mail way ends on the code screen, where CodeEntry submits a full code by
 * itself, while Apple and Google meet in openSession. Loaded sign-in options are kept in
 * SignInState, and the Apple and Google ways refuse to start without them. InviteEntry signs
 * nobody in: it leaves a join code with the core for later.
 */
#include "app/signin/SignInFlow.h"

#include <unicode/uchar.h>

#include <QPointer>
#include <QTextBoundaryFinder>
#include <QUrl>

#include "app/model/EmailList.h"
#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/signin/SignInState.h"
#include "core/lib.h"
#include "core/onboarding.h"
#include "protocol/coroutine_frames.h"

namespace vusk::signin {

namespace EmailList = app::EmailList;

using app::onMain;

using app::qs;

namespace {

// Without a model or an error the text is empty, which the views can take as nothing to show.
QString errorOf(const app::SessionCore* model) {
  if (!model || !model->errorMessage()) return {};
  return qs(*model->errorMessage());
}

// The user-perceived characters of a text.
QStringList graphemes(const QString& text) {
  QStringList out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  // toNextBoundary returns -1 past the end, which stops the loop. An empty text gives an empty
  // list.
  while (finder.toNextBoundary() >= 0) {
    const qsizetype end = finder.position();
    if (end > start) out.append(text.mid(start, end - start));
    start = end;
  }
  return out;
}

// Judges a character by its first code point and asks Unicode for a numeric type, so digits of
// other scripts count as well as 0 to 9.
bool isNumber(const QString& character) {
  if (character.isEmpty()) return false;
  const char32_t first = character.toUcs4().value(0);
  return u_getIntPropertyValue(static_cast<UChar32>(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

// Removes spaces and tabs at both ends. Line breaks and other white space stay, which makes this
// narrower than QString::trimmed.
QString trimBlanks(const QString& text) {
  qsizetype a = 0, b = text.size();
  auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (a < b && blank(text[a])) ++a;
  while (b > a && blank(text[b - 1])) --b;
  return text.mid(a, b - a);
}

QString normalisedEmail(const QString& text) { return trimBlanks(text).toLower(); }

// Keeps the first six numeric characters and drops the rest, so a pasted "12 34-56 7" becomes
// "123456". It counts whole characters rather than UTF-16 units, as some digits take two.
QString codeDigits(const QString& text) {
  QString out;
  int kept = 0;
  for (const QString& c : graphemes(text)) {
    if (kept == 6) break;
    if (!isNumber(c)) continue;
    out += c;
    ++kept;
  }
  return out;
}

// "123456" becomes "123 456". The code must have six characters: in a shorter one the two halves
// would overlap.
QString devCodeText(const QString& code) { return code.left(3) + u' ' + code.right(3); }

// Shows the host alone for a full URL. Text without a scheme or host, such as a half-typed
// address, is returned unchanged.
QString serverLabel(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) return url.host();
  return address;
}

// ---------------------------------------------------------------------------------------------

SignInFlow::SignInFlow(QObject* parent) : SignInFlow(nullptr, parent) {}

SignInFlow::SignInFlow(app::SessionCore* model, QObject* parent) : QObject(parent) {
  // Single shot, so a pause in typing leads to one load and not to a repeating one.
  reload_.setSingleShot(true);
  connect(&reload_, &QTimer::timeout, this, [this] { (void)loadOptions(); });
  setApp(model);
}

app::SessionCore* SignInFlow::app() const { return model_; }

void SignInFlow::setApp(app::SessionCore* model) {
  // The first model stays; without this test a second call would connect the signals again.
  if (model_ || !model) return;
  model_ = model;
  connect(model_, &app::SessionCore::errorMessageChanged, this, &SignInFlow::modelChanged);
  connect(model_, &app::SessionCore::pendingJoinCodeChanged, this, &SignInFlow::modelChanged);
  // Loading on each keystroke would ask half-typed servers for their options, so the load waits
  // for the timer.
  connect(model_, &app::SessionCore::serverURLChanged, this, [this] {
    Q_EMIT modelChanged();
    // Typing waits for a pause; each keystroke starts the wait again.
    reload_.start(typingPause);
  });
  Q_EMIT appChanged();
  Q_EMIT modelChanged();
}

void SignInFlow::setEmail(const QString& email) {
  if (email == email_) return;
  email_ = email;
  Q_EMIT changed();
}

// False while any sign-in runs, so the button can't start a second one. Blanks around the address
// don't count against it, as start trims them too.
bool SignInFlow::emailReady() const {
  return busy_.isEmpty() && EmailList::looksValid(app::str(trimBlanks(email_)));
}

bool SignInFlow::invitePending() const { return model_ && model_->pendingJoinCode().has_value(); }

QString SignInFlow::subtitle() const {
  return invitePending()
             ? QStringLiteral("Sign in to accept your invite.")
             : QStringLiteral("Chat, projects, docs and calendar for your team, all in one app.");
}

QString SignInFlow::errorText() const { return errorOf(model_); }

QString SignInFlow::serverURL() const { return model_ ? qs(model_->serverURL()) : QString(); }

// The address is held by the model, not here. A change comes back through serverURLChanged, which
// also schedules the reload of the options.
void SignInFlow::setServerURL(const QString& url) {
  if (model_) model_->setServerURL(app::str(url));
}

void SignInFlow::useHosted() {
  if (model_) setServerURL(qs(model_->hostedServer()));
}
void SignInFlow::useLocal() { setServerURL(qs(kLocalServer)); }

// Empty until a load has succeeded, and apple and google treat that like a server that offers
// neither.
std::optional<AuthConfigRecord> SignInFlow::authConfig() const {
  const auto* state = SignInState::of(model_);
  return state ? state->authConfig() : std::nullopt;
}

// busy_ names the way in progress, "email", "apple" or "google", and is empty when idle.
void SignInFlow::setBusy(QString busy) {
  if (busy == busy_) return;
  busy_ = std::move(busy);
  Q_EMIT changed();
}

void SignInFlow::fail(const std::string& text) {
  if (model_) model_->setErrorMessage(text);
}

void SignInFlow::appeared() {
  // Stops a waiting reload, since the options are loaded right now and the timer would only ask
  // again.
  reload_.stop();
  (void)loadOptions();
}

QCoro::Task<> SignInFlow::loadOptions() {
  QPointer<SignInFlow> self(this);
  if (!model_) co_return;
  QPointer<app::SessionCore> model = model_;
  // Kept to recognise a late answer: if the address goes from A to B while A is loading, A's
  // options must not be stored for B.
  const std::string address = model->serverURL();
  auto client = model->freshClient();
  // Loading happens in the background, so failures stay silent and the options already stored are
  // left as they are.
  if (!client) co_return;
  auto pending = onMain((*client)->authConfig());
  auto result = co_await pending;
  // Loads overlap when the address changes: only the current address's options count.
  if (!result || !model || model->serverURL() != address) co_return;
  if (auto* state = SignInState::of(model)) state->setAuthConfig(std::move(*result));
}

// An address that doesn't look valid is ignored without a message, as emailReady already tells the
// view. The cleaned, lower-case form is what gets sent.
void SignInFlow::start(const QString& text) {
  const QString address = normalisedEmail(text);
  if (!EmailList::looksValid(app::str(address))) return;
  setBusy(QStringLiteral("email"));
  if (model_) model_->setErrorMessage(std::nullopt);
  (void)runStart(address);
}

QCoro::Task<> SignInFlow::runStart(QString address) {
  QPointer<SignInFlow> self(this);
  QPointer<app::SessionCore> model = model_;
  if (!model) co_return;
  auto client = model->freshClient();
  if (!client) {
    model->setErrorMessage(app::SessionCore::failureText(client.error()));
    setBusy({});
    co_return;
  }
  auto pending = onMain((*client)->emailSignInStart(app::str(address)));
  auto result = co_await pending;
  if (!self || !model) co_return;
  if (!result) {
    model->setErrorMessage(app::SessionCore::failureText(result.error()));
    self->setBusy({});
    co_return;
  }
  // Noted after the server has accepted the request, so a failed one leaves no start behind that
  // could admit a sign-in link.
  model->noteEmailStart();
  // The answer is an optional inside a result: the call can succeed without carrying a code, and
  // devCode_ is then empty.
  self->devCode_ = *result ? qs(**result) : QString();
  self->codeAddress_ = address;
  self->screen_ = QStringLiteral("code");
  // Cleared directly rather than through setBusy, so that the one signal below announces the code,
  // the address and the new screen together.
  self->busy_.clear();
  Q_EMIT self->changed();
}

void SignInFlow::apple() {
  if (!model_) return;
  model_->setErrorMessage(std::nullopt);
  const auto config = authConfig();
  // Checked before the provider is asked, so the person isn't led through a sign-in that this
  // server can't accept.
  if (!config || !config->apple) {
    fail(std::string(kAppleNotSetUp));
    return;
  }
  setBusy(QStringLiteral("apple"));
  (void)runApple();
}

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<> SignInFlow::runApple() {
  QPointer<app::SessionCore> model = model_;
  auto provided = SignInProviders::apple();
  // A failure at the provider ends here, before any request to the server.
  if (!provided) {
    model->setErrorMessage(provided.error().message);
    setBusy({});
    co_return;
  }
  // The lambda may refer to provided because this coroutine waits for openSession, which keeps its
  // frame and its locals alive until then.
  co_await openSession([&provided](const VuskClient& client) {
    return client.signInApple(provided->token, provided->name);
  });
}
VUSK_COROUTINE_FRAMES_END

void SignInFlow::google() {
  if (!model_) return;
  model_->setErrorMessage(std::nullopt);
  const auto config = authConfig();
  // The client id comes from the server's options, so without them there is nothing to start
  // Google's sign-in with.
  if (!config || !config->googleClientId) {
    fail(std::string(kGoogleNotSetUp));
    return;
  }
  setBusy(QStringLiteral("google"));
  (void)runGoogle(*config->googleClientId);
}

void SignInFlow::cancelGoogle() {
  // Without a run this does nothing. The cancelled run is expected to end through runGoogle, which
  // resets busy_.
  if (googleRun_) googleRun_->cancel();
}

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<> SignInFlow::runGoogle(std::string clientId) {
  QPointer<SignInFlow> self(this);
  QPointer<app::SessionCore> model = model_;
  // Parented to this object, so it is destroyed along with the sign-in flow if that goes away
  // during the wait; the early return below relies on it.
  auto* flow = new GoogleSignIn(model->urlOpener(), googleEndpoints, this);
  googleRun_ = flow;
  auto provided = flow->run(std::move(clientId));
  auto token = co_await provided;
  if (!self || !model) co_return;
  // Deleted later rather than at once, because this coroutine may have been resumed from inside
  // the object's own code.
  flow->deleteLater();
  if (!token) {
    model->setErrorMessage(token.error().message);
    self->setBusy({});
    co_return;
  }
  // The token is moved out, so the function can be called once only; openSession calls it once.
  co_await self->openSession(
      [&token](const VuskClient& client) { return client.signInGoogle(std::move(*token)); });
}
VUSK_COROUTINE_FRAMES_END

QCoro::Task<> SignInFlow::openSession(std::function<Op<SessionInfo>(const VuskClient&)> begin) {
  // The shared end of the Apple and Google ways: begin supplies the request, and this handles the
  // client, the errors and the busy mark for both.
  QPointer<SignInFlow> self(this);
  QPointer<app::SessionCore> model = model_;
  if (!model) co_return;
  model->setErrorMessage(std::nullopt);
  auto client = model->freshClient();
  if (!client) {
    model->setErrorMessage(app::SessionCore::failureText(client.error()));
    setBusy({});
    co_return;
  }
  // client stays in this frame until the request has finished, so begin can work on a reference to
  // it.
  auto pending = onMain(begin(**client));
  auto result = co_await pending;
  if (!self || !model) co_return;
  if (result)
    model->open(*result);
  else
    model->setErrorMessage(app::SessionCore::failureText(result.error()));
  self->setBusy({});
}

void SignInFlow::showInvite() {
  // An error from the welcome screen would otherwise show on the invite screen, since both read it
  // from the same model.
  if (model_) model_->setErrorMessage(std::nullopt);
  screen_ = QStringLiteral("invite");
  Q_EMIT changed();
}

void SignInFlow::showWelcome() {
  screen_ = QStringLiteral("welcome");
  Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------------

CodeEntry::CodeEntry(QObject* parent) : CodeEntry(nullptr, parent) {}

CodeEntry::CodeEntry(app::SessionCore* model, QObject* parent) : QObject(parent) { setApp(model); }

app::SessionCore* CodeEntry::app() const { return model_; }

void CodeEntry::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  // The error text is read from the model, so its changes have to be passed on as this object's
  // own.
  connect(model_, &app::SessionCore::errorMessageChanged, this, &CodeEntry::modelChanged);
  Q_EMIT appChanged();
  Q_EMIT modelChanged();
}

void CodeEntry::setEmail(const QString& email) {
  if (email == email_) return;
  email_ = email;
  Q_EMIT changed();
}

// Cleans what was typed and submits by itself at the sixth character. The address must be set
// before that, because verify reads it when it sends.
void CodeEntry::setCode(const QString& typed) {
  const QString clean = codeDigits(typed);
  const bool differs = clean != code_;
  code_ = clean;
  // The field is told even when the clean value is the old one, so it drops what was refused.
  Q_EMIT changed();
  // Asked only when the clean code differs, so a rejected seventh character after "123456" doesn't
  // send the same code twice.
  if (differs && graphemes(code_).size() == 6) (void)verify(code_);
}

// Gives six entries, the unfilled ones empty; codeDigits keeps the code from being longer.
QStringList CodeEntry::boxes() const {
  QStringList out = graphemes(code_);
  while (out.size() < 6) out.append(QString());
  return out;
}

void CodeEntry::setFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  Q_EMIT changed();
}

// The box for the next character: 0 for an empty code, 4 after four characters. A full code stays
// on the last box, 5, and -1 means that none is active.
int CodeEntry::activeBox() const {
  if (!focused_) return -1;
  return static_cast<int>(std::min<qsizetype>(graphemes(code_).size(), 5));
}

QString CodeEntry::errorText() const { return errorOf(model_); }

// Stays set for later calls; in this class it is taken back when verify meets a storage failure.
void CodeEntry::markResent() {
  if (resent_) return;
  resent_ = true;
  Q_EMIT changed();
}

QCoro::Task<> CodeEntry::verify(QString code) {
  // A code completed while another is being checked isn't sent.
  if (busy_) co_return;
  busy_ = true;
  Q_EMIT changed();
  QPointer<CodeEntry> self(this);
  QPointer<app::SessionCore> model = model_;
  if (!model) co_return;
  model->setErrorMessage(std::nullopt);
  // Counts attempts that got as far as asking for a client, including those where no client could
  // be made.
  ++submissions;
  auto client = model->freshClient();
  if (!client) {
    model->setErrorMessage(app::SessionCore::failureText(client.error()));
  } else {
    auto pending = onMain((*client)->emailSignInCode(app::str(email_), app::str(code)));
    auto result = co_await pending;
    if (!self || !model) co_return;
    if (result) {
      model->open(*result);
    } else {
      // A store that fails after the server took the code leaves that code spent: the person
      // needs a new one, so the resend is offered again.
      if (result.error().is<CoreError::Storage>()) self->resent_ = false;
      model->setErrorMessage(app::SessionCore::failureText(result.error()));
    }
  }
  self->busy_ = false;
  // Without a session the attempt failed, so the boxes are emptied for another try. As code_ is
  // then empty, even the same code counts as different in setCode and is sent again.
  if (!model->session()) self->code_.clear();
  Q_EMIT self->changed();
}

// ---------------------------------------------------------------------------------------------

InviteEntry::InviteEntry(QObject* parent) : InviteEntry(nullptr, parent) {}

InviteEntry::InviteEntry(app::SessionCore* model, QObject* parent) : QObject(parent) {
  setApp(model);
}

app::SessionCore* InviteEntry::app() const { return model_; }

void InviteEntry::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  Q_EMIT appChanged();
}

void InviteEntry::setLink(const QString& link) {
  if (link == link_) return;
  link_ = link;
  Q_EMIT changed();
}

// Returns true when the text holds a join code, which is then left pending in the model. The code
// isn't checked with the server here, so true doesn't mean that the invite still works.
bool InviteEntry::next() {
  if (auto code = joinCodeFromLink(app::str(link_))) {
    if (model_) model_->setPendingJoinCode(std::move(code));
    return true;
  }
  error_ = qs(kNotInvite);
  Q_EMIT changed();
  return false;
}

}  // namespace vusk::signin
