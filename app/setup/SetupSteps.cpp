/*
 * Backs the profile and theme steps: each object keeps the fields while the person edits them, and
 * its save() hands them to the session core. prefill() and preselect() load the starting values
 * and need setApp() first, since without a core they return at once. Fields announce themselves
 * through one shared signal, `changed`, and `done` tells the view that it may move on. The longer
 * work runs in coroutines that the step or the core may not outlive, so they take QPointers before
 * waiting and look at them again afterwards.
 */
#include "app/setup/SetupSteps.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <array>

#include "app/kit/ImagePicking.h"
#include "app/kit/TextTrim.h"
#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/services/ImageProvider.h"
#include "app/setup/TimeZones.h"
#include "core/chat.h"
#include "core/lib.h"

namespace vusk::setup {

using app::SessionCore;

QString firstSpacedWord(const QString& text) {
  // Only the space character splits, and leading spaces leave no empty piece: "  Ana Silva" gives
  // "Ana", while "Ana<tab>Silva" stays one word.
  const auto pieces = text.split(u' ', Qt::SkipEmptyParts);
  return pieces.isEmpty() ? QString() : pieces.front();
}

std::optional<QUrl> accountPictureUrl(const QString& text) {
  QString asked = text;
  // Text ending in "=s96-c" asks for "=s256-c" instead, matching the 256 pixels the picture is
  // squared to later; text without the marker passes unchanged.
  asked.replace(QStringLiteral("=s96-c"), QStringLiteral("=s256-c"));
  const QUrl url(asked, QUrl::StrictMode);
  // Relative text parses as a valid URL but has no host, so the second test is what turns it away.
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return url;
  // QHostAddress reads literal addresses only and is null for a name. That is why "localhost" is
  // compared as text; no name is looked up here.
  const QHostAddress host(url.host());
  const bool loopback = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                        (!host.isNull() && host.isLoopback());
  if (scheme == QLatin1String("http") && loopback) return url;
  return std::nullopt;
}

// ------------------------------------------------------------------------------------------------
// Profile

ProfileStepLogic::ProfileStepLogic(QObject* parent)
    : QObject(parent), timeZone_(QString::fromUtf8(QTimeZone::systemTimeZoneId())) {}

// Swaps the core without reloading any field; that is left to prefill(). The old core is
// disconnected first, or its session changes would still be announced here.
void ProfileStepLogic::setApp(SessionCore* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) connect(model_, &SessionCore::sessionChanged, this, &ProfileStepLogic::changed);
  Q_EMIT changed();
}

// Until the person types a name, it tracks the full name's first word: "Ana Silva" sets "Ana".
// After editName() it stays as typed, whatever the full name becomes.
void ProfileStepLogic::follow() {
  if (!nameEdited_) name_ = firstSpacedWord(fullName_);
}

void ProfileStepLogic::setFullName(const QString& text) {
  if (fullName_ == text) return;
  fullName_ = text;
  follow();
  Q_EMIT changed();
}

// Any call marks the name as the person's own, even with the same text or an empty one. A cleared
// field therefore stays empty, and save() puts the full name in its place.
void ProfileStepLogic::editName(const QString& text) {
  name_ = text;
  nameEdited_ = true;
  Q_EMIT changed();
}

void ProfileStepLogic::setTimeZone(const QString& id) {
  if (timeZone_ == id) return;
  timeZone_ = id;
  Q_EMIT changed();
}

QString ProfileStepLogic::timeZoneTitle() const { return zoneTitle(timeZone_); }

QString ProfileStepLogic::tileName() const {
  if (!fullName_.isEmpty()) return fullName_;
  // The conditional yields a temporary optional, kept alive by the const reference until the
  // function returns.
  const auto& session = model_ ? model_->session() : std::nullopt;
  return session ? app::qs(session->email) : QStringLiteral("?");
}

bool ProfileStepLogic::offersAccountPicture() const {
  return model_ && model_->session() && model_->session()->pictureUrl.has_value();
}

// Trims the way save() does, so a name of nothing but spaces and tabs is refused in both places.
bool ProfileStepLogic::canContinue() const { return !kit::trimSpacesAndTabs(fullName_).isEmpty(); }

QVariantList ProfileStepLogic::zoneMenu() const { return setup::zoneMenu(); }

// Overwrites whatever the fields hold, typed text included. Without a session they stay as they
// are.
void ProfileStepLogic::prefill() {
  if (!model_ || !model_->session()) return;
  const SessionInfo& s = *model_->session();
  const QString full = app::qs(s.fullName);
  const QString sessionName = app::qs(s.name);
  const QString first = firstSpacedWord(full);
  // Compared before fullName_ is overwritten, because follow() below should run only when the full
  // name really moved.
  const bool changedFull = fullName_ != full;
  fullName_ = full;
  name_ = sessionName;
  // A name counts as typed only if it could not have been derived. With the full name "Ana Silva",
  // "Annie" counts as edited, while "Ana", "Ana Silva" and an empty name do not. This must be
  // settled before follow() reads the flag.
  nameEdited_ = !sessionName.isEmpty() && sessionName != first && sessionName != full;
  if (!s.timeZone.empty()) timeZone_ = app::qs(s.timeZone);
  if (sessionName.isEmpty()) name_ = first;
  // The prefill's own change of the full name counts for the follow rule.
  if (changedFull) follow();
  Q_EMIT changed();
}

// A QCoro task starts at once and runs on when its handle is dropped, so nothing here has to wait
// for it.
void ProfileStepLogic::next() { save(); }

// Returns false without setting an error when the full name is blank, a save is already running or
// there is no client. A failed request returns false too, but leaves its text in error_. There is
// no wait before busy_ is set, so a second press cannot slip in between.
QCoro::Task<bool> ProfileStepLogic::save() {
  const QString full = kit::trimSpacesAndTabs(fullName_);
  if (full.isEmpty() || busy_ || !model_ || !model_->client()) co_return false;
  const QString nick = kit::trimSpacesAndTabs(name_);
  busy_ = true;
  error_.reset();
  Q_EMIT changed();
  QPointer<ProfileStepLogic> self(this);
  QPointer<SessionCore> model(model_);
  const SessionCore::ClientPtr client = model_->client();
  // The client drops a photo it is not given, so the one the person has goes along unchanged.
  std::optional<std::string> avatar;
  // A photo uploaded in this step wins over the one the person already has; with neither, none is
  // sent.
  if (avatarId_)
    avatar = app::str(*avatarId_);
  else if (const auto me = model_->me())
    avatar = me->avatarId;
  // The arguments are built from the fields before the wait, so edits made meanwhile do not reach
  // this request. A blank name is sent as the full name.
  auto pending = app::onMain(client->updateProfile(app::str(workspaceId_), app::str(full),
                                                   app::str(nick.isEmpty() ? full : nick),
                                                   app::str(timeZone_), std::move(avatar)));
  auto result = co_await pending;
  // With the step gone its fields must not be touched; only the outcome is passed back.
  if (!self) co_return result.has_value();
  if (!result) {
    self->error_ = app::qs(SessionCore::describe(result.error()));
    self->busy_ = false;
    Q_EMIT self->changed();
    co_return false;
  }
  // The core gets the client's saved session before `done`, so a handler of that signal already
  // finds it there. The client is fetched anew because the core may have dropped it during the
  // wait.
  if (model && model->client())
    if (auto saved = model->client()->savedSession()) model->setSession(std::move(saved));
  // A handler may delete the step, hence the second look at `self`. busy_ stays set until the
  // handlers return, so a save started from one of them is refused.
  Q_EMIT self->done();
  if (self) {
    self->busy_ = false;
    Q_EMIT self->changed();
  }
  co_return true;
}

// Parameters are taken by value because the coroutine runs on after its caller has returned, when
// references could dangle.
QCoro::Task<> squarePicked(QPointer<QObject> owner, QUrl file,
                           std::function<QCoro::Task<>(QImage, QByteArray)> take) {
  if (!file.isLocalFile()) co_return;
  const auto squared = co_await kit::pickPicture(file.toLocalFile(), 256);
  // The owner is checked after the wait and before `take` is called, since `take` may hold a bare
  // pointer to it.
  if (!owner || !squared) co_return;
  co_await take(squared->image, squared->png);
}

void ProfileStepLogic::upload(const QUrl& file) {
  // The bare `this` in the lambda relies on squarePicked() calling it only while the owner passed
  // along is alive.
  squarePicked(this, file, [this](QImage image, QByteArray png) { return setPicture(image, png); });
}

// The preview shows at once, while avatarId_, the part save() sends, is set only after the upload
// has answered.
QCoro::Task<> ProfileStepLogic::setPicture(QImage image, QByteArray png) {
  // Cut round here, as the person tile is: a picture that is not the image provider's is clipped
  // only to its square.
  avatarUrl_ = kit::pictureUrl(app::providedImage(image, QSize(), 0.5));
  Q_EMIT changed();
  // Without a core the picture remains a preview and no id is set.
  if (!model_) co_return;
  QPointer<ProfileStepLogic> self(this);
  auto pending = model_->uploadImage(png.toStdString());
  const auto id = co_await pending;
  if (!self) co_return;
  // A failed upload forgets an earlier one too: the preview alone is no saved photo.
  self->avatarId_ = id ? std::optional<QString>(app::qs(*id)) : std::nullopt;
  Q_EMIT self->changed();
}

void ProfileStepLogic::useAccountPicture() { takeAccountPicture(); }

// Downloads the session's picture, then goes the same way as a picked file: squared to 256 and
// handed to setPicture().
QCoro::Task<> ProfileStepLogic::takeAccountPicture() {
  if (!model_ || !model_->session() || !model_->session()->pictureUrl) co_return;
  const auto url = accountPictureUrl(app::qs(*model_->session()->pictureUrl));
  if (!url) co_return;
  QPointer<ProfileStepLogic> self(this);
  auto* network = new QNetworkAccessManager(this);
  QNetworkRequest request(*url);
  // Under this policy Qt holds a redirect until redirectAllowed is emitted on the reply, which
  // gives the handler below its say.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  QNetworkReply* reply = network->get(request);
  // A redirect is followed only to where the first address could have pointed.
  connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
    // Used purely as a test here; the redirect itself goes to the address as the server gave it.
    if (accountPictureUrl(to.toString()))
      Q_EMIT reply->redirectAllowed();
    else
      reply->abort();
  });
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
    // The announced total stops a large download early, but it is -1 when the server names no
    // size, so the bytes received are counted as well.
    if (received > kPictureBytes || total > kPictureBytes) reply->abort();
  });
  // A reply that has already finished would not emit the signal again, and the wait would never
  // end.
  if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
  // Reads as 0 when no HTTP answer came, which the range check below turns away.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray bytes =
      reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
  reply->deleteLater();
  network->deleteLater();
  // An aborted or failed reply left `bytes` empty and ends here. Giving up at this point keeps the
  // earlier photo and its id, and shows no error.
  if (!self || status < 200 || status > 299 || bytes.isEmpty() || bytes.size() > kPictureBytes)
    co_return;
  const auto picture = kit::decodePicture(bytes);
  if (!picture) co_return;
  const auto squared = kit::squarePicture(*picture, 256);
  if (!squared) co_return;
  co_await self->setPicture(squared->image, squared->png);
}

// ------------------------------------------------------------------------------------------------
// Theme

namespace {
// These must match the preset names exactly, or the theme drops out of the choices. "Harbor" has
// to stay among them: preselect() falls back on it, and save() refuses an unknown name while
// creating.
constexpr std::array<const char*, 6> kOfferedThemes = {"Harbor", "Linen", "Forest",
                                                       "Clay",   "Ink",   "Night"};
}  // namespace

ThemeStepLogic::ThemeStepLogic(QObject* parent) : QObject(parent) {}

void ThemeStepLogic::setApp(SessionCore* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) {
    connect(model_, &SessionCore::sessionChanged, this, &ThemeStepLogic::changed);
    // subtitle() names the shared theme, so a theme change has to refresh it too.
    connect(model_, &SessionCore::themeChanged, this, &ThemeStepLogic::changed);
  }
  Q_EMIT changed();
}

QList<kit::Theme> ThemeStepLogic::choices() {
  const QList<kit::Theme> presets = kit::Theme::presets();
  QList<kit::Theme> out;
  for (const char* name : kOfferedThemes) {
    const auto found = std::find_if(presets.begin(), presets.end(), [&](const kit::Theme& t) {
      return t.name() == QLatin1String(name);
    });
    if (found != presets.end()) out.push_back(*found);
  }
  return out;
}

QString ThemeStepLogic::appearance() const { return app::qs(text(appearance_)); }

void ThemeStepLogic::setAppearance(const QString& value) {
  const auto parsed = app::fromText<app::Appearance>(app::str(value));
  // Unknown text is ignored and leaves the current appearance standing.
  if (!parsed || *parsed == appearance_) return;
  appearance_ = *parsed;
  Q_EMIT changed();
}

QString ThemeStepLogic::workspaceName() const {
  if (model_ && model_->session())
    for (const auto& w : model_->session()->workspaces)
      if (app::qs(w.id) == workspaceId_) return app::qs(w.name);
  return QStringLiteral("your workspace");
}

QString ThemeStepLogic::subtitle() const {
  if (creating_)
    return QStringLiteral("This becomes the default for ") + workspaceName() +
           QStringLiteral(". Anyone can change their own in Settings, or paste a theme code.");
  const QString theme = model_ ? model_->sharedTheme().name() : QString();
  return workspaceName() + QStringLiteral(" uses ") + theme +
         QStringLiteral(". Keep it, or pick your own. Only you see your choice.");
}

// Picks the starting theme by comparing codes, which is what the core stores, and keeps only its
// name in picked_.
void ThemeStepLogic::preselect() {
  if (!model_) return;
  const auto offered = choices();
  const auto byCode = [&](const std::string& code) -> std::optional<QString> {
    for (const auto& t : offered)
      if (t.code() == app::qs(code)) return t.name();
    return std::nullopt;
  };
  if (creating_) {
    const auto ws = model_->workspace();
    const auto found = ws && ws->themeCode ? byCode(*ws->themeCode) : std::nullopt;
    // A workspace with no theme code, or one outside the offered themes, starts on "Harbor".
    picked_ = found.value_or(QStringLiteral("Harbor"));
  } else {
    const auto& personal = model_->personalThemeCode();
    const auto found = personal ? byCode(*personal) : std::nullopt;
    // This name may lie outside the offered themes; save() has its `keep` case for that.
    picked_ = found.value_or(model_->sharedTheme().name());
  }
  // Outside the modal the appearance keeps the step's own value, which starts as system.
  if (modal_) appearance_ = model_->appearance();
  Q_EMIT changed();
}

void ThemeStepLogic::next() { save(); }

QCoro::Task<bool> ThemeStepLogic::save() {
  const auto offered = choices();
  const auto found = std::find_if(offered.begin(), offered.end(),
                                  [&](const kit::Theme& t) { return t.name() == picked_; });
  // A workspace theme outside the six, not yet replaced by a pick, is kept as it is.
  const bool keep = found == offered.end() && !creating_ && model_ &&
                    picked_ == model_->sharedTheme().name() && !picked_.isEmpty();
  // Past this line `found` is valid unless `keep` is set, and `keep` is never set while creating.
  // The branches below dereference it on that ground.
  if ((found == offered.end() && !keep) || !model_) co_return false;
  busy_ = true;
  Q_EMIT changed();
  QPointer<ThemeStepLogic> self(this);
  QPointer<SessionCore> model(model_);
  if (creating_) {
    auto pending = model_->setWorkspaceTheme(app::str(found->code()));
    co_await pending;
  } else if (keep) {
    // No personal code means the shared theme applies, so keeping it needs no code of its own.
    model_->setPersonalThemeCode(std::nullopt);
  } else {
    // Picking the workspace's own theme is stored as no personal choice. If the workspace uses
    // Linen, picking Linen stores none, while picking Ink stores Ink's code.
    const bool shared = found->code() == model_->sharedTheme().code();
    model_->setPersonalThemeCode(shared ? std::nullopt
                                        : std::optional<std::string>(app::str(found->code())));
  }
  // The chosen appearance lived in the step, so it is not written once the step is gone.
  if (!self) co_return true;
  if (model) model->setAppearance(self->appearance_);
  self->busy_ = false;
  Q_EMIT self->changed();
  // Emitted last because a handler may remove the step; nothing touches `self` afterwards.
  Q_EMIT self->done();
  co_return true;
}

}  // namespace vusk::setup
